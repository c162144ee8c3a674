// Source files on disk for the hooks, which take file names: each test
// writes its sources into a directory of its own, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Text.hpp"

namespace devhooks_test {

class SourceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vlint-devhooks-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Writes the text (UTF-8) to a new file and returns its name.
    std::u16string write(const std::u16string& text) {
        const std::filesystem::path p = dir_ / ("f" + std::to_string(++count_) + ".m");
        std::ofstream(p, std::ios::binary) << ca::text::toUtf8(text);
        return ca::text::fromUtf8(p.string());
    }
    std::u16string missing() const { return ca::text::fromUtf8((dir_ / "none" / "missing.m").string()); }

private:
    std::filesystem::path dir_;
    int count_ = 0;
};

}  // namespace devhooks_test
