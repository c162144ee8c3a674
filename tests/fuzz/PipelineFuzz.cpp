// Coverage-guided fuzz target: source bytes through the whole pipeline.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/Pipeline.hpp"
#include "parsing/Parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    // Dropped nodes are collected often, so that small inputs go through it.
    static bool const collectOften = (ca::core::Parser::setDefaultCollectionGap(16), true);
    (void)collectOften;
    // One set of analyzers serves every input, as in a host.
    static vlint_fuzz::Pipeline pipeline;
    std::uint64_t const digest = pipeline.run(std::string_view(reinterpret_cast<char const*>(data), size));
    asm volatile("" : : "r"(digest));
    return 0;
}
