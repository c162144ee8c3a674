# Load tests of the hook registration: a stand-in developer library (in full,
# and a variant that wants only the duplicate finder), both with the soname
# the analyser looks for, and a program that loads one of them and then the
# analyser's shared library, each case in a process of its own.
set(_targets ${TEST_DIR}/targets)
foreach(variant full only_finder)
  add_library(devtools_double_${variant} SHARED ${_targets}/DevToolsDouble.cpp)
  set_target_properties(devtools_double_${variant} PROPERTIES
    OUTPUT_NAME vlint_devtools
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/devtools_${variant})
  target_include_directories(devtools_double_${variant} PRIVATE ${CMAKE_SOURCE_DIR}/src ${_targets})
  target_compile_options(devtools_double_${variant} PRIVATE ${VLINT_WARNINGS})
endforeach()
target_compile_definitions(devtools_double_only_finder PRIVATE VLINT_DOUBLE_ONLY_FINDER)

add_executable(devhooks_load ${_targets}/LoadProbe.cpp)
set_target_properties(devhooks_load PROPERTIES ENABLE_EXPORTS ON)
target_include_directories(devhooks_load PRIVATE ${CMAKE_SOURCE_DIR}/src ${_targets})
target_compile_options(devhooks_load PRIVATE ${VLINT_WARNINGS})
target_link_libraries(devhooks_load PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(devhooks_load vlint devtools_double_full devtools_double_only_finder)

add_test(NAME devhooks_load_none COMMAND ${VLINT_SMALL_STACK} $<TARGET_FILE:devhooks_load> none $<TARGET_FILE:vlint>)
add_test(NAME devhooks_load_only_finder
         COMMAND ${VLINT_SMALL_STACK} $<TARGET_FILE:devhooks_load> only-finder $<TARGET_FILE:vlint> $<TARGET_FILE:devtools_double_only_finder>)
add_test(NAME devhooks_load_full
         COMMAND ${VLINT_SMALL_STACK} $<TARGET_FILE:devhooks_load> full $<TARGET_FILE:vlint> $<TARGET_FILE:devtools_double_full>)
add_test(NAME devhooks_load_call_at_once
         COMMAND ${VLINT_SMALL_STACK} $<TARGET_FILE:devhooks_load> call-at-once $<TARGET_FILE:vlint> $<TARGET_FILE:devtools_double_full>)
