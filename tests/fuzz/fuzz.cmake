# The fuzz target (Clang's libFuzzer); every library is built with coverage
# instrumentation when VLINT_FUZZ is on.
add_executable(fuzz_pipeline ${CMAKE_CURRENT_LIST_DIR}/PipelineFuzz.cpp)
target_compile_options(fuzz_pipeline PRIVATE ${VLINT_WARNINGS})
target_include_directories(fuzz_pipeline PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fuzz_pipeline PRIVATE vlint_all)
target_link_options(fuzz_pipeline PRIVATE -fsanitize=fuzzer)
