// The hooks' child-field table: its labels and shapes, and its agreement
// with the syntax tree's own child order and pre-order numbering.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ast/TreeFixture.hpp"
#include "devhooks/ChildFields.hpp"
#include "devhooks/KindNames.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/base/Text.hpp"

using namespace ca::devhooks;

namespace {

// Compared as a whole with the labels collected from the table, so a label that is new to the
// table or gone from it has to change here too.
const std::set<std::string> kLabels = {
    "Argument", "Arguments", "ArgumentsBlocks", "Attributes", "Body", "CaseSelections", "Catch", "Class",
    "Command", "Condition", "Else", "ElseIf", "End", "Enumerators", "Events", "ExceptionId", "Expression",
    "Expressions", "Identifier", "Identifiers", "If", "IgnoredInput", "Initialization", "Input",
    "InputArgument", "Inputs", "LeftOperand", "Lhs", "LoopRange", "LoopVariable", "Methods", "Name",
    "NamedClass", "NamedField", "Operand", "Otherwise", "Outputs", "Properties", "Rhs", "RightOperand", "Rows",
    "Size", "Start", "Statement", "Step", "Superclasses", "SwitchExpression", "Try", "Validation", "Validators",
    "Value"};

TEST(ChildFields, LabelsLeavesAndShapes) {
    std::set<std::string> labels;
    std::set<unsigned> leaves;
    // Kinds run from 1 to 66. An empty row marks a kind without children; 0 and 67, just outside
    // the range, give an empty row as well instead of failing.
    for (unsigned kind = 1; kind <= 66; ++kind) {
        if (childFieldsOf(kind).empty()) leaves.insert(kind);
        for (const ChildField& f : childFieldsOf(kind)) labels.insert(f.label);
    }
    EXPECT_EQ(labels, kLabels);
    EXPECT_EQ(kLabels.size(), 51u);
    EXPECT_EQ(leaves, (std::set<unsigned>{2, 7, 10, 16, 19, 20, 21, 26, 27, 33, 37, 39, 48, 58}));
    EXPECT_TRUE(childFieldsOf(0).empty());
    EXPECT_TRUE(childFieldsOf(67).empty());

    // One row written out whole, and the labels that change shape by kind.
    auto row = [](unsigned kind) {
        std::string s;
        // The shape's number picks the mark: 0 gives 1, 1 gives ?, 2 gives * and 3 gives |. The
        // enumerators must therefore keep their order, or the expected rows below stop matching.
        for (const ChildField& f : childFieldsOf(kind))
            s += std::string(f.label) + "/" + "1?*|"[static_cast<int>(f.shape)] + " ";
        return s;
    };
    EXPECT_EQ(row(35), "Identifier/1 Inputs/* Outputs/* ArgumentsBlocks/* Body/* ");
    // Arguments ahead of Attributes is Walk order; Numbering order turns these two round, as
    // PreviousSiblingsRestartAtEveryField shows.
    EXPECT_EQ(row(4), "Arguments/* Attributes/* ");
    EXPECT_EQ(row(15), "Attributes/* Identifier/1 Superclasses/* Body/* ");
    EXPECT_EQ(row(38), "Condition/1 If/* ElseIf/* Else/? ");
    // The bar marks alternatives: an InputArgument carries one of the two, and having neither is
    // an error.
    EXPECT_EQ(row(41), "Input/| IgnoredInput/| ");
    EXPECT_EQ(row(52), "LoopVariable/1 LoopRange/1 Arguments/* Body/* ");
    EXPECT_EQ(row(1), "Inputs/* Body/1 ");
    EXPECT_EQ(row(46), "Lhs/* Rhs/1 ");
    EXPECT_EQ(row(29), "Identifier/1 Initialization/* ");
    EXPECT_EQ(row(3), "InputArgument/1 NamedField/? NamedClass/? Validation/? Initialization/? ");
    EXPECT_EQ(row(14), "Identifier/? ");
    EXPECT_EQ(row(47), "Name/1 Value/1 ");
    EXPECT_EQ(row(65), "Size/* Class/? Validators/* ");
}

// Over every corpus file: in numbering order the table yields exactly the
// syntax tree's children in its own order, and numbering order is the
// pre-order of the indexes.
TEST(ChildFields, NumberingOrderIsTheTreesOwnOrder) {
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus")) {
        if (e.path().extension() != ".m") continue;
        ++files;
        const auto analysis = ca::createAnalysis(ca::text::fromUtf8(e.path().string()));
        // An explicit stack takes the place of recursion. The raw pointers on it stay valid only
        // while analysis lives, so each file gets its own stack within the loop body.
        std::vector<const ca::astapi::Node*> stack{&analysis->getTreeRoot()};
        std::uint64_t next = 1;
        std::vector<LabelledChild> children;
        while (!stack.empty()) {
            const ca::astapi::Node* n = stack.back();
            stack.pop_back();
            // Nodes leave the stack in pre-order, so the first popped must have Index 1, the next
            // 2 and so on; next is advanced once per node.
            EXPECT_EQ(n->Index, next++) << e.path();
            children.clear();
            appendChildren(*n, ChildOrder::Numbering, children);
            const std::vector<const ca::astapi::Node*> own = ca::astapi::getChildren(*n);
            ASSERT_EQ(children.size(), own.size()) << e.path();
            for (std::size_t i = 0; i < own.size(); ++i) {
                EXPECT_EQ(children[i].node, own[i]) << e.path();
                EXPECT_EQ(children[i].node->getParent().get(), n) << e.path();
            }
            // Pushed last to first so that the first child is popped next: for children A and B, B
            // goes in, then A, and A's whole subtree is numbered before B.
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(c->node);
        }
    }
    // Without this, an empty corpus directory would pass.
    EXPECT_GT(files, 0);
}

using namespace ca::ast;
using namespace ca::ast::testing;

TEST(ChildFields, PreviousSiblingsRestartAtEveryField) {
    TreeFixture t;
    // One attribute and two arguments, x and y. The four nulls in each argument are its optional
    // children, which play no part here because only the block's direct children are listed.
    auto* block = t.f().constructNode<ArgumentsBlockImpl>(
        t.list<Attribute>({t.f().constructNode<AttributeImpl>(t.id(u"A", 1), true, 1u)}),
        t.list<Argument>({t.f().constructNode<ArgumentImpl>(t.f().constructNode<InputArgumentImpl>(t.id(u"x", 2), 2u),
                                                             nullptr, nullptr, nullptr, nullptr, 2u),
                          t.f().constructNode<ArgumentImpl>(t.f().constructNode<InputArgumentImpl>(t.id(u"y", 3), 3u),
                                                             nullptr, nullptr, nullptr, nullptr, 3u)}),
        1u);
    std::vector<LabelledChild> walk;
    appendChildren(*block, ChildOrder::Walk, walk);
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_STREQ(walk[0].label, "Arguments");
    EXPECT_EQ(walk[0].previous, nullptr);
    EXPECT_EQ(walk[1].previous, walk[0].node);
    EXPECT_STREQ(walk[2].label, "Attributes");
    EXPECT_EQ(walk[2].previous, nullptr);
    std::vector<LabelledChild> numbering;
    appendChildren(*block, ChildOrder::Numbering, numbering);
    ASSERT_EQ(numbering.size(), 3u);
    EXPECT_EQ(numbering[0].node, walk[2].node);
    EXPECT_EQ(numbering[1].node, walk[0].node);
    // The attribute comes just before x here, but previous looks only within one field, so the
    // first argument still has none.
    EXPECT_EQ(numbering[1].previous, nullptr);
    EXPECT_EQ(numbering[2].previous, walk[0].node);
}

TEST(ChildFields, InputArgumentTakesOneChild) {
    TreeFixture t;
    std::vector<LabelledChild> out;
    appendChildren(*t.f().constructNode<InputArgumentImpl>(t.f().constructNode<IgnoredImpl>(4u), 4u), ChildOrder::Walk,
                   out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0].label, "IgnoredInput");
    out.clear();
    try {
        // The cast picks the constructor taking an Identifier; a bare null would not say which of
        // the two pointer types is meant.
        appendChildren(*t.f().constructNode<InputArgumentImpl>(static_cast<Identifier*>(nullptr), 5u),
                       ChildOrder::Walk, out);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "InputArgument has neither an Identifier nor an Ignored");
    }
    // The error must come before anything is appended. out was cleared above, so an entry could
    // only come from the failed call.
    EXPECT_TRUE(out.empty());
}

}  // namespace
