# Every directory under src/ that holds a DEPS file is one area: a static
# library vlint_<path with _> made of the .cpp files below it. DEPS lists the
# other areas it uses (by library name) and the external targets it links;
# an area includes only headers of itself and of what its DEPS reach.
# An area may add generated code with a gen.cmake file next to its DEPS.
# tests/<same path>/ becomes the test binary test_<name>; a tests.cmake there
# adds further test targets from the sources under its targets/ folder.
# bench/*.cpp become bench_<name> binaries. The layers test
# (tools/layers/check_layers.py) reads the lists below and checks the DEPS
# files and every include against them.

# The layer order, lowest first: an area's DEPS name only areas before it.
set(VLINT_LAYER_ORDER
  platform/base
  platform/host
  platform/lfutil
  platform/astapi
  platform/i18n
  platform/vtok
  platform/analysis
  platform/json
  core
  ast
  pragmas
  printoptions
  messageids
  autogeneration
  messaging
  parsing
  stage
  nameresolution
  analyses/flow
  vcos
  analyses/callresolution
  analyses/codegeneration
  analyses/dependency
  analyses/cyclomatic
  rulesystem
  messagegen
  lint
  driver
  clients
  devhooks
)
# Pairs allowed to use each other: the dictionary fills itself from the
# generated catalogue, whose builders make the dictionary's descriptors.
set(VLINT_AREA_PAIRS autogeneration:messaging)
# The only areas that may reach the engine (driver/): no analysis or check does.
set(VLINT_ENGINE_USERS driver clients devhooks)
# The only area that may use the JSON writer stand-in (platform/json).
set(VLINT_JSON_USERS devhooks)

file(GLOB_RECURSE VLINT_DEPS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/DEPS)
foreach(deps_file ${VLINT_DEPS_FILES})
  get_filename_component(area_dir ${deps_file} DIRECTORY)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${area_dir})
  if(NOT rel IN_LIST VLINT_LAYER_ORDER)
    message(FATAL_ERROR "src/${rel}/DEPS: add the area to VLINT_LAYER_ORDER in cmake/areas.cmake")
  endif()
endforeach()
# Listed so that a gen.cmake added later makes the build configure again.
file(GLOB_RECURSE VLINT_GEN_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/gen.cmake)
set(VLINT_AREA_LIBS "")

foreach(rel ${VLINT_LAYER_ORDER})
  set(area_dir ${CMAKE_SOURCE_DIR}/src/${rel})
  set(deps_file ${area_dir}/DEPS)
  if(NOT EXISTS ${deps_file})
    message(FATAL_ERROR "cmake/areas.cmake: VLINT_LAYER_ORDER names ${rel}, which has no src/${rel}/DEPS")
  endif()
  string(REPLACE "/" "_" name ${rel})
  set(lib vlint_${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${area_dir}/*.cpp)
  add_library(${lib} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${lib} PRIVATE ${VLINT_WARNINGS})
  file(STRINGS ${deps_file} dep_lines)
  foreach(line ${dep_lines})
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      separate_arguments(words UNIX_COMMAND "${line}")
      target_link_libraries(${lib} PUBLIC ${words})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${deps_file})
  if(EXISTS ${area_dir}/gen.cmake)
    set(AREA_LIB ${lib})
    set(AREA_DIR ${area_dir})
    include(${area_dir}/gen.cmake)
  endif()
  list(APPEND VLINT_AREA_LIBS ${lib})
  set(VLINT_AREA_${name}_REL ${rel})
  list(APPEND VLINT_AREA_NAMES ${name})
endforeach()

# All areas together.
add_library(vlint_all INTERFACE)
target_link_libraries(vlint_all INTERFACE ${VLINT_AREA_LIBS})

# The shared library that hosts load.
add_library(vlint SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
set(whole "")
foreach(lib ${VLINT_AREA_LIBS})
  list(APPEND whole $<TARGET_FILE:${lib}>)
endforeach()
add_dependencies(vlint ${VLINT_AREA_LIBS})
target_link_libraries(vlint PRIVATE -Wl,--whole-archive ${whole} -Wl,--no-whole-archive vlint_all)

# Command-line host.
file(GLOB cli_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/cli/*.cpp)
add_executable(vlint_cli ${cli_srcs})
set_target_properties(vlint_cli PROPERTIES OUTPUT_NAME vlint)
target_compile_options(vlint_cli PRIVATE ${VLINT_WARNINGS})
# Outside the sanitizer build the command line is one static position-
# independent program with packed relative relocations: no loader, no
# shared library to map and no symbol to look up, so starting it costs
# little (a run over a few files is mostly start-up), and its addresses are
# still randomised. Only the logger's source sees Boost.Log; the command
# line gets its own copy of it, made for the static Boost archives, which
# the linker takes before the archive's member. It links the area archives
# themselves, so that no shared library comes in with their targets.
set(VLINT_CLI_STATIC_BOOST log_setup log thread filesystem chrono regex atomic)
set(_cli_static ON)
if(VLINT_SANITIZE)
  set(_cli_static OFF)
endif()
foreach(c ${VLINT_CLI_STATIC_BOOST})
  find_library(VLINT_BOOST_${c}_ARCHIVE NAMES libboost_${c}.a)
  if(NOT VLINT_BOOST_${c}_ARCHIVE)
    set(_cli_static OFF)
  endif()
endforeach()
if(_cli_static)
  add_library(vlint_cli_log OBJECT ${CMAKE_SOURCE_DIR}/src/platform/base/Log.cpp)
  target_include_directories(vlint_cli_log PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(vlint_cli_log PRIVATE ${VLINT_WARNINGS})
  target_compile_definitions(vlint_cli_log PRIVATE VLINT_LOG_WITHOUT_BOOST=1)
  target_sources(vlint_cli PRIVATE $<TARGET_OBJECTS:vlint_cli_log>)
  set(_cli_archives "")
  foreach(lib ${VLINT_AREA_LIBS})
    list(APPEND _cli_archives $<TARGET_FILE:${lib}>)
  endforeach()
  add_dependencies(vlint_cli ${VLINT_AREA_LIBS})
  target_include_directories(vlint_cli PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(vlint_cli PRIVATE -Wl,--start-group ${_cli_archives} -Wl,--end-group)
  foreach(c ${VLINT_CLI_STATIC_BOOST})
    target_link_libraries(vlint_cli PRIVATE ${VLINT_BOOST_${c}_ARCHIVE})
  endforeach()
  target_link_libraries(vlint_cli PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-static-pie" VLINT_HAS_STATIC_PIE)
  if(VLINT_HAS_STATIC_PIE)
    target_link_options(vlint_cli PRIVATE -static-pie)
  else()
    target_link_options(vlint_cli PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" VLINT_HAS_PACKED_RELOCS)
  if(VLINT_HAS_PACKED_RELOCS)
    target_link_options(vlint_cli PRIVATE "LINKER:-z,pack-relative-relocs")
  endif()
else()
  target_link_libraries(vlint_cli PRIVATE vlint_all)
endif()

# Tests. Every test runs with a 1 MB stack on each of its threads.
enable_testing()
set(VLINT_SMALL_STACK bash ${CMAKE_SOURCE_DIR}/tools/test/small-stack.sh)
find_package(GTest REQUIRED)
foreach(name ${VLINT_AREA_NAMES})
  set(tdir ${CMAKE_SOURCE_DIR}/tests/${VLINT_AREA_${name}_REL})
  if(NOT EXISTS ${tdir})
    continue()
  endif()
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${tdir}/*.cpp)
  # Sources under targets/ belong to the extra targets of the folder's tests.cmake.
  list(FILTER tsrcs EXCLUDE REGEX "^${tdir}/targets/")
  if(NOT tsrcs)
    continue()
  endif()
  add_executable(test_${name} ${tsrcs})
  target_compile_options(test_${name} PRIVATE ${VLINT_WARNINGS})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    VLINT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VLINT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(test_${name} PRIVATE vlint_${name} GTest::gtest_main GTest::gmock)
  if(EXISTS ${tdir}/DEPS)
    file(STRINGS ${tdir}/DEPS tdep_lines)
    foreach(line ${tdep_lines})
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(line)
        separate_arguments(words UNIX_COMMAND "${line}")
        target_link_libraries(test_${name} PRIVATE ${words})
      endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tdir}/DEPS)
  endif()
  add_test(NAME ${name} COMMAND ${VLINT_SMALL_STACK} $<TARGET_FILE:test_${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VLINT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(EXISTS ${tdir}/tests.cmake)
    set(TEST_DIR ${tdir})
    include(${tdir}/tests.cmake)
  endif()
endforeach()

# Annotated fixtures: tests/fixtures/*.cpp run each fixture folder through
# the whole analyzer.
file(GLOB fixture_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/*.cpp)
add_executable(test_fixtures ${fixture_srcs})
target_compile_options(test_fixtures PRIVATE ${VLINT_WARNINGS})
target_include_directories(test_fixtures PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_fixtures PRIVATE VLINT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(test_fixtures PRIVATE vlint_all GTest::gtest_main)
add_test(NAME fixtures COMMAND ${VLINT_SMALL_STACK} $<TARGET_FILE:test_fixtures>)

# The layer test: DEPS files and includes against the layer order above.
add_test(NAME layers COMMAND ${VLINT_SMALL_STACK} ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tools/layers/check_layers.py ${CMAKE_SOURCE_DIR})

# Command-line tests: tests/cli/*.sh run against the built binary.
file(GLOB cli_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/*.sh)
foreach(t ${cli_tests})
  get_filename_component(tn ${t} NAME_WE)
  add_test(NAME cli_${tn} COMMAND ${VLINT_SMALL_STACK} bash ${t} $<TARGET_FILE:vlint_cli> ${CMAKE_SOURCE_DIR})
endforeach()

# Benchmarks.
if(VLINT_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(b ${bench_srcs})
    get_filename_component(bn ${b} NAME_WE)
    add_executable(bench_${bn} ${b})
    target_compile_options(bench_${bn} PRIVATE ${VLINT_WARNINGS})
    target_include_directories(bench_${bn} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_compile_definitions(bench_${bn} PRIVATE VLINT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(bench_${bn} PRIVATE vlint_all benchmark::benchmark)
    list(APPEND VLINT_BENCHES bench_${bn})
  endforeach()
  # The whole-tree benchmark runs the command line.
  target_compile_definitions(bench_whole_tree PRIVATE VLINT_CLI_PATH="$<TARGET_FILE:vlint_cli>")
  add_dependencies(bench_whole_tree vlint_cli)
  add_custom_target(benches DEPENDS ${VLINT_BENCHES})
endif()
