// What a file's option words do to the engine's message dictionary holds for
// that file only: the next file on the same engine, and files on another
// engine running at the same time, get the messages they get on a fresh one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.hpp"
#include "platform/base/Text.hpp"

namespace {

using vlint_test::EngineFixture;

// Messages of default severities 0 to 2 in three groups, one off by default
// (CTCH) and one with a secondary suppression ID (INUSD: INUSL).
std::u16string const kSource =
    u"x = 1\ny = [1,,2];\nfunction f(a)\ntry\n  z = 1;\ncatch\nend\nend\n";

struct Case {
    const char* what;
    std::vector<std::u16string> words;
};

std::vector<Case> const& cases() {
    static std::vector<Case> const all = {
        {"defaults", {}},
        {"one message off", {u"-CFG:0NOPTS"}},
        {"off by a secondary ID", {u"-CFG:0INUSL"}},
        {"one message on", {u"-CFG:1CTCH"}},
        {"a group off", {u"-CFG:0UNUSD"}},
        {"all off, some on", {u"-CFG:0*\n1TWOCM\n1SYNTAX"}},
        {"severity filter", {u"-m2"}},
        {"severity filter and a message on", {u"-m1", u"-CFG:1CTCH"}},
        {"listing calls", {u"-calls"}},
        {"a bad settings line", {u"-CFG:x"}},
    };
    return all;
}

// Each message as tag, severity and text.
std::vector<std::string> run(EngineFixture& f, std::vector<std::u16string> words) {
    words.push_back(u"-id");
    f.lint(kSource, std::move(words));
    std::vector<std::string> out;
    for (auto const& m : f.messages()) {
        out.push_back(ca::text::toUtf8(m.getMessageTag()) + " " + std::to_string(m.getSeverity()) + " " +
                      ca::text::toUtf8(m.getMessage()));
    }
    return out;
}

std::vector<std::vector<std::string>> alone() {
    std::vector<std::vector<std::string>> expected;
    for (Case const& c : cases()) {
        EngineFixture fresh;
        expected.push_back(run(fresh, c.words));
    }
    return expected;
}

TEST(FileSettings, CasesDiffer) {
    // Each case changes what the file reports, so the tests below see a leak.
    auto const expected = alone();
    for (std::size_t i = 1; i < expected.size(); ++i) EXPECT_NE(expected[i], expected[0]) << cases()[i].what;
}

TEST(FileSettings, HoldForTheirFileOnly) {
    auto const expected = alone();
    EngineFixture engine;
    // Every case after every case, on one engine.
    for (std::size_t before = 0; before < cases().size(); ++before) {
        for (std::size_t i = 0; i < cases().size(); ++i) {
            run(engine, cases()[before].words);
            EXPECT_EQ(run(engine, cases()[i].words), expected[i])
                << cases()[i].what << " after " << cases()[before].what;
        }
    }
}

TEST(FileSettings, EnginesOnTwoThreadsKeepThemApart) {
    auto const expected = alone();
    // Each thread takes the cases in its own order (a step prime to their
    // number), so the two engines change different messages at once.
    auto work = [&expected](std::size_t step, std::vector<std::string>& failures) {
        EngineFixture engine;
        for (int round = 0; round < 4; ++round) {
            for (std::size_t k = 0; k < cases().size(); ++k) {
                std::size_t const i = (k * step + round) % cases().size();
                if (run(engine, cases()[i].words) != expected[i]) {
                    failures.push_back(std::string(cases()[i].what) + " in round " + std::to_string(round));
                }
            }
        }
    };
    std::vector<std::string> first, second;
    std::thread a(work, 1, std::ref(first));
    std::thread b(work, 3, std::ref(second));
    a.join();
    b.join();
    EXPECT_EQ(first, std::vector<std::string>{});
    EXPECT_EQ(second, std::vector<std::string>{});
}

}  // namespace
