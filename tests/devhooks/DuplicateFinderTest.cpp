// The duplicate finder's chunks of real files: texts, kinds, hashes, lines,
// runs, and the shared analyzer's behaviour across requests and threads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SourceFiles.hpp"
#include "devhooks/Bridges.hpp"
#include "devhooks/ChunkHash.hpp"
#include "platform/analysis/Exceptions.hpp"

using namespace ca::devhooks;
using Chunk = DuplicateFinderBridge::ChunkInfo;

namespace {

// An expected chunk; a hash of 0 stands for the hash of the text.
struct Want {
    // The text as the finder prints it, not as the file has it: comments are gone and blocks are
    // indented by four spaces.
    std::u16string text;
    std::u16string kind;
    std::u16string superclass;
    std::uint64_t line;
    std::uint64_t lines;
    std::uint64_t hash = 0;
};

// A run is several simple statements joined into one chunk; it has a kind of its own and no
// superclass.
Want run(std::u16string text, std::uint64_t line, std::uint64_t lines, std::uint64_t hash = 0) {
    return {std::move(text), u"ConsecutiveExpressions", u"", line, lines, hash};
}
Want statement(std::u16string text, std::u16string kind, std::uint64_t line, std::uint64_t lines, std::uint64_t hash = 0) {
    return {std::move(text), std::move(kind), u"Statement", line, lines, hash};
}
Want assignment(std::u16string text, std::uint64_t line, std::uint64_t hash = 0) {
    return statement(std::move(text), u"Assignment", line, 1, hash);
}

std::string show(const std::u16string& s) { return ca::text::toUtf8(s); }

// Has to return void because a failing ASSERT leaves the function with a bare return.
void expectChunks(const std::vector<Chunk>& got, const std::vector<Want>& want, const std::u16string& file) {
    std::string listed;
    for (const Chunk& c : got) listed += show(c.kindName) + ": " + show(c.text) + "|\n";
    ASSERT_EQ(got.size(), want.size()) << listed;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("chunk " + std::to_string(i) + ": " + show(got[i].text));
        EXPECT_EQ(got[i].fileName, file);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].kindName, want[i].kind);
        EXPECT_EQ(got[i].superclassName, want[i].superclass);
        EXPECT_EQ(got[i].line, want[i].line);
        EXPECT_EQ(got[i].numberOfLines, want[i].lines);
        // Where a case gives a number, the hash function itself is pinned; with 0 the test only
        // asks that the stored hash belongs to the expected text.
        EXPECT_EQ(got[i].hash, want[i].hash != 0 ? want[i].hash : hashChunkText(want[i].text));
    }
}

struct Case {
    const char* name;
    std::u16string source;
    std::vector<Want> chunks;
};

// Built on the first call and kept, so the reference stays valid for the later users of the list.
const std::vector<Case>& cases() {
    // An outer statement is listed before those inside it, and a run when it ends: the run of b
    // and c inside the if comes before d = 3, and a run still open at the end of the file comes
    // last. A run takes at least two statements, so one assignment between blocks gives none.
    // Printed statements join no run: a = 1 and b = 2 without semicolons give four chunks and no
    // fifth. A break gives no chunk but leaves the run open.
    static const std::vector<Case> all = {
        {"threeAssignmentsMakeARun",
         u"a = 1;\nb = 2;\nc = 3;\n",
         {assignment(u"a = 1;\n", 1, 0x781b959b8d0f28e0), assignment(u"b = 2;\n", 2, 0x2466f89aeaadd1e1),
          assignment(u"c = 3;\n", 3, 0xcfa01521e641c647), run(u"a = 1;\nb = 2;\nc = 3;\n", 1, 3, 0x5afe8ca4a6bf8d2a)}},
        {"runInsideABlockEndsAtTheStatementAfterIt",
         u"if a\n  b = 1;\n  c = 2;\nend\nd = 3;\n",
         {statement(u"if a\n    b = 1;\n    c = 2;\nend\n", u"IfStatement", 1, 4, 0x44b2b3bb26120f77),
          assignment(u"b = 1;\n", 2), assignment(u"c = 2;\n", 3), run(u"b = 1;\nc = 2;\n", 2, 2, 0x01776d87b5248cef),
          assignment(u"d = 3;\n", 5)}},
        {"printedStatementsAreVisitedBeforeTheirAssignment",
         u"a = 1\nb = 2\n",
         {statement(u"a = 1\n", u"PrintStatement", 1, 1, 0xb34cad55d33228a4), assignment(u"a = 1", 1, 0x8dfb4bf3e1dd3f86),
          statement(u"b = 2\n", u"PrintStatement", 2, 1), assignment(u"b = 2", 2)}},
        {"breakDoesNotEndARunAndARunAtTheEndComesLast",
         u"for i = 1:3\n  a = 1;\n  break\n  b = 2;\nend\n",
         {statement(u"for i = 1:3\n    a = 1;\n    break\n    b = 2;\nend\n", u"ForStatement", 1, 5),
          assignment(u"a = 1;\n", 2), assignment(u"b = 2;\n", 4), run(u"a = 1;\nb = 2;\n", 2, 2, 0x9374506492b40cac)}},
        {"commentsAreLeftOut", u"a = 1; % note\n", {assignment(u"a = 1;\n", 1, 0x781b959b8d0f28e0)}},
        {"functionIsANodeChunk",
         u"function f()\nx = 1;\nend\n",
         {{u"function f()\n    x = 1;\nend\n", u"Function", u"Node", 1, 3, 0x5ca0cae9d4bc1b8d},
          assignment(u"x = 1;\n", 2, 0xef9fac11c9902783)}},
        {"emptyFile", u"", {}},
        {"onlyAComment", u"% c\n", {}},
        {"oneAssignmentBetweenBlocksMakesNoRun",
         u"a = 1;\nif a\n  b = 1;\nend\nc = 2;\n",
         {assignment(u"a = 1;\n", 1), statement(u"if a\n    b = 1;\nend\n", u"IfStatement", 2, 3),
          assignment(u"b = 1;\n", 3), assignment(u"c = 2;\n", 5)}},
        {"elseBlockEndsTheRunOfTheIfBranch",
         u"if a\n  b = 1;\n  c = 2;\nelse\n  d = 3;\nend\n",
         {statement(u"if a\n    b = 1;\n    c = 2;\nelse\n    d = 3;\nend\n", u"IfStatement", 1, 6),
          assignment(u"b = 1;\n", 2), assignment(u"c = 2;\n", 3), run(u"b = 1;\nc = 2;\n", 2, 2),
          {u"else\n    d = 3;\n", u"ElseBlock", u"Node", 4, 2}, assignment(u"d = 3;\n", 5)}},
        {"simpleStatementKindsJoinOneRun",
         u"disp hello;\nx;\n[p, q] = f();\n!ls\nimport a.b;\nreturn\n",
         {statement(u"disp hello;\n", u"CommandInvocation", 1, 1), statement(u"x;\n", u"ExpressionStatement", 2, 1),
          statement(u"[p, q] = f();\n", u"MultiLhsAssignment", 3, 1), statement(u"!ls\n", u"BangStatement", 4, 1),
          statement(u"import a.b;\n", u"ImportCommand", 5, 1), statement(u"return\n", u"ReturnStatement", 6, 1),
          run(u"disp hello;\nx;\n[p, q] = f();\n!ls\nimport a.b;\nreturn\n", 1, 6)}},
    };
    return all;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// failures then show the name instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Chunks : public devhooks_test::SourceFiles, public ::testing::WithParamInterface<Case> {};

TEST_P(Chunks, OfTheFile) {
    const std::u16string file = write(GetParam().source);
    expectChunks(duplicateFinderBridge().getCodeChunks(file), GetParam().chunks, file);
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite, which binds the name field of the cases.
INSTANTIATE_TEST_SUITE_P(Finder, Chunks, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkHash, KnownValues) {
    EXPECT_EQ(hashChunkText(u""), 0u);
    EXPECT_EQ(hashChunkText(u"a"), 0x9d06c4d863a40d2bu);
    // Units above 0xFF count with their whole value.
    EXPECT_NE(hashChunkText(u"\u0161"), hashChunkText(u"\u0061"));
}

TEST(ChunkKinds, ConsecutiveKindsAreChunkKinds) {
    int chunkKinds = 0;
    // Goes through every value a byte can hold, so a value past the real kinds that is accepted by
    // mistake also shows up in the count of 26.
    for (unsigned k = 0; k < 256; ++k) {
        const auto kind = static_cast<std::uint8_t>(k);
        if (isConsecutiveStatementKind(kind)) {
            EXPECT_TRUE(isChunkKind(kind)) << k;
        }
        chunkKinds += isChunkKind(kind) ? 1 : 0;
    }
    EXPECT_EQ(chunkKinds, 26);
    for (unsigned k : {5u, 7u, 18u, 32u, 40u, 46u, 54u, 58u}) EXPECT_TRUE(isConsecutiveStatementKind(static_cast<std::uint8_t>(k)));
    for (unsigned k : {0u, 10u, 11u, 24u, 25u, 26u, 49u, 60u, 67u}) EXPECT_FALSE(isConsecutiveStatementKind(static_cast<std::uint8_t>(k)));
}

class Finder : public devhooks_test::SourceFiles {};

TEST_F(Finder, ARequestAfterAnotherFileGivesTheSameChunks) {
    const std::u16string a = write(u"x = 1;\ny = 2;\n");
    const std::u16string b = write(u"function g(v)\nwhile v\n  v = v - 1;\nend\nend\n");
    const std::vector<Chunk> first = duplicateFinderBridge().getCodeChunks(a);
    const std::vector<Chunk> other = duplicateFinderBridge().getCodeChunks(b);
    const std::vector<Chunk> third = duplicateFinderBridge().getCodeChunks(a);
    // Two assignments and the run they make. The request for b in between must leave nothing
    // behind in the shared finder that alters the third result.
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(third.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(third[i].text, first[i].text);
        EXPECT_EQ(third[i].hash, first[i].hash);
        EXPECT_EQ(third[i].line, first[i].line);
    }
    EXPECT_EQ(other.size(), 3u);  // Function, WhileStatement, Assignment
}

TEST_F(Finder, TwoThreadsAtOnceGetTheSerialResults) {
    std::vector<std::u16string> files;
    for (int i = 0; i < 4; ++i) {
        std::u16string source;
        // j runs from 0 to 20 * i, so the four files have 1, 21, 41 and 61 assignments, and each
        // file assigns its own number. Results mixed up between the threads would differ in length
        // or text.
        for (int j = 0; j <= 20 * i; ++j) source += u"v" + ca::text::fromUtf8(std::to_string(j)) + u" = " + ca::text::fromUtf8(std::to_string(i)) + u";\n";
        files.push_back(write(source));
    }
    std::vector<std::vector<Chunk>> serial;
    for (const auto& f : files) serial.push_back(duplicateFinderBridge().getCodeChunks(f));
    std::vector<std::vector<Chunk>> got[2];
    // Each thread writes only to its own slot of got and only reads files, so the test itself
    // needs no lock; the comparison waits until both have been joined.
    auto work = [&](int t) {
        for (int round = 0; round < 5; ++round)
            for (const auto& f : files) got[t].push_back(duplicateFinderBridge().getCodeChunks(f));
    };
    std::thread one(work, 0), two(work, 1);
    one.join();
    two.join();
    for (const auto& results : got) {
        ASSERT_EQ(results.size(), 5 * files.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            // Every round goes through the files in the same order, so result 6 belongs to file 6
            // % 4 = 2.
            const auto& want = serial[i % files.size()];
            ASSERT_EQ(results[i].size(), want.size());
            for (std::size_t c = 0; c < want.size(); ++c) {
                EXPECT_EQ(results[i][c].text, want[c].text);
                EXPECT_EQ(results[i][c].hash, want[c].hash);
            }
        }
    }
}

TEST_F(Finder, AMissingFileThrows) {
    EXPECT_THROW(duplicateFinderBridge().getCodeChunks(missing()), ca::InvalidAnalysisException);
    // The shared analyzer serves the next request as usual.
    EXPECT_EQ(duplicateFinderBridge().getCodeChunks(write(u"a = 1;\n")).size(), 1u);
}

TEST_F(Finder, DeepAndLongExpressionsOnASmallStack) {
    std::u16string sum = u"x = 1";
    std::u16string printed = u"x = 1";
    // Starts at 1 because the first 1 is already there: 800 ones and 799 additions. The source is
    // written without spaces, while printed holds the spaced form the finder is expected to give.
    for (int i = 1; i < 800; ++i) {
        sum += u"+1";
        printed += u" + 1";
    }
    const std::u16string sumFile = write(sum + u";\n");
    // 255 levels of parentheses, already in printed form, so both bridges must give the text back
    // unchanged.
    const std::u16string nested = u"y = " + std::u16string(255, u'(') + u"a" + std::u16string(255, u')') + u";\n";
    const std::u16string nestedFile = write(nested);
    devhooks_test::onSmallStack([&] {
        const std::vector<Chunk> chunks = duplicateFinderBridge().getCodeChunks(sumFile);
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].text, printed + u";\n");
        EXPECT_EQ(chunks[0].hash, hashChunkText(printed + u";\n"));
        const std::vector<Chunk> deep = duplicateFinderBridge().getCodeChunks(nestedFile);
        ASSERT_EQ(deep.size(), 1u);
        EXPECT_EQ(deep[0].text, nested);
        EXPECT_EQ(prettyPrintBridge().prettyPrint(nestedFile), nested);
    });
}

}  // namespace
