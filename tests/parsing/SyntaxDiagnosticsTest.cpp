/*
 * Feeds hand-made syntax records to reportSyntaxDiagnostics and compares the printed messages.
 * Each test scans a small source, which supplies the text and the line map, then adds records
 * whose nodes point into it. The pass turns the records into messages in the collector, and the
 * printer renders them with ID and fixes. Expected lists are in order of position, not in the
 * order the records were added. The source need not contain the error a record claims, since the
 * pass is driven by the record's code and nodes.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "ReportFixture.hpp"
#include "core/TreeNode.hpp"
#include "parsing/SyntaxDiagnostics.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::core::SyntaxDiagnostic;
using ca::core::TreeNode;

// A scanned source whose collector receives hand-made syntax records, so each
// rule of the pass can be driven with exactly the nodes it reads.
struct Records : reporttest::Reported {
    // The records hold plain node pointers. Nodes made by token() and inserted() come from the
    // pool of the scanned source, so they live as long as this object.
    std::list<SyntaxDiagnostic> records;
    // Findings of the scanner, which the pass consults before it reports a syntax error. Empty
    // unless a test fills it.
    std::vector<ca::core::LexicalDiagnostic> lexical;

    using reporttest::Reported::Reported;

    // Returns the object so that calls can be chained.
    Records& add(std::uint32_t code, std::vector<TreeNode*> nodes) {
        records.push_back(SyntaxDiagnostic{code, std::move(nodes)});
        return *this;
    }
    // Call once per object: the records are not cleared here, so a second call would run the pass
    // over them again.
    std::vector<std::string> report() {
        ca::core::reportSyntaxDiagnostics(records, lexical, *out, dictionary, scanned.code);
        return lines();
    }
};

TEST(SyntaxDiagnostics, TokenRulePlacesTheMessageByTheKindOfToken) {
    Records r("x = foo  \ny = [a b];\n");
    r.add(43, {r.token(TKIND::ID, r.at("foo"), 3)});
    // The comma the scanner puts between blank-separated elements.
    r.add(15, {r.token(TKIND::COMMA, r.at("b]"), 0)});
    // A line end: the last character before it that is not blank.
    r.add(20, {r.token(TKIND::EOL, r.at("\n"), 1)});
    EXPECT_EQ(r.report(), (std::vector<std::string>{
                              "L 1 (C 5-7): SYNER: Unexpected 'foo'; this is not valid syntax.",
                              "L 1 (C 7): MCPLD: Unexpected <EOL> in this property declaration.",
                              "L 2 (C 7): FVSYN: Unexpected   in this argument declaration.",
                          }));
}

TEST(SyntaxDiagnostics, InsertedTokenIsReportedBeforeItsPlaceNamedByItsKind) {
    // Tokens that recovery inserted take no room; they are reported on the
    // last character before them, or on their own character when only blanks
    // precede them.
    Records r("  f(a b)\n");
    // The RP at column 6 moves back to the a in column 5. The END at column 3 has just blanks
    // before it and stays there, as does the RB at column 1. With no source text of their own, the
    // tokens are named after their kind.
    r.add(43, {r.inserted(TKIND::RP, r.at(" b"))});
    r.add(20, {r.inserted(TKIND::END, r.at("f"))});
    r.add(15, {r.inserted(TKIND::RB, 1)});
    EXPECT_EQ(r.report(), (std::vector<std::string>{
                              "L 1 (C 1): FVSYN: Unexpected ']' in this argument declaration.",
                              "L 1 (C 3): MCPLD: Unexpected 'END' in this property declaration.",
                              "L 1 (C 5): SYNER: Unexpected ')'; this is not valid syntax.",
                          }));
}

TEST(SyntaxDiagnostics, SyntaxErrorOverALexicalRecordIsLeftToTheLexicalPass) {
    struct Row {
        std::uint32_t start, end;
        bool reported;
    };
    // The $ is at position 7. The syntax error is dropped when a lexical record covers exactly 7
    // to 7; ranges that merely overlap it, such as 6-7 or 7-8, do not count.
    const Row rows[] = {{7, 7, false}, {6, 7, true}, {7, 8, true}, {1, 3, true}};
    for (const Row& row : rows) {
        Records r("x = a $ b\n");
        r.lexical.push_back({{row.start, row.end}, 12});
        r.add(43, {r.token(TKIND::ERR, r.at("$"), 1)});
        EXPECT_EQ(r.report().size(), row.reported ? 1u : 0u) << row.start << "-" << row.end;
    }
}

TEST(SyntaxDiagnostics, BracketRuleNamesWhatWasFoundInsteadOfTheClosingBracket) {
    struct Row {
        std::uint32_t code;
        TKIND found;
        const char* foundText;
        const char* expected;
    };
    // The code selects the bracket pair named in the message: all rows pass the same LP node, yet
    // 26 prints { and 32 prints [. The found token selects the ID: end of input, line end, a token
    // on the same line, or one on a later line, whose line number is then added.
    const Row rows[] = {
        {31, TKIND::YYEOI, nullptr, "L 1 (C 6): ENDPAR: '(' has no matching ')' before the end of the file."},
        {26, TKIND::EOL, "\n", "L 1 (C 6): EOLPAR: '{' has no matching '}' before the end of the line."},
        {32, TKIND::SEMI, ";", "L 1 (C 6): NOPAR: '[' has no matching ']'; ';' was found instead."},
        {31, TKIND::ID, "y", "L 1 (C 6): NOPAR2: '(' has no matching ')'; 'y' was found instead, on line 3."},
    };
    for (const Row& row : rows) {
        Records r("x = f(a; \n\ny\n");
        TreeNode* found = row.foundText ? r.token(row.found, r.at(row.foundText), 1)
                                        : r.token(TKIND::YYEOI, static_cast<std::uint32_t>(r.scanned.code.length), 0);
        // Order matters: the found token comes first and the opening bracket second. The message
        // is placed on the bracket, column 6.
        r.add(row.code, {found, r.token(TKIND::LP, r.at("("), 1)});
        EXPECT_EQ(r.report(), std::vector<std::string>{row.expected}) << row.code;
    }
}

TEST(SyntaxDiagnostics, HolesOfTheBlockMessagesComeFromNodeTextsAndLines) {
    Records r("while x\n  y = 1;\nfunction g\nz = a +;\n");
    TreeNode* loop = r.token(TKIND::WHILE, 1, 5);
    TreeNode* function = r.token(TKIND::FUNCTION, r.at("function"), 8);
    r.add(27, {loop});
    r.add(29, {loop, r.token(TKIND::EOL, r.at("\n", 1), 1)});
    r.add(30, {loop, function});
    r.add(1, {loop, function});
    r.add(24, {r.token(TKIND::PLUS, r.at("+"), 1)});
    // Four messages share one place and come out by ID, so ALIGN precedes ENDCT although its
    // record was added later.
    EXPECT_EQ(r.report(), (std::vector<std::string>{
                              "L 1 (C 1-5): ALIGN: The end on line 3 is not aligned with the start of its block.",
                              "L 1 (C 1-5): ENDCT: 'WHILE' is not closed by an end before the end of the file.",
                              "L 1 (C 1-5): ENDCT2: 'WHILE' has no matching end; by its indentation the block ends after line 2.",
                              "L 1 (C 1-5): ENDCT3: 'WHILE' is not closed before 'FUNCTION' on line 3.",
                              "L 4 (C 7): UNSET: '+' cannot be assigned to; an output must be a variable, a field, an index or ~.",
                          }));
}

TEST(SyntaxDiagnostics, FileLevelCodesGoToTheFirstCharacterThatIsNoLineEnd) {
    for (std::uint32_t code : {13u, 45u, 49u}) {
        Records r("\n\r\n  x = 1;\n");
        r.add(code, {ca::core::nullNode()});
        const auto lines = r.report();
        ASSERT_EQ(lines.size(), 1u) << code;
        EXPECT_EQ(lines[0].substr(0, 11), "L 3 (C 1): ") << code;
    }
}

// The search goes back from the end over both line ends and the two blanks to the + in column 8.
TEST(SyntaxDiagnostics, EndOfFileInAStatementGoesToItsLastCharacter) {
    Records r("x = (1 +  \n\n");
    r.add(12, {r.token(TKIND::YYEOI, static_cast<std::uint32_t>(r.scanned.code.length), 0)});
    EXPECT_EQ(r.report(), std::vector<std::string>{"L 1 (C 8): EOFMI: The file ends in the middle of a statement."});
}

TEST(SyntaxDiagnostics, UnknownCodesAndShortRecordsAreSkipped) {
    Records r("x = [1,,2];\n");
    // Column 8 is the second of the two commas, the one the fix removes.
    TreeNode* comma = r.token(TKIND::COMMA, r.at(",,") + 1, 1);
    r.add(51, {comma}).add(1000, {comma});
    r.add(31, {comma});  // the bracket rule needs the opening bracket too
    r.add(16, {comma});  // the move rule needs the bracketed part
    // An empty node list must be skipped before a first node is read.
    r.add(0, {});
    // The one record here with a known code and enough nodes. Its fix replaces column 8 with empty
    // text, which deletes the comma.
    r.add(47, {comma});
    EXPECT_EQ(r.report(), (std::vector<std::string>{
                              "L 1 (C 8): TWOCM: Two commas in a row; remove one.  (CAN FIX)",
                              "----FIX MESSAGE<TWOCMf>  <Remove the extra comma.>",
                              "----CHANGE MESSAGE L 1 (C 8);  L 1 (C 8):   <>",
                          }));
}

TEST(SyntaxDiagnostics, NodeWithoutLineMapWhereALineIsNeededThrowsAndKeepsEarlierMessages) {
    Records r("if x\n  y = 1;\n");
    TreeNode unmapped;
    unmapped.kind = TKIND::EOL;
    // A position without a line map. The node is a local object, not from the pool, and must
    // outlive the pass.
    unmapped.position = ca::core::NodePosition(6, nullptr);
    TreeNode* head = r.token(TKIND::IF, 1, 2);
    // Records are handled in order, so this message is already in the collector when the next
    // record needs the line of the unmapped node and throws.
    r.add(46, {head});
    r.add(29, {head, &unmapped});
    EXPECT_THROW(ca::core::reportSyntaxDiagnostics(r.records, r.lexical, *r.out, r.dictionary, r.scanned.code),
                 ca::utils::FatalInternalException);
    // Uses lines() rather than report(), which would run the pass again and throw once more.
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("TRYNC"), std::string::npos);
}

}  // namespace
