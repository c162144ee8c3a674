#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LexerFixture.hpp"
#include "core/IdKey.hpp"
#include "core/WideStream.hpp"

namespace {

using ca::core::TreeNode;
using lexertest::Scanned;

// An empty text gets no added line end, unlike a non-empty text without a final newline, which
// receives a zero-length EOL before YYEOI.
TEST(Lexer, EmptyTextGivesOnlyTheEndOfInput) {
    Scanned s(u"");
    ASSERT_EQ(s.kinds(), "YYEOI");
    EXPECT_EQ(s.nodes()[0]->getPos(), 1u);
    EXPECT_EQ(s.nodes()[0]->text.size(), 0u);
    EXPECT_TRUE(s.lexer->diagnostics.empty());
}

TEST(Lexer, TokenNodesViewTheSource) {
    Scanned s(u"x = a(end) + 1; % note\n  y");
    EXPECT_EQ(s.kinds(), "ID EQUALS ID LP EEND RP PLUS INT SEMI COMMENT EOL ID EOL YYEOI");
    const auto nodes = s.nodes();
    // The last entry is the zero-length EOL added after y. YYEOI is left out, hence the + 1 in the
    // size check, which also guards the indexing below.
    const std::vector<std::u16string> texts = {u"x", u"=", u"a", u"(", u"end", u")", u"+",
                                               u"1", u";", u"% note", u"\n", u"y", u""};
    ASSERT_EQ(nodes.size(), texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(nodes[i]->text.str(), texts[i]) << i;
        EXPECT_EQ(nodes[i]->getValue(), 0u);
        EXPECT_TRUE(nodes[i]->left->isNull());
    }
    EXPECT_EQ(nodes[11]->getPos(), s.at(u"y"));
    EXPECT_EQ(nodes[0]->getIdKey(), ca::core::lookupIdKey(ca::utils::StringReference(u"x")));
    EXPECT_EQ(nodes[4]->getIdKey(), ca::core::lookupIdKey(ca::utils::StringReference(u"end")));
    EXPECT_TRUE(s.lexer->diagnostics.empty());
    // Reading nodes by index must not count as consuming them: the cursor and lastToken are still
    // in their initial state.
    EXPECT_EQ(s.lexer->cursor, 0u);
    EXPECT_TRUE(s.lexer->lastToken->isNull());
    // The lexer works on the code manager's own buffer, not on a copy.
    EXPECT_EQ(s.lexer->text, s.code.data);
    EXPECT_EQ(s.lexer->textLength, s.code.length);
}

TEST(Lexer, UnclosedBlockCommentAtItsLastNonBlank) {
    Scanned s(u"x = 1;\n%{\nopen comment  \n\n");
    // The record covers one unit, the last non-blank of the open comment, rather than the place
    // where it opens. Blanks and line ends after it are skipped: the final t of "comment" is unit
    // 22, which gives "7@22-22".
    EXPECT_EQ(s.diagnostics(), "7@" + std::to_string(s.at(u"t  ") ) + "-" + std::to_string(s.at(u"t  ")));
    Scanned closed(u"%{\nx\n%}\n");
    EXPECT_TRUE(closed.lexer->diagnostics.empty());
}

TEST(Lexer, InvalidCharacterRunsMakeOneNode) {
    // The three escaped bytes are one UTF-8 character and one UTF-16 unit, so the run $, # and
    // that character is 3 units long, from 7 to 9, and b stands at 11.
    Scanned s("x = a $#\xe2\x82\xac b");
    EXPECT_EQ(s.kinds(), "ID EQUALS ID ERR ID EOL YYEOI");
    const auto nodes = s.nodes();
    EXPECT_EQ(nodes[3]->getPos(), s.at(u"$"));
    EXPECT_EQ(nodes[3]->text.size(), 3u);
    EXPECT_EQ(nodes[4]->getPos(), s.at(u"b"));
    EXPECT_EQ(s.diagnostics(), "12@7-9");

    // A run that starts with a no-break space is recorded under code 15 instead of 12, and the $
    // after it joins the same node and record.
    Scanned space("x = a \xc2\xa0$ b");
    EXPECT_EQ(space.kinds(), "ID EQUALS ID ERR ID EOL YYEOI");
    EXPECT_EQ(space.diagnostics(), "15@7-8");

    // A run at the end of the text, before the zero-length line end.
    Scanned last("x$$");
    EXPECT_EQ(last.kinds(), "ID ERR EOL YYEOI");
    EXPECT_EQ(last.diagnostics(), "12@2-3");
}

TEST(Lexer, ReservedWordMarker) {
    Scanned s(u"end = 3");
    // Outside an index the word is END, not EEND. The misuse is reported by a record alone: no
    // extra node appears, and the equals sign at 5 directly follows.
    EXPECT_EQ(s.kinds(), "END EQUALS INT EOL YYEOI");
    EXPECT_EQ(s.diagnostics(), "14@1-3");
    const auto nodes = s.nodes();
    EXPECT_EQ(nodes[0]->getPos(), 1u);
    EXPECT_EQ(nodes[1]->getPos(), 5u);
}

TEST(Lexer, CommentFlags) {
    Scanned s(u"x = 1 + ... more\n  2; %#ok<NASGU>\ny = 3 + ...   \n4; % plain");
    // The first continuation leaves a COMMENT because text follows its dots; the second has blanks
    // alone after them and leaves no node. Neither continued line end makes an EOL.
    EXPECT_EQ(s.kinds(), "ID EQUALS INT PLUS COMMENT INT SEMI COMMENT EOL ID EQUALS INT PLUS INT SEMI COMMENT EOL YYEOI");
    const auto nodes = s.nodes();
    EXPECT_TRUE(nodes[4]->isContinuationComment());
    // The node's text starts behind the three dots, so the dots are not part of it.
    EXPECT_EQ(nodes[4]->text.str(), u" more");
    EXPECT_FALSE(nodes[4]->isPragma());
    EXPECT_TRUE(nodes[7]->isPragma());
    EXPECT_FALSE(nodes[7]->isContinuationComment());
    EXPECT_FALSE(nodes[15]->isContinuationComment());
    EXPECT_FALSE(nodes[5]->isContinuationComment());
    EXPECT_FALSE(s.lexer->inContinuation);
}

TEST(Lexer, BidiControlsInTexts) {
    Scanned s(u"s = 'ab\u202Ecd'; % x\u2066y\nt = \"\u2069\";");
    EXPECT_EQ(s.kinds(), "ID EQUALS CHARVECTOR SEMI COMMENT EOL ID EQUALS STRING SEMI EOL YYEOI");
    // Each record spans the whole token, not just the control: the quoted text with both quotes is
    // 5 to 11, the comment 14 to 18. The kinds stay as they would be without the control.
    EXPECT_EQ(s.diagnostics(), "9@5-11 9@14-18 9@24-26");
}

TEST(Lexer, BidiControlAnywhereInAText) {
    // Texts of several lengths with the control at each place, and without;
    // other units at or above U+2000 are no controls.
    for (std::size_t n = 1; n <= 26; ++n) {
        // The last turn, at == n, puts no control in, so each length is also tested clean of one.
        for (std::size_t at = 0; at <= n; ++at) {
            std::u16string comment(n, u'a');
            if (at < n) comment[at] = u'\u2067';
            Scanned s(u"% " + comment);
            // The comment is n units plus the two of "% ", so for n = 3 the range is 1-5.
            const std::string range = "1-" + std::to_string(n + 2);
            EXPECT_EQ(s.diagnostics(), at < n ? "9@" + range : "") << n << " " << at;
            // Swaps the control for an ordinary character above U+2000 in the same place, which
            // must not be reported.
            if (at < n) comment[at] = u'\u4E00';
            Scanned other(u"% " + comment);
            EXPECT_EQ(other.diagnostics(), "") << n << " " << at;
        }
    }
}

TEST(Lexer, FlaggedTokens) {
    struct Row {
        const char* source;
        const char* kinds;
        const char* diagnostics;
    };
    // A record does not always turn the token into ERR. Seventeen hex digits without a suffix stay
    // HEX and an overlong binary stays BINARY, while a value too big for its suffix, such as 0x1FF
    // (511) with u8, becomes ERR. Likewise != is recorded but still reads as NE.
    const Row rows[] = {
        {"x = 0x1FFu8", "ID EQUALS ERR EOL YYEOI", "18@5-11"},
        {"x = 0XZZ", "ID EQUALS ERR EOL YYEOI", "11@5-8"},
        {"x = 0b111111111u8", "ID EQUALS ERR EOL YYEOI", "17@5-17"},
        {"x = 0b12", "ID EQUALS ERR EOL YYEOI", "10@5-8"},
        {"x = 0x10000000000000000", "ID EQUALS HEX EOL YYEOI", "6@5-23"},
        {"x = 0b11111111111111111111111111111111111111111111111111111111111111111", "ID EQUALS BINARY EOL YYEOI",
         "0@5-71"},
        {"x = 1e", "ID EQUALS ERR EOL YYEOI", "8@5-6"},
        {"x = 1.2.3", "ID EQUALS ERR EOL YYEOI", "8@5-9"},
        {"x = a != b", "ID EQUALS ID NE ID EOL YYEOI", "13@7-8"},
        {"x = a..b", "ID EQUALS ID ERR ID EOL YYEOI", "19@6-7"},
        {"x = 'abc", "ID EQUALS ERR EOL YYEOI", "20@5-8"},
        {"x = \"abc", "ID EQUALS ERR EOL YYEOI", "21@5-8"},
        {"disp 'abc", "ID ERR EOL YYEOI", "20@6-9"},
        {"x = 0x1F + 0b1", "ID EQUALS HEX PLUS BINARY EOL YYEOI", ""},
    };
    for (const Row& r : rows) {
        Scanned s{std::string_view(r.source)};
        EXPECT_EQ(s.kinds(), r.kinds) << r.source;
        EXPECT_EQ(s.diagnostics(), r.diagnostics) << r.source;
        EXPECT_FALSE(s.abandoned) << r.source;
    }
}

std::u16string repeat(std::u16string_view s, unsigned n) {
    std::u16string out;
    for (unsigned i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Lexer, AbandoningCodesRecordBeforeStopping) {
    struct Row {
        std::u16string source;
        std::uint32_t code;
        std::uint32_t start;
        std::uint32_t end;
    };
    // This line is 7 units long, so whatever follows it starts at unit 8; the row positions below
    // build on that.
    const std::u16string before = u"x = $;\n";  // a BADCH record that stays
    // Each row goes one past a nesting limit, and the record marks the opener that exceeds it.
    // With 257 parentheses the first is at 12 and the last at 12 + 256 = 268. Block comment
    // openers take 3 units each, so the 65th starts at 8 + 192 = 200; its range runs to 202 and
    // includes the line end. The 257th "if" starts at 8 + 1280 = 1288 and covers two units.
    const std::vector<Row> rows = {
        {before + u"x = " + repeat(u"(", 257), 2, 12 + 256, 12 + 256},
        {before + u"x = " + repeat(u"[", 257), 3, 12 + 256, 12 + 256},
        {before + repeat(u"%{\n", 65), 1, 8 + 3 * 64, 8 + 3 * 64 + 2},
        {before + repeat(u"if x\n", 257), 4, 8 + 5 * 256, 8 + 5 * 256 + 1},
    };
    for (const auto& r : rows) {
        Scanned s(r.source);
        EXPECT_TRUE(s.abandoned);
        // The earlier record must survive the stop: index 0 is the $ and index 1 the code that
        // ended the scan.
        ASSERT_EQ(s.lexer->diagnostics.size(), 2u) << s.diagnostics();
        EXPECT_EQ(s.lexer->diagnostics[0].code, 12u);
        EXPECT_EQ(s.lexer->diagnostics[1].code, r.code);
        EXPECT_EQ(s.lexer->diagnostics[1].range.start, r.start);
        EXPECT_EQ(s.lexer->diagnostics[1].range.end, r.end);
    }
    // The percent sign makes the comment one unit longer than kMaxTokenLength. The record marks
    // just its first unit, at 8.
    Scanned longToken(u"x = 1; %" + std::u16string(vtok::kMaxTokenLength, u'a'));
    EXPECT_TRUE(longToken.abandoned);
    EXPECT_EQ(longToken.diagnostics(), "16@8-8");
}

TEST(Lexer, ParserSideOfTheList) {
    Scanned s(u"% c\nx %% not a cell\n");
    std::uint16_t kind = 0;
    // Peeking passes over the leading comment to the EOL but consumes nothing, so the nextToken
    // call after it still returns the comment.
    EXPECT_EQ(s.lexer->peekSignificantToken()->kind, TKIND::EOL);
    TreeNode* first = s.lexer->nextToken(kind);
    EXPECT_EQ(kind, static_cast<std::uint16_t>(TKIND::COMMENT));
    // A token is handed out unlinked; it does not point to its successor.
    EXPECT_TRUE(first->next->isNull());
    EXPECT_EQ(s.lexer->lastToken, first);
    s.lexer->nextToken(kind);  // EOL
    EXPECT_EQ(s.lexer->peekSignificantToken()->kind, TKIND::ID);
    s.lexer->nextToken(kind);  // x
    EXPECT_EQ(s.lexer->peekSignificantToken()->kind, TKIND::EOL);
    s.lexer->nextToken(kind);  // comment
    s.lexer->nextToken(kind);  // EOL
    TreeNode* end = s.lexer->nextToken(kind);
    EXPECT_EQ(kind, static_cast<std::uint16_t>(TKIND::YYEOI));
    // Once reached, the end node is returned again by each further call, as the same object.
    EXPECT_EQ(s.lexer->nextToken(kind), end);
    EXPECT_EQ(s.lexer->nextToken(kind), end);
    EXPECT_EQ(s.lexer->peekSignificantToken(), end);
}

// What a token node holds, for comparing two makers of it.
std::string describeTokenNode(const TreeNode* n) {
    // The address of the text is part of the description, so two nodes match when they view the
    // same place in the same buffer, not merely equal letters. Nodes from different buffers cannot
    // be compared this way.
    return std::to_string(static_cast<int>(n->kind)) + " text " +
           std::to_string(reinterpret_cast<std::uintptr_t>(n->text.data())) + "+" + std::to_string(n->text.size()) +
           (n->text.isLong() ? " long" : "") + " pos " + std::to_string(n->getPos()) +
           (n->position.hasMap() ? " map" : "") + " id " + std::to_string(static_cast<int>(n->getIdKey())) + " flags " +
           std::to_string(n->nodeFlags.bits()) + " value " + std::to_string(n->getValue()) +
           (n->left->isNull() && n->right->isNull() ? "" : " links");
}

// Every known name as a name, so that every key passes through a record.
std::u16string everyKnownName() {
    std::u16string s;
    for (unsigned k = 0; k < ca::core::kIdKeyCount; ++k) {
        s += u"x = ";
        s += ca::core::idKeyName(static_cast<ca::core::IdKey>(k));
        s += u";\n";
    }
    return s;
}

// Names one unit away from a known name (shorter, longer, another last
// unit), which the record's key test must not take for it.
std::u16string nearKnownNames() {
    std::u16string s;
    for (unsigned k = 0; k < ca::core::kIdKeyCount; ++k) {
        const std::u16string name(ca::core::idKeyName(static_cast<ca::core::IdKey>(k)));
        // An empty name has no last unit, and calling back() on it below would be undefined.
        if (name.empty()) continue;
        // A name such as end would give en, endq, end_1 and enz. A final z is replaced by y, so
        // that the changed name differs from the known one.
        const std::u16string near[] = {name.substr(0, name.size() - 1), name + u"q", name + u"_1",
                                       name.substr(0, name.size() - 1) + (name.back() == u'z' ? u'y' : u'z')};
        for (const auto& n : near) {
            // Shortening a one-letter name leaves nothing to write.
            if (n.empty()) continue;
            s += u"x = ";
            s += n;
            s += u";\n";
        }
    }
    return s;
}

// The nodes nextToken hands out are the nodes tokenNodeAt makes: around the
// longest text a node holds itself, for zero-length tokens, flagged comments,
// names and their keys, a peeked token and across a chunk of records.
TEST(Lexer, NextTokenMakesTheNodesOfTheRecords) {
    const std::vector<std::u16string> sources = {
        everyKnownName(),
        nearKnownNames(),
        u"x = a(end) + 1; % note\n  y",
        u"x, %" + std::u16string(0xFFFD, u'c') + u"\nx",  // a comment of 0xFFFE
        u"x, %" + std::u16string(0xFFFE, u'c') + u"\nx",  // 0xFFFF
        u"x, %" + std::u16string(0xFFFF, u'c'),          // 0x10000, at the end
        u"x = " + std::u16string(0xFFFE, u'v') + u";",   // a name of 0xFFFE
        u"x = 1 + ... more\n  2; %#ok<NASGU>\n",
        u"% c\nx %% not a cell\n",
        std::u16string(ca::core::Lexer::kTokenChunk + 5, u';'),
    };
    for (const auto& source : sources) {
        // The second pass peeks once before reading, which makes a node ahead of its turn;
        // nextToken must then hand out the same contents in the same order.
        for (const bool peekFirst : {false, true}) {
            Scanned s(source);
            // Collected before any nextToken call, while the records of all chunks are still
            // there.
            const auto expected = s.nodes();
            if (peekFirst) s.lexer->peekSignificantToken();
            std::uint16_t kind = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const TreeNode* n = s.lexer->nextToken(kind);
                EXPECT_EQ(kind, static_cast<std::uint16_t>(n->kind));
                ASSERT_EQ(describeTokenNode(n), describeTokenNode(expected[i]))
                    << "token " << i << " of " << source.size() << (peekFirst ? ", peeked" : "");
            }
            // One call beyond the list must still answer with the end of input.
            EXPECT_EQ(s.lexer->nextToken(kind)->kind, TKIND::YYEOI);
        }
    }
}

// A pool whose text ends before the scanned one: every record takes the
// general fill, and its nodes hold the kinds, texts, keys and flags of the
// nodes the short fill makes.
TEST(Lexer, GeneralFillMakesTheNodesOfTheShortFill) {
    const std::u16string source = everyKnownName() + nearKnownNames() +
                                  u"x = a(end) + 1; % note\ny = 1 + ... more\n  2; %#ok<NASGU>\nend = 3;\n\n";
    Scanned shortFill(source);
    ca::utils::CodeManager cut;
    // Cuts the final newline, so this pool's text is one unit shorter than the text the second
    // lexer scans.
    cut.setSourceText(source.substr(0, source.size() - 1));
    ca::core::TreeNodePool pool(&cut, &shortFill.map);
    ca::core::MessagePragmas pragmas;
    ca::core::Lexer lexer(&pool, &shortFill.code, &pragmas);
    lexer.scanSource();
    const auto expected = shortFill.nodes();
    ASSERT_EQ(lexer.getTokenCount(), expected.size());
    // Compares the letters rather than their address, because the two pools are built on different
    // buffers. That is why describeTokenNode does not serve here.
    auto describe = [](const TreeNode* n) {
        return std::to_string(static_cast<int>(n->kind)) + " " + ca::text::toUtf8(std::u16string(n->text.data(), n->text.size())) +
               " pos " + std::to_string(n->getPos()) + " id " + std::to_string(static_cast<int>(n->getIdKey())) +
               " flags " + std::to_string(n->nodeFlags.bits());
    };
    // The last two tokens reach the unit the pool's text lacks.
    for (std::size_t i = 0; i + 2 < expected.size(); ++i) {
        ASSERT_EQ(describe(lexer.tokenNodeAt(i)), describe(expected[i])) << "token " << i;
    }
}

// Across chunks of records, with peeks just before, at and after each
// chunk's end: the same nodes in the same order, every chunk freed once the
// cursor has left it, and the end node for good at the end.
TEST(Lexer, TokensAcrossChunksWithPeeks) {
    constexpr std::size_t kChunk = ca::core::Lexer::kTokenChunk;
    std::u16string source;
    // Each piece yields two tokens, a comment and its EOL or a name and its semicolon, so one and
    // a half chunks of pieces make about three chunks of tokens.
    for (std::size_t i = 0; i < kChunk + kChunk / 2; ++i) source += i % 7 == 0 ? u"% c\n" : u"x;";
    Scanned s(source);
    const auto expected = s.nodes();
    // Makes sure that reading to the end crosses at least two chunk boundaries.
    ASSERT_GT(expected.size(), 2 * kChunk);
    std::uint16_t kind = 0;
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        const std::size_t inChunk = i % kChunk;
        // Peeks at the last two and first two places of each chunk, where the token peeked at may
        // lie in another chunk than the cursor, and at every 97th token besides.
        if (inChunk + 2 >= kChunk || inChunk <= 1 || i % 97 == 0) {
            const TreeNode* peeked = s.lexer->peekSignificantToken();
            // Works out what the peek should return: the first token from i on that is not a
            // comment. The YYEOI at the end of the list stops the search.
            std::size_t j = i;
            while (expected[j]->kind == TKIND::COMMENT) ++j;
            ASSERT_EQ(describeTokenNode(peeked), describeTokenNode(expected[j])) << "peek at " << i;
        }
        const TreeNode* n = s.lexer->nextToken(kind);
        ASSERT_EQ(describeTokenNode(n), describeTokenNode(expected[i])) << "token " << i;
        // By now two tokens of the second chunk have been read, so the first chunk has to be gone.
        if (i == kChunk + 1) {
            EXPECT_EQ(s.lexer->tokenChunks[0], nullptr);
        }
    }
    const TreeNode* end = s.lexer->nextToken(kind);
    EXPECT_EQ(end->kind, TKIND::YYEOI);
    EXPECT_EQ(s.lexer->nextToken(kind), end);
    EXPECT_EQ(s.lexer->peekSignificantToken(), end);
}

TEST(Lexer, TrimTrailingNewlines) {
    const std::u16string t = u"%{ x\r\n\n";
    ca::utils::StringReference v(t);
    // The result is the length left over, and the view itself is shortened too. Line feeds and
    // carriage returns are removed in any mix: three go here, and "%{ x" remains. A view made up
    // of nothing else ends up empty.
    EXPECT_EQ(ca::core::Lexer::trimTrailingNewlines(v), 4u);
    EXPECT_EQ(v.str(), u"%{ x");
    ca::utils::StringReference empty(u"\n\r");
    EXPECT_EQ(ca::core::Lexer::trimTrailingNewlines(empty), 0u);
    EXPECT_EQ(empty.size(), 0u);
}

TEST(Lexer, DumpTokens) {
    Scanned s(u"x = 'a';\n  hold on");
    ca::core::WideStream out;
    s.lexer->dumpTokens(out);
    const std::string text = ca::text::toUtf8(out.str());
    std::istringstream lines(text);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // One line per token, the zero-length EOL and YYEOI included. A raw newline printed for an EOL
    // would add lines and break this count.
    ASSERT_EQ(got.size(), 9u) << text;
    EXPECT_EQ(got[0], "  1/ 1(1): " + ca::text::toUtf8(ca::core::nodeKindDisplayText(TKIND::ID)) + ":  x");
    EXPECT_EQ(got[2], "  1/ 5(3): " + ca::text::toUtf8(ca::core::nodeKindDisplayText(TKIND::CHARVECTOR)) + ":  'a'");
    EXPECT_EQ(got[5], "  2/ 3(4): " + ca::text::toUtf8(ca::core::nodeKindDisplayText(TKIND::ID)) + ":  hold");
    EXPECT_EQ(got[6], "  2/ 8(2): " + ca::text::toUtf8(ca::core::nodeKindDisplayText(TKIND::DUAL)) + ":  on");
}

TEST(Lexer, Pragmas) {
    Scanned s(u"a = 1; %#ok<NASGU,*X,!Y>\nb = f(1, ...\n      2); %#ok\n%#nolint");
    const auto& records = s.pragmas.getLinePragmas();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, u"NASGU");
    EXPECT_EQ(records[0].lineStart, 1u);
    EXPECT_EQ(records[0].pragmaStart, s.at(u"%#ok"));
    // The end is inclusive and covers the four units of %#ok, not the list in angle brackets.
    EXPECT_EQ(records[0].pragmaEnd, s.at(u"%#ok") + 3);
    EXPECT_EQ(records[1].id, u"");
    EXPECT_EQ(records[1].lineStart, s.at(u"b = "));  // the first line of the continued statement
    EXPECT_EQ(s.pragmas.getFileWideIds(), std::vector<std::u16string>{u"X"});
    ASSERT_EQ(s.pragmas.getRequestedMessages().size(), 1u);
    EXPECT_TRUE(s.lexer->suppressAllMessages);
    EXPECT_TRUE(s.pragmas.suppressAllMessages());
    EXPECT_FALSE(s.lexer->codeGenerationPragma);

    // The line of a pragma starts after the last line end that made a
    // token: LF, CR, CRLF, a line inside brackets, a block comment.
    const char16_t* const lines[] = {u"a\nx = 1; %#ok\n", u"a\rx = 1; %#ok\n", u"a\r\nx = 1; %#ok\n",
                                     u"[a\n1]; %#ok", u"%{\r\nc\r\n%}\r\nx = 1; %#ok"};
    for (const char16_t* text : lines) {
        Scanned line(text);
        const auto& found = line.pragmas.getLinePragmas();
        ASSERT_EQ(found.size(), 1u) << ca::text::toUtf8(text);
        const std::u16string_view source(text);
        // The index found is 0-based. Adding 1 gives the first unit of the line and another 1
        // makes it 1-based: in the first text the newline is at 1 and the line starts at 3. For
        // CRLF the search finds the LF.
        const std::size_t last = source.find_last_of(u"\r\n", source.find(u"%#ok"));
        EXPECT_EQ(found[0].lineStart, last + 2) << ca::text::toUtf8(text);
    }

    Scanned codegen(u"function f %#codegen\nend");
    EXPECT_TRUE(codegen.lexer->codeGenerationPragma);
    EXPECT_TRUE(codegen.lexer->diagnostics.empty());
    Scanned old(u"x = 1; %#ohr\n");
    EXPECT_TRUE(old.lexer->codeGenerationPragma);
    EXPECT_EQ(old.diagnostics(), "5@10-12");
    // A diagnostic alone does not mean a tree error: this record leaves hasTreeError false,
    // whereas the invalid character below sets it.
    EXPECT_FALSE(old.lexer->hasTreeError());
    Scanned bad(u"x = $;\n");
    EXPECT_TRUE(bad.lexer->hasTreeError());
}

TEST(Lexer, ResetAndRescan) {
    Scanned s(u"x = a..b; %#ok\n%#nolint\n%#codegen");
    // The constructor has already scanned once, so the call below is the second scan.
    EXPECT_EQ(s.lexer->diagnostics.size(), 1u);
    s.scan();
    EXPECT_EQ(s.lexer->diagnostics.size(), 1u);  // the second scan replaces the records
    EXPECT_EQ(s.pragmas.getLinePragmas().size(), 2u);  // the store keeps both scans' records
    s.lexer->reset();
    EXPECT_EQ(s.lexer->getTokenCount(), 0u);
    EXPECT_TRUE(s.lexer->diagnostics.empty());
    EXPECT_FALSE(s.lexer->suppressAllMessages);
    EXPECT_FALSE(s.lexer->codeGenerationPragma);
    EXPECT_EQ(s.lexer->text, nullptr);
}

TEST(Lexer, CorpusScansWithoutDiagnostics) {
    const std::filesystem::path dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".m") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        Scanned s(ca::text::decodeSourceBytes(ss.str()));
        EXPECT_FALSE(s.abandoned) << entry.path();
        // Comparing the string instead of testing for emptiness shows the codes and ranges when a
        // file fails.
        EXPECT_EQ(s.diagnostics(), "") << entry.path();
        EXPECT_EQ(s.nodes().back()->kind, TKIND::YYEOI);
        ++files;
    }
    // Fails when no .m file was found, since the loop would then have checked nothing.
    EXPECT_GT(files, 0);
}

}  // namespace
