/*
 * Feeds hand-made definition records to `reportDefinitionDiagnostics()` and compares the printed
 * lines word for word. A `Linked` object scans a source, `id()` picks identifiers out of it,
 * `add()` queues records over them, and `report()` runs the pass and returns the lines. Records
 * pile up in the object, so table-driven tests make a new one for each row. The last test calls
 * the message item maker directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixture.hpp"
#include "nameresolution/DefinitionDiagnostics.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::core::DefinitionDiagnostic;
using ca::core::TreeNode;

// Records as the name linker would leave them, over identifiers of a scanned
// source.
struct Linked : reporttest::Reported {
    std::vector<DefinitionDiagnostic> records;

    using reporttest::Reported::Reported;

    // The identifier at the n-th (from 0) occurrence of the name.
    TreeNode* id(const char* name, int n = 0) {
        // Position and length together select the identifier: `at()` locates the occurrence and
        // the length is that of the name.
        return token(TKIND::ID, at(name, n), static_cast<std::uint32_t>(std::string(name).size()));
    }
    // Returns the object itself so that calls can be chained; records keep the order in which they
    // were added.
    Linked& add(std::uint32_t code, std::vector<TreeNode*> nodes) {
        records.push_back(DefinitionDiagnostic{std::move(nodes), code});
        return *this;
    }
    // Passes the whole of `records` on each call, so add everything first and call it once per
    // object.
    std::vector<std::string> report() {
        ca::core::reportDefinitionDiagnostics(records, *out, dictionary);
        return lines();
    }
};

// Codes 2 and 8 are absent because they need a second node; tests below cover them. In `y = val;`
// the name fills columns 5 to 7, hence the same place in every row.
TEST(DefinitionDiagnostics, EachCodeGivesItsMessageAtItsNode) {
    struct Row {
        std::uint32_t code;
        const char* expected;
    };
    // MFAMB and SHVAI are off by default; the settings text switches them on.
    const Row rows[] = {
        {0, "L 2 (C 5-7): MFAMB: 'val' is used but never assigned here, so it could be a function or a variable."},
        {1, "L 2 (C 5-7): FVNST: A nested function cannot have an arguments block."},
        {3, "L 2 (C 5-7): SHVAI: This name is a variable shared with a nested function that assigns it."},
        {4, "L 2 (C 5-7): GPFST: A global or persistent declaration must come before the variable is used."},
        {5, "L 2 (C 5-7): REDEFGI: An input or output cannot also be declared global."},
        {6, "L 2 (C 5-7): CLTWO: This file cannot hold this class definition: a file defines at most one class, and a function file none."},
        {7, "L 2 (C 5-7): REDEFGG: This name is declared global more than once."},
    };
    for (const Row& row : rows) {
        Linked l("x = 1;\ny = val;\n");
        // One setting per line: the leading 1 switches the message on.
        l.configure(u"1MFAMB\n1SHVAI");
        l.add(row.code, {l.id("val")});
        EXPECT_EQ(l.report(), std::vector<std::string>{row.expected}) << row.code;
    }
}

// Off by default, the ambiguous-name reports are dropped among the others,
// which keep their places; switched on, each gives its own message.
TEST(DefinitionDiagnostics, DisabledAmbiguousNamesAreDroppedAmongOthers) {
    for (bool const enabled : {false, true}) {
        Linked l("f = 1;\ny = val + f + w;\n");
        if (enabled) l.configure(u"1MFAMB");
        l.add(0, {l.id("val")}).add(4, {l.id("f", 1)}).add(0, {l.id("w")}).add(0, {l.id("f")});
        std::vector<std::string> expected{
            "L 2 (C 11): GPFST: A global or persistent declaration must come before the variable is used."};
        // `expected[0]` is copied into the initializer list before the assignment replaces the
        // vector, so the GPFST line can be reused here.
        if (enabled)
            expected = {
                "L 1 (C 1): MFAMB: 'f' is used but never assigned here, so it could be a function or a variable.",
                "L 2 (C 5-7): MFAMB: 'val' is used but never assigned here, so it could be a function or a variable.",
                expected[0],
                "L 2 (C 15): MFAMB: 'w' is used but never assigned here, so it could be a function or a variable.",
            };
        EXPECT_EQ(l.report(), expected) << enabled;
    }
}

TEST(DefinitionDiagnostics, SharedVariableNamesBothLines) {
    Linked l("v = 1;\nw = 2;\nu = v;\n");
    l.add(2, {l.id("v", 1), l.id("v", 0)});
    EXPECT_EQ(l.report(), std::vector<std::string>{
                              "L 3 (C 5): SHVAU: 'v' used on line 3 is a variable shared with the nested function that assigns it on line 1."});
}

TEST(DefinitionDiagnostics, RedefinitionIsReportedAtTheLaterNode) {
    struct Row {
        bool laterFirst;
        const char* expected;
    };
    // Both node orders must give the same text: for code 8 the source position decides which
    // definition is the later one, not the place in the record.
    const Row rows[] = {
        {true, "L 3 (C 10-13): REDEF: 'name' is defined again; it was first defined on line 1."},
        {false, "L 3 (C 10-13): REDEF: 'name' is defined again; it was first defined on line 1."},
    };
    for (const Row& row : rows) {
        Linked l("function name\nend\nfunction name\nend\n");
        TreeNode* earlier = l.id("name", 0);
        TreeNode* later = l.id("name", 1);
        l.add(8, row.laterFirst ? std::vector<TreeNode*>{later, earlier} : std::vector<TreeNode*>{earlier, later});
        EXPECT_EQ(l.report(), std::vector<std::string>{row.expected}) << row.laterFirst;
    }
    // Two nodes at one position: node 2 is the later one, node 1 the earlier.
    Linked same("ab = 1;\n");
    // Braced initializers are evaluated left to right, so the call for the one-character node runs
    // second. With equal positions that node counts as the later one, which is why the message
    // names 'a' and not 'ab'.
    same.add(8, {same.token(TKIND::ID, 1, 2), same.token(TKIND::ID, 1, 1)});
    EXPECT_EQ(same.report(),
              std::vector<std::string>{"L 1 (C 1): REDEF: 'a' is defined again; it was first defined on line 1."});
}

TEST(DefinitionDiagnostics, RecordsShortOfNodesAndUnknownCodesAreSkipped) {
    Linked l("a = 1;\nb = a;\n");
    TreeNode* a = l.id("a");
    // Codes 9 and 200 have no message. This and the following short or null records must vanish
    // without a trace; only the complete code 4 record added last may print.
    l.add(9, {a}).add(200, {a});
    l.add(2, {a});  // needs the second occurrence
    l.add(8, {a});  // needs the other definition
    // A null node in the second place counts as a missing definition, just like a list with one
    // node.
    l.add(8, {a, ca::core::nullNode()});
    l.add(4, {});
    l.add(6, {ca::core::nullNode()});
    l.add(4, {a});
    EXPECT_EQ(l.report(), std::vector<std::string>{
                              "L 1 (C 1): GPFST: A global or persistent declaration must come before the variable "
                              "is used."});
}

TEST(DefinitionDiagnostics, NodeWithoutLineMapThrowsAndKeepsEarlierMessages) {
    Linked l("a = 1;\nb = a;\n");
    TreeNode unmapped;
    unmapped.kind = TKIND::ID;
    // The position has no line map, so the line number that the code 2 message needs cannot be
    // worked out and the pass throws.
    unmapped.position = ca::core::NodePosition(1, nullptr);
    l.add(7, {l.id("b")});
    l.add(2, {l.id("a", 1), &unmapped});
    // Calls the pass directly instead of through `report()`, because the exception would leave
    // `report()` before it reads the lines. The complete code 7 record comes first, so its message
    // must still be there afterwards.
    EXPECT_THROW(ca::core::reportDefinitionDiagnostics(l.records, *l.out, l.dictionary),
                 ca::utils::FatalInternalException);
    const auto lines = l.lines();
    // An assertion that ends the test, so that `lines[0]` is not read from an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("REDEFGG"), std::string::npos);
}

// The two texts fill the holes in the order given. An ID that the dictionary does not hold yields
// an empty result, not an exception.
TEST(DefinitionDiagnostics, ItemMakerFillsTwoHoles) {
    MessageDictionary dictionary;
    auto item = ca::core::makeMessageItem(dictionary, ca::astapi::StringId(u"REDEF"), u"f", u"12");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->holeTexts(), (std::vector<std::u16string>{u"f", u"12"}));
    EXPECT_FALSE(ca::core::makeMessageItem(dictionary, ca::astapi::StringId(u"NOSUCHMESSAGE"), u"", u""));
}

}  // namespace
