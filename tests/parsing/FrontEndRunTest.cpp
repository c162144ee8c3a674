/*
 * Runs source texts through option words, parsing, the diagnostic passes and the printer, and
 * compares the printed lines exactly. Most tests use `run()`, which does all of this in one call.
 * Tests that supply definition records call `parse()`, add the records, then call `finish()` and
 * `lines()`, because the definition pass reads them only in `finish()` after a successful parse.
 * Columns count from 1 and ranges include their last column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEndRunSupport.hpp"

namespace {

using frontend::FrontEndRun;
using frontend::u16;

using Lines = std::vector<std::string>;

// One run: source, option words and the full list of printed lines. An empty list means that
// nothing may be printed.
struct Case {
    const char* source;
    std::vector<std::u16string> words;
    Lines expected;
};

void expectRuns(const std::vector<Case>& cases) {
    // One object serves all the cases, so they also check that a run leaves no messages or
    // settings behind for the next; `prepare()` resets the messages, the dictionary and the print
    // options.
    FrontEndRun r;
    for (const Case& c : cases) EXPECT_EQ(r.run(u16(c.source), c.words), c.expected) << c.source;
}

// Each source holds one problem and must print exactly one line, so a follow-up error from
// recovery would fail the case. In `x = [1 2; 3];` the second row has one element against two, and
// the message sits on that row's first element, column 11.
TEST(FrontEndRun, SyntaxProblemsPrintTheirMessages) {
    const std::vector<std::u16string> id{u"-id"};
    expectRuns({
        {"x = f(a, b\ny = 1;\n", id, {"L 1 (C 6): EOLPAR: '(' has no matching ')' before the end of the line."}},
        // Without a line end at the end of the file.
        {"x = f(a, b", id, {"L 1 (C 6): EOLPAR: '(' has no matching ')' before the end of the line."}},
        {"try\n  x = 1;\nend\n", id, {"L 1 (C 1-3): TRYNC: This try block has no catch; errors inside it are ignored."}},
        {"for (i = 1:3)\n  x = i;\nend\n", id,
         {"L 1 (C 5): NO4LP: The parentheses around the range of this for loop are not needed."}},
        {"x = [1,,2];\n", id, {"L 1 (C 8): TWOCM: Two commas in a row; remove one."}},
        {"x = [1 2; 3];\n", id, {"L 1 (C 11): ROWLN: The rows of this matrix have different lengths."}},
        {"x = [1 2\n 3];\n", id, {"L 2 (C 2): ROWLN: The rows of this matrix have different lengths."}},
        {"y = a ^ -b ^ c;\n", id,
         {"L 1 (C 7-9): UNRPWR: A unary operator before a power applies after the power; add parentheses to make "
          "the order clear."}},
        {"function a.b()\nend\n", id, {"L 1 (C 10-12): FNDOT: A dotted function name is allowed only in a class definition."}},
        {"[a; b] = f();\n", id,
         {"L 1 (C 5): LHROW: The outputs of a multiple assignment must form a single row in brackets."}},
        {"[] = f();\n", id,
         {"L 1 (C 1): NOLHS: An empty [] cannot be the target of an assignment."}},
        {"x = 1 +", id, {"L 1 (C 7): SYNER: Unexpected <EOL>; this is not valid syntax."}},
        {"if x\n else\nelse\nend\n", id, {"L 3 (C 1-4): SYNER: Unexpected 'ELSE'; this is not valid syntax."}},
        {"if x\n y = [1 2\nend", id,
         {"L 2 (C 6): NOPAR2: '[' has no matching ']'; 'END' was found instead, on line 3."}},
        {"a = b(1)(2);\n", id, {"L 1 (C 9): SBTMP: An index cannot follow a call directly, nor braces a superclass reference; assign the result to a variable first."}},
    });
}

// The message is off by default, so the first run prints nothing. In the second, the text after
// `-CFG:` goes to the settings reader, where `1CTCH` switches it on.
TEST(FrontEndRun, CatchWithoutIdentifierIsReportedWhenSwitchedOn) {
    const char* source = "try\n  x = 1;\ncatch\n  y = 2;\nend\n";
    expectRuns({
        {source, {u"-id"}, {}},
        {source,
         {u"-id", u"-CFG:1CTCH"},
         {"L 3 (C 1-5): CTCH: A catch without an identifier hides the error; name the caught error."}},
    });
}

// A change line gives start, end and replacement, with the end included. An end one before the
// start is a pure insertion: `C 7` to `C 6` with `.` turns `a..b` into `a...b`. The classdef fix
// needs two changes: insert ` C` at column 20, and delete columns 10 to 11. One message can carry
// several fixes, as BADOT does with three alternatives.
TEST(FrontEndRun, FixLinesFollowTheirMessage) {
    expectRuns({
        {"x = 1;;\n",
         {u"-id", u"-fix"},
         {"L 1 (C 7): NOSEMI: This semicolon is not needed here; remove it.  (CAN FIX)",
          "----FIX MESSAGE<NOSEMf>  <Remove the semicolon.>", "----CHANGE MESSAGE L 1 (C 7);  L 1 (C 7):   <>"}},
        // Without "-fix" only the message line is printed.
        {"x = 1;;\n", {u"-id"}, {"L 1 (C 7): NOSEMI: This semicolon is not needed here; remove it."}},
        {"x = a != b;\n",
         {u"-id", u"-fix"},
         {"L 1 (C 7-8): BADNE: Write not-equal as ~= instead of !=.  (CAN FIX)",
          "----FIX MESSAGE<BADNEf>  <Replace != by ~=.>", "----CHANGE MESSAGE L 1 (C 7);  L 1 (C 7):   <~>"}},
        {"classdef C (Sealed)\nend\n",
         {u"-id", u"-fix"},
         {"L 1 (C 10-19): CLSAT: Class attributes belong right after classdef, before the class name.  (CAN FIX)",
          "----FIX MESSAGE<CLSATf>  <Move the class attributes right after classdef.>",
          "----CHANGE MESSAGE L 1 (C 20);  L 1 (C 19):   < C>", "----CHANGE MESSAGE L 1 (C 10);  L 1 (C 11):   <>"}},
        {"x = a..b;\n",
         {u"-id", u"-fix"},
         {"L 1 (C 6-7): BADOT: Two dots are not an operator; use one dot or three.  (CAN FIX)",
          "----FIX MESSAGE<BADOTf>  <Add a third dot.>", "----CHANGE MESSAGE L 1 (C 7);  L 1 (C 6):   <.>",
          "----FIX MESSAGE<BADOTg>  <Remove the second dot.>", "----CHANGE MESSAGE L 1 (C 7);  L 1 (C 7):   < >",
          "----FIX MESSAGE<BADOTh>  <Remove both dots.>", "----CHANGE MESSAGE L 1 (C 6);  L 1 (C 7):   < >"}},
    });
}

// Applies each fix to the original source through `applyFix()`. Every row expects a single result,
// so its source must yield exactly one fix in total. For `x = a != b;` the change replaces column
// 7 alone, turning `!` into `~` and keeping the `=`. Removing an unused suppression leaves the
// space before it, hence the trailing blank in the last row.
TEST(FrontEndRun, EveryFixOfARunGivesTheExpectedText) {
    struct Row {
        const char* source;
        const char* fixed;
    };
    const Row rows[] = {
        {"x = 1;;\n", "x = 1;\n"},
        {"x = a != b;\n", "x = a ~= b;\n"},
        {"x = [1,,2];\n", "x = [1,2];\n"},
        {"classdef C (Sealed)\nend\n", "classdef (Sealed) C\nend\n"},
        {"f(\"name\"=1)\n", "f(name=1)\n"},
        {"x = 1; %#ohr\n", "x = 1; %#codegen\n"},
        {"x = 1; %#ok<TWOCM>\n", "x = 1; \n"},
    };
    for (const Row& row : rows) {
        FrontEndRun r;
        // The returned lines are not needed, but the call is: `run()` ends in `lines()`, which
        // dumps the messages before they are read from `io` below.
        r.run(u16(row.source), {u"-fix"});
        std::vector<std::string> results;
        for (const auto& m : r.io.getMessages())
            for (const auto& f : m.getFixes()) results.push_back(ca::text::toUtf8(r.applyFix(f)));
        EXPECT_EQ(results, std::vector<std::string>{row.fixed}) << row.source;
    }
}

// The first parse leaves the `if` open and asks for a second one by indentation. That one is kept
// only if it succeeds, has no block structure error and counts no more errors than the first. The
// flag is checked right after the first run of a new object, since `parseStage()` only ever sets
// it to true.
TEST(FrontEndRun, BlockLeftOpenAtTheEndKeepsTheSecondParse) {
    FrontEndRun r;
    const Lines lines = r.run(u"if x\n  y = 1;\n", {u"-id"});
    EXPECT_TRUE(r.secondParseKept);
    EXPECT_EQ(lines, Lines{"L 1 (C 1-2): ENDCT2: 'IF' has no matching end; by its indentation the block ends after line 2."});
    // A function left open after a closed one.
    EXPECT_EQ(r.run(u"function f\n x = 1;\nend\nfunction g\n", {u"-id"}),
              Lines{"L 4 (C 1-8): ENDCT: 'FUNCTION' is not closed by an end before the end of the file."});
}

// A suppression that silences something leaves no output, while an unused one is itself reported,
// with a different message when its ID is unknown. Under `-notok` suppressions have no effect, so
// TWOCM prints again.
TEST(FrontEndRun, PragmasSuppressAndUnusedOnesAreReported) {
    const std::vector<std::u16string> id{u"-id"};
    expectRuns({
        {"x = [1,,2]; %#ok<TWOCM>\n", id, {}},
        {"x = [1,,2]; %#ok<TWOCM>\n", {u"-id", u"-notok"},
         {"L 1 (C 8): TWOCM: Two commas in a row; remove one."}},
        {"x = [1,,2]; %#ok\n", id, {}},
        {"x = 1; %#ok<TWOCM>\n", id, {"L 1 (C 8-18): MSNU: This suppression silenced no message here; remove it."}},
        {"x = 1; %#ok<NOSUCHID>\n", id,
         {"L 1 (C 8-21): MSNE: This suppression names no message ID (a secondary suppression ID does not count) and silenced nothing here."}},
        // Recovery threw block structure away: unused pragmas are not reported.
        {"x = 1; %#ok<TWOCM>\nfunction\n", id, {"L 2 (C 8): SYNER: Unexpected <EOL>; this is not valid syntax."}},
    });
}

// `failRun()` turns fixes off before reporting, so BADNE prints without its fix mark or fix lines
// despite `-fix`. It also marks the parse as discarded, which keeps the unused `%#ok<TWOCM>` from
// being reported. `finish()` then does nothing, so no message appears twice.
TEST(FrontEndRun, FailedParseReportsItsDiagnosticsWithoutFixes) {
    FrontEndRun r;
    const Lines lines = r.run(u"x = a != b; %#ok<TWOCM>\nclassdef C < \n", {u"-id", u"-fix"});
    EXPECT_FALSE(r.parsed);
    EXPECT_EQ(lines, (Lines{"L 1 (C 7-8): BADNE: Write not-equal as ~= instead of !=.",
                            "L 2 (C 12): SYNER: Unexpected <EOL>; this is not valid syntax."}));
}

TEST(FrontEndRun, InternalFailureInAPassBecomesQuitAndKeepsEarlierMessages) {
    FrontEndRun r;
    r.parse(u"\nx = [1,,2];\ny = 1;\n", {u"-id"});
    // A local node is enough because `finish()` runs while it is still in scope. It has no line
    // map, so the definition pass throws when it handles the record.
    ca::core::TreeNode unmapped;
    unmapped.kind = TKIND::ID;
    unmapped.position = ca::core::NodePosition(1, nullptr);
    ca::core::TreeNode* later = r.pool.newNode(TKIND::ID, 0, 14, 1);
    r.definitionRecords.push_back({{&unmapped, later}, 8});
    r.finish();
    EXPECT_EQ(r.lines(), (Lines{"L 2 (C 1): QUIT: The analysis stopped because of an internal error.",
                                "L 2 (C 8): TWOCM: Two commas in a row; remove one."}));
}

TEST(FrontEndRun, DefinitionRecordsPrintAfterTheSyntaxPass) {
    FrontEndRun r;
    r.parse(u"function f\nend\nfunction f\nend\n", {u"-id"});
    r.definitionRecords.push_back({{r.pool.newNode(TKIND::ID, 0, 10, 1), r.pool.newNode(TKIND::ID, 0, 25, 1)}, 8});
    r.finish();
    EXPECT_EQ(r.lines(), Lines{"L 3 (C 10): REDEF: 'f' is defined again; it was first defined on line 1."});
}

TEST(FrontEndRun, UnknownOptionWordIsAFileLevelMessage) {
    FrontEndRun r;
    const Lines lines = r.run(u"x = 1;\n", {u"-id", u"-nosuchword"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 18), "L 0 (C 0): BDOPT: ");
}

}  // namespace
