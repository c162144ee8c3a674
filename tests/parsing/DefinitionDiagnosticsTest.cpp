#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEndRunSupport.hpp"
#include "nameresolution/DefinitionDiagnostics.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::core::DefinitionDiagnostic;
using ca::core::TreeNode;
using frontend::FrontEndRun;
using frontend::u16;

// Records as the name linker would leave them, over identifiers of a parsed
// source.
struct Linked {
    FrontEndRun run;
    std::vector<DefinitionDiagnostic> records;

    explicit Linked(const char* source) {
        run.parse(u16(source), {u"-id"});
        run.out.reset_messages();
    }
    // The identifier at the n-th (from 0) occurrence of the name.
    TreeNode* id(const char* name, int n = 0) {
        std::size_t p = 0;
        for (int i = 0; i <= n; ++i) p = run.code.sourceText.find(u16(name), i == 0 ? 0 : p + 1);
        return run.pool.newNode(TKIND::ID, 0, static_cast<std::uint32_t>(p + 1),
                                static_cast<std::uint32_t>(std::string(name).size()));
    }
    Linked& add(std::uint32_t code, std::vector<TreeNode*> nodes) {
        records.push_back(DefinitionDiagnostic{std::move(nodes), code});
        return *this;
    }
    std::vector<std::string> report() {
        ca::core::reportDefinitionDiagnostics(records, run.out, run.dictionary);
        return run.lines();
    }
};

TEST(DefinitionDiagnostics, EachCodeGivesItsMessageAtItsNode) {
    struct Row {
        std::uint32_t code;
        const char* expected;
    };
    // MFAMB and SHVAI are off by default; the settings text switches them on.
    const Row rows[] = {
        {0, "L 2 (C 5-7): MFAMB: 'val' is both a function and a variable in this scope."},
        {1, "L 2 (C 5-7): FVNST: Argument blocks cannot be nested or placed here."},
        {3, "L 2 (C 5-7): SHVAI: This variable is shared with a nested function."},
        {4, "L 2 (C 5-7): GPFST: A global or persistent declaration must come before the variable is used."},
        {5, "L 2 (C 5-7): REDEFGI: This name is declared global after it was used."},
        {6, "L 2 (C 5-7): CLTWO: A file can define only one class."},
        {7, "L 2 (C 5-7): REDEFGG: This name is declared global more than once."},
    };
    for (const Row& row : rows) {
        Linked l("x = 1;\ny = val;\n");
        l.run.applyWord(u"-CFG:1MFAMB\n1SHVAI");
        l.add(row.code, {l.id("val")});
        EXPECT_EQ(l.report(), std::vector<std::string>{row.expected}) << row.code;
    }
}

TEST(DefinitionDiagnostics, SharedVariableNamesBothLines) {
    Linked l("v = 1;\nw = 2;\nu = v;\n");
    l.add(2, {l.id("v", 1), l.id("v", 0)});
    EXPECT_EQ(l.report(), std::vector<std::string>{
                              "L 3 (C 5): SHVAU: 'v' is used on line 3 as a variable that is shared with line 1."});
}

TEST(DefinitionDiagnostics, RedefinitionIsReportedAtTheLaterNode) {
    struct Row {
        bool laterFirst;
        const char* expected;
    };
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
    same.add(8, {same.run.pool.newNode(TKIND::ID, 0, 1, 2), same.run.pool.newNode(TKIND::ID, 0, 1, 1)});
    EXPECT_EQ(same.report(),
              std::vector<std::string>{"L 1 (C 1): REDEF: 'a' is defined again; it was first defined on line 1."});
}

TEST(DefinitionDiagnostics, RecordsShortOfNodesAndUnknownCodesAreSkipped) {
    Linked l("a = 1;\nb = a;\n");
    TreeNode* a = l.id("a");
    l.add(9, {a}).add(200, {a});
    l.add(2, {a});  // needs the second occurrence
    l.add(8, {a});  // needs the other definition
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
    unmapped.position = ca::core::NodePosition(1, nullptr);
    l.add(7, {l.id("b")});
    l.add(2, {l.id("a", 1), &unmapped});
    EXPECT_THROW(ca::core::reportDefinitionDiagnostics(l.records, l.run.out, l.run.dictionary),
                 ca::utils::FatalInternalException);
    const auto lines = l.run.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("REDEFGG"), std::string::npos);
}

TEST(DefinitionDiagnostics, ItemMakerFillsTwoHoles) {
    MessageDictionary dictionary;
    auto item = ca::core::makeMessageItem(dictionary, ca::astapi::StringId(u"REDEF"), u"f", u"12");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->holeTexts(), (std::vector<std::u16string>{u"f", u"12"}));
    EXPECT_FALSE(ca::core::makeMessageItem(dictionary, ca::astapi::StringId(u"NOSUCHMESSAGE"), u"", u""));
}

}  // namespace
