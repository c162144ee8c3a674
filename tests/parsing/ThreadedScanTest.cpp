// A scan on the second thread, and one in steps on the parser's side, give
// what the inline scan gives: records, diagnostics, pragmas, node counts,
// exceptions and parse results.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ParserTestSupport.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::core::Lexer;
using ca::core::TreeNode;

constexpr std::uint32_t kInline = 0xFFFFFFFFu;
// How a text at the threshold or above is scanned.
enum class Large { Thread, Steps };

std::string exceptionName() {
    try {
        throw;
    } catch (const ca::core::CannotContinueAnalysis&) {
        return "abandoned";
    } catch (const ca::core::TooManyNodesAllocatedException&) {
        return "too many nodes";
    } catch (const ca::utils::FatalInternalException&) {
        return "internal";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

// Kind and text of every node in the tree, with its links, in pre-order.
std::string dumpTree(const TreeNode* root) {
    struct Item {
        const TreeNode* node;
        const char* text;
    };
    std::string s;
    std::vector<Item> stack{{root, nullptr}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.text != nullptr) {
            s += item.text;
            continue;
        }
        const TreeNode* n = item.node;
        if (n == nullptr || ca::core::isNull(n)) {
            s += "_";
            continue;
        }
        s += std::to_string(static_cast<int>(n->kind));
        if (parsertest::isTextLeaf(n->kind)) s += ":" + parsertest::utf8(n->getName());
        if (!ca::core::isNull(n->next)) stack.push_back({n->next, nullptr}), stack.push_back({nullptr, " "});
        stack.push_back({nullptr, ")"});
        stack.push_back({n->right, nullptr});
        stack.push_back({nullptr, ","});
        stack.push_back({n->left, nullptr});
        stack.push_back({nullptr, "("});
    }
    return s;
}

// A text, its pool and a scanner that scans the way the threshold and
// large choose, not started yet.
struct Setup {
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap map;
    std::unique_ptr<ca::core::TreeNodePool> pool;
    ca::core::MessagePragmas pragmas;
    std::unique_ptr<Lexer> lexer;

    Setup(const std::u16string& text, std::uint32_t threshold, std::uint64_t blockLimit, Large large) {
        code.setSourceText(text);
        code.attach();
        map.build(text);
        pool = std::make_unique<ca::core::TreeNodePool>(&code, &map);
        pool->setBlockLimit(blockLimit);
        lexer = std::make_unique<Lexer>(pool.get(), &code, &pragmas);
        lexer->scanThreadThreshold = threshold;
        lexer->scanInSteps = large == Large::Steps;
    }
};

// One scan (and parse) of a text.
struct Run : Setup {
    std::unique_ptr<ca::core::Parser> parser;
    std::string out;  // everything the run produced, as text

    Run(const std::u16string& text, std::uint32_t threshold, std::uint64_t blockLimit, bool parse,
        Large large = Large::Thread)
        : Setup(text, threshold, blockLimit, large) {
        parser = std::make_unique<ca::core::Parser>(&code, lexer.get(), &map, pool.get());
        try {
            lexer->reset();
            lexer->scanSource();
            if (parse) {
                parser->reset();
                parser->setOptions(true, true);
                const int result = parser->parseTokens(0);
                out += "result " + std::to_string(result) + "\n" + dumpTree(parser->getRoot()) + "\ncodes";
                for (const auto& d : parser->diagnosticList()) out += " " + std::to_string(d.code);
                out += "\n";
            } else {
                takeTokens();
            }
        } catch (...) {
            out += "thrown: " + exceptionName() + "\n";
        }
        try {
            lexer->finishScan();
        } catch (...) {
            out += "thrown again: " + exceptionName() + "\n";
        }
        out += "lexical";
        for (const auto& d : lexer->getDiagnostics())
            out += " " + std::to_string(d.code) + "@" + std::to_string(d.range.start) + "-" + std::to_string(d.range.end);
        out += "\npragmas " + std::to_string(pragmas.getLinePragmas().size()) + " " +
               std::to_string(pragmas.getFileWideIds().size()) + " " + std::to_string(pragmas.suppressAllMessages()) +
               " " + std::to_string(lexer->getSuppressAllMessages()) + " " +
               std::to_string(lexer->hasCodeGenerationPragma()) + "\n";
        for (const auto& p : pragmas.getLinePragmas())
            out += std::to_string(p.getLineStart()) + "-" + std::to_string(p.getPragmaStart()) + " ";
        const auto charges = pool->getChargeState();
        out += "charged " + std::to_string(charges.blocks) + " " + std::to_string(charges.left) + " " +
               std::to_string(charges.nodes) + "\n";
    }

    // Every node the parser's side takes, with a peek now and then; nothing
    // when the scan throws.
    void takeTokens() {
        std::string taken;
        for (std::size_t i = 0;; ++i) {
            if (i % 7 == 0) {
                const TreeNode* p = lexer->peekSignificantToken();
                taken += "peek " + std::to_string(static_cast<int>(p->kind)) + "\n";
            }
            std::uint16_t kind = 0;
            const TreeNode* n = lexer->nextToken(kind);
            taken += std::to_string(kind) + " " + std::to_string(n->getPos()) + " " + std::to_string(n->text.size()) +
                   " " + std::to_string(n->isPragma()) + std::to_string(n->isContinuationComment()) + " " +
                   ca::text::toUtf8(std::u16string_view(n->text)) + "\n";
            if (n->kind == TKIND::YYEOI) break;
        }
        lexer->finishScan();
        out += taken;
    }
};

// The outputs are long: a difference is shown from its first line on.
void expectSameOut(const std::string& expected, const std::string& actual, const std::string& what) {
    if (expected == actual) return;
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t from = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    ADD_FAILURE() << what << ": the outputs differ at byte " << at << "\nexpected: " << expected.substr(start, 200)
                  << "\nactual:   " << actual.substr(start, 200);
}

void expectSame(const std::u16string& text, const std::string& what, bool parse,
                std::uint64_t blockLimit = ca::core::TreeNodePool::kMaxBlocks) {
    const Run inlineRun(text, kInline, blockLimit, parse);
    const Run threaded(text, 0, blockLimit, parse);
    expectSameOut(inlineRun.out, threaded.out, what + " (block limit " + std::to_string(blockLimit) + ")");
    const Run steps(text, 0, blockLimit, parse, Large::Steps);
    expectSameOut(inlineRun.out, steps.out, what + " in steps (block limit " + std::to_string(blockLimit) + ")");
    // What the node reserve of a threaded scan rests on.
    EXPECT_LE(inlineRun.lexer->getTokenCount(), 2 * std::uint64_t{text.size()} + 3) << what;
}

std::u16string repeat(std::u16string_view piece, std::size_t times) {
    std::u16string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

TEST(ThreadedScan, EveryFixtureGivesTheSameRecordsAndParse) {
    const std::filesystem::path root(VLINT_SOURCE_DIR);
    int files = 0;
    for (const char* dir : {"tests/fixtures", "examples"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            if (entry.path().extension() != ".m") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            const std::u16string text = ca::text::decodeSourceBytes(ss.str());
            expectSame(text, entry.path().string(), false);
            expectSame(text, entry.path().string(), true);
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

TEST(ThreadedScan, LongAndHostileTextsGiveTheSameResults) {
    const std::u16string body = u"function y = f(x) % a comment\n  y = [x -1 x' 2]; z = {x, 'a'};\n  if x ~= 1, y = x...\n"
                                u" + 1; end\n%#ok<NASGU>\nend\n";
    struct Case {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"many chunks of records", repeat(body, 3000)},
        {"empty", u""},
        {"one line end", u"\n"},
        {"no final line end", repeat(u"a = b + c;", 2000)},
        {"zero-length commas", u"x = [" + repeat(u"a -b c' ", 20000) + u"];\n"},
        {"brackets too deep after a long text", repeat(body, 500) + repeat(u"(", 400) + u"\n"},
        {"matrix too deep", repeat(body, 200) + repeat(u"[", 400)},
        {"comments too deep", repeat(body, 200) + repeat(u"%{\n", 300)},
        {"open block comment", repeat(body, 200) + u"%{\nx = 1\n"},
        {"bad characters and controls", repeat(u"x = 1 # $ \u202E y\u00A0= 'a\n\"b\n0x1G 0b102 1..2 a !=b\n", 800)},
        {"reserved words", repeat(u"end = 1; if = 2; x.end = 3\n", 1000)},
        {"pragmas", repeat(u"x = 1; %#ok\n%#codegen\n%#nolint\n%#ohr\n", 500)},
        {"pragmas on many lines", repeat(u"a %#ok\n", 20000)},
        {"continued lines", repeat(u"x = 1 + ... comment\n  2 ... more\n", 2000)},
        {"long tokens", u"% " + std::u16string(0x10010, u'c') + u"\nx = " + std::u16string(0xFFFF, u'n') + u"\n"},
        {"syntax errors", repeat(u"x = (1 + ; y = ]\nfunction\nend end\n", 1000)},
    };
    for (const auto& c : cases) {
        expectSame(c.text, c.what, false);
        expectSame(c.text, c.what, true);
    }
}

TEST(ThreadedScan, TheNodeLimitStopsTheScanOrTheParseWhereItWouldInline) {
    // Limits below the records, between the records and the parse, and at
    // the reserve for a text of this length.
    const std::u16string text = repeat(u"x = y + 1;\n", 2500);
    for (std::uint64_t limit = 1; limit <= 20; ++limit) {
        expectSame(text, "scan only", false, limit);
        expectSame(text, "parse", true, limit);
    }
    // A scan that fails after the parse has met the limit.
    const std::u16string deep = text + repeat(u"(", 400) + u"\n";
    for (std::uint64_t limit : {3, 6, 9, 12}) expectSame(deep, "parse, then brackets too deep", true, limit);
}

// The scan thread takes the chunks the parser's side has released again and
// waits when it holds the ring; each way the parser's side stops taking
// records or waits for the scan lets it go on.
TEST(ThreadedScan, ChunksTakenAgainGiveTheSameRecords) {
    // About forty chunks of records.
    const std::u16string text = repeat(u"x = y + 1; % c\n", 60000);
    expectSame(text, "many chunks, taken slowly", false);
    expectSame(text, "many chunks, parsed", true);
    // The parse meets the node limit while the scan is ahead of it.
    for (std::uint64_t limit : {60, 200, 300}) expectSame(text, "many chunks, node limit", true, limit);
}

// A scan started, with no limit to the pool.
struct Scanner : Setup {
    Scanner(const std::u16string& text, std::uint32_t threshold, Large large = Large::Thread)
        : Setup(text, threshold, ca::core::TreeNodePool::kMaxBlocks, large) {
        lexer->scanSource();
    }
};

TEST(ThreadedScan, TheScanGoesOnWhenThePartyThatTakesRecordsStops) {
    const std::u16string text = repeat(u"x = y + 1;\n", 100000);
    const Scanner whole(text, kInline);
    for (const Large large : {Large::Thread, Large::Steps}) {
        for (const bool finish : {true, false}) {
            Scanner s(text, 0, large);
            std::uint16_t kind = 0;
            for (int i = 0; i < 1000; ++i) s.lexer->nextToken(kind);
            // Long enough for the scan to fill the ring and wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (finish) {
                s.lexer->finishScan();
                EXPECT_EQ(s.lexer->getTokenCount(), whole.lexer->getTokenCount());
                EXPECT_EQ(s.lexer->tokenNodeAt(s.lexer->getTokenCount() - 1)->kind, TKIND::YYEOI);
            }
            s.lexer.reset();  // joins or drops a scan not finished
        }
    }
}

// Under a node limit below the reserve for the text, the bound runs a scan
// in steps far ahead of the parser's side at its first node; the chunks that
// side has passed must go as it passes them, not when the scan ends.
TEST(ThreadedScan, AScanInStepsAheadOfTheParserDropsThePassedChunks) {
    const std::u16string text = repeat(u"x = y + 1; % c\n", 60000);
    struct Setup s(text, 0, 300, Large::Steps);
    s.lexer->scanSource();
    // A node of the parser's own beyond the reserve: the bound runs the scan
    // ahead, as at a parse's first reduction.
    s.pool->newNode(TKIND::ID, 0, 1);
    const Scanner whole(text, kInline);
    const std::size_t total = whole.lexer->getTokenCount();
    const std::size_t chunks = (total + Lexer::kTokenChunk - 1) / Lexer::kTokenChunk;
    ASSERT_GT(chunks, 20u);
    std::uint16_t kind = 0;
    for (std::size_t i = 0; i < total * 3 / 4; ++i) s.lexer->nextToken(kind);
    EXPECT_LT(s.lexer->heldTokenChunks(), chunks / 3) << "chunks " << chunks;
    s.lexer->finishScan();
    EXPECT_EQ(s.lexer->getTokenCount(), total);
}

TEST(ThreadedScan, APeekPastTheRingLetsTheScanMapMore) {
    // A block comment of many chunks of records between two statements.
    const std::u16string text = u"a = 1;\n%{\n" + repeat(u"note\n", 300000) + u"%}\nb = 2;\n";
    const Scanner whole(text, kInline);
    std::size_t after = 0;  // the token after the comment
    while (whole.lexer->tokenNodeAt(after)->kind != TKIND::BLKEND) ++after;
    ++after;
    ASSERT_GT(after, 16 * Lexer::kTokenChunk);
    for (const Large large : {Large::Thread, Large::Steps}) {
        Scanner s(text, 0, large);
        std::uint16_t kind = 0;
        for (int i = 0; i < 5; ++i) s.lexer->nextToken(kind);  // the first line
        const TreeNode* peeked = s.lexer->peekSignificantToken();
        const TreeNode* expected = whole.lexer->tokenNodeAt(after);
        EXPECT_EQ(peeked->kind, expected->kind);
        EXPECT_EQ(peeked->getPos(), expected->getPos());
        s.lexer->finishScan();
        EXPECT_EQ(s.lexer->getTokenCount(), whole.lexer->getTokenCount());
    }
    expectSame(text, "parse over a long block comment", true);
}

}  // namespace
