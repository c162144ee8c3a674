// The fixture corpus as decoded texts, read once per benchmark process.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Text.hpp"

namespace vlint_bench {

// Loads the .m files found directly in the corpus directory as decoded UTF-16 texts and gives
// callers one shared vector.
inline std::u16string readSourceFile(std::filesystem::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return ca::text::decodeSourceBytes(s.str());
}

inline std::vector<std::u16string> const& corpusTexts() {
    // Filled on the first call and kept until exit, so file reading stays out of later calls; the
    // order of texts follows directory_iterator, which is unspecified.
    static std::vector<std::u16string> const files = [] {
        std::vector<std::u16string> v;
        for (auto const& e : std::filesystem::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus"))
            if (e.path().extension() == ".m") v.push_back(readSourceFile(e.path()));
        return v;
    }();
    return files;
}

}  // namespace vlint_bench
