// Source files on disk for the hooks, which take file names: each test
// writes its sources into a directory of its own, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <pthread.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/Text.hpp"

namespace devhooks_test {

// Runs f on a thread with a 1 MB stack; f's exception is thrown again here.
inline void onSmallStack(const std::function<void()>& f) {
    struct Job {
        const std::function<void()>* f;
        std::exception_ptr error;
    } job{&f, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            auto* j = static_cast<Job*>(p);
            try {
                (*j->f)();
            } catch (...) {
                j->error = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(started, 0);
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}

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
