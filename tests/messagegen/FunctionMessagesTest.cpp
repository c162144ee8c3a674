// The ready-made function-message registrations and the parameter value
// node, through real parsed source; fixes are applied to the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "driver/EngineTestSupport.hpp"
#include "messagegen/FunctionMessages.hpp"
#include "messageids/MessageIds.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"
#include "rulesystem/RuleSystem.hpp"
#include "support/LintRun.hpp"

namespace {

using namespace vlint_test;
using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;
using namespace ca::messagegen;

// The run's messages with the text, for fix application.
LintRun runOf(EngineFixture& f, std::u16string const& text) {
    // The text is stored beside the messages because a fix is applied to the text its positions
    // refer to.
    f.lint(text);
    return LintRun{text, f.messages()};
}

// A fresh engine has the registered rules; these tests add theirs after and
// read only their own IDs.
std::vector<Finding> only(LintRun const& run, std::u16string const& id) {
    // The findings keep the order of the run, so the tests can compare whole vectors, including
    // how many there are.
    std::vector<Finding> out;
    for (auto const& x : run.findings())
        if (x.id == id) out.push_back(x);
    return out;
}

TEST(FunctionMessages, MessageAndFixRenameOnlyTheCalledName) {
    EngineFixture f;
    // The rule has to be registered before the text is linted, as the messages are made during
    // that run.
    addStandaloneFunMessageAndFix(f.engine.getRuleRegistry(), std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_max),
                                  u"min", ca::ids::msg::CRNR(), ca::ids::fix::SMTHCf());
    auto run = runOf(f, u"y = max(1, 2);\nmax 3\n");
    // Columns start at 1 and include the last character: in `y = max(1, 2);` the name takes
    // columns 5 to 7. The command form `max 3` is matched too, and the parentheses and arguments
    // stay outside the range.
    EXPECT_EQ(only(run, u"CRNR"), (std::vector<Finding>{at(u"CRNR", 1, 5, 7), at(u"CRNR", 2, 1, 3)}));
    // One application changes one place: the call on the first line is renamed and the second line
    // keeps its max. The loop below therefore counts the fixes to show that both messages carry
    // one.
    EXPECT_EQ(run.applyFix(u"SMTHCf"), u"y = min(1, 2);\nmax 3\n");
    ASSERT_EQ(run.messages.size() >= 2, true);
    std::size_t withFix = 0;
    for (auto const& m : run.messages)
        if (m.getMessageTag() == u"CRNR") withFix += m.getFixes().size();
    EXPECT_EQ(withFix, 2u);
}

TEST(FunctionMessages, StandaloneAndPackageMessages) {
    EngineFixture f;
    addStandaloneFunMessage(ca::ids::msg::CRNR(), f.engine.getRuleRegistry(), IdKey::K_max);
    // The keys spell the dotted name from left to right, and the message marks its last part: in
    // `b = marrowfen.Options(1);` that is columns 15 to 21. The name is reported with or without a
    // call.
    addPackageFunMessage(ca::ids::msg::CRNRM(), f.engine.getRuleRegistry(), {IdKey::K_marrowfen, IdKey::K_Options});
    auto run = runOf(f, u"a = max(1);\nb = marrowfen.Options(1);\nc = marrowfen.Options;\n");
    EXPECT_EQ(only(run, u"CRNR"), (std::vector<Finding>{at(u"CRNR", 1, 5, 7)}));
    EXPECT_EQ(only(run, u"CRNRM"), (std::vector<Finding>{at(u"CRNRM", 2, 15, 21), at(u"CRNRM", 3, 15, 21)}));
    // The same dotted name on a variable is no package call.
    auto onVariable = runOf(f, u"marrowfen = struct();\nc = marrowfen.Options;\n");
    // The same engine is used for a second run, and no CRNRM of the first one is left in the
    // result.
    EXPECT_TRUE(only(onVariable, u"CRNRM").empty());
}

// Parses a text and finds the first node of a kind whose text is given.
struct Parsed : EngineFixture {
    explicit Parsed(std::u16string const& source) { lint(source); }
    const TreeNode* find(TKIND kind, std::u16string const& text) const {
        std::vector<const TreeNode*> stack{engine.getTreeRoot()};
        while (!stack.empty()) {
            const TreeNode* n = stack.back();
            stack.pop_back();
            // Empty links are null nodes to be asked with isNull, so the walk can push all three
            // links without checking them first.
            if (n->isNull()) continue;
            if (n->getKind() == kind && n->getText().str() == text) return n;
            // The stack returns the last push first, so the left subtree is visited before the
            // right one, and the next statement or argument after both.
            stack.push_back(n->getNext());
            stack.push_back(n->getRight());
            stack.push_back(n->getLeft());
        }
        return nullptr;
    }
};

TEST(FunctionMessages, ParameterValueNode) {
    Parsed p(u"set(h, 'Mode', max(1), 'Size', 4);\no.Size = 5;\no.Mode = min(2);\n");
    const TreeNode* mode = p.find(TKIND::CHARVECTOR, u"'Mode'");
    ASSERT_NE(mode, nullptr);
    // For a quoted option name the value is the argument after it. When that is a call, the node
    // of the called name comes back, while the 4 after 'Size' is returned as it is.
    const TreeNode* value = getParameterValueNode(mode);
    EXPECT_EQ(value->getKind(), TKIND::ID);  // the called name, not the call
    EXPECT_EQ(value->getText().str(), u"max");
    EXPECT_EQ(getParameterValueNode(p.find(TKIND::CHARVECTOR, u"'Size'"))->getText().str(), u"4");

    std::vector<const TreeNode*> dots;
    std::vector<const TreeNode*> stack{p.engine.getTreeRoot()};
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->isNull()) continue;
        if (n->getKind() == TKIND::DOT) dots.push_back(n);
        stack.push_back(n->getNext());
        stack.push_back(n->getRight());
        stack.push_back(n->getLeft());
    }
    // The walk meets the statements in source order, so dots[0] is `o.Size` and dots[1] is
    // `o.Mode`; the count is asserted before they are indexed. For a dot the value is the right
    // side of its assignment.
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(getParameterValueNode(dots[0])->getText().str(), u"5");
    EXPECT_EQ(getParameterValueNode(dots[1])->getText().str(), u"min");
    // A number is neither an option name nor a property, so asking for its value is an internal
    // fault and not an empty result.
    EXPECT_THROW(getParameterValueNode(p.find(TKIND::INT, u"4")), ca::utils::FatalInternalException);
}

TEST(FunctionMessages, ADotOutsideAnAssignmentIsAFault) {
    // Here the dot is an argument of disp and nothing is assigned to it, so there is no value node
    // to return.
    Parsed p(u"disp(o.Size);\n");
    std::vector<const TreeNode*> stack{p.engine.getTreeRoot()};
    const TreeNode* dot = nullptr;
    while (!stack.empty() && dot == nullptr) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->isNull()) continue;
        if (n->getKind() == TKIND::DOT) dot = n;
        stack.push_back(n->getNext());
        stack.push_back(n->getRight());
        stack.push_back(n->getLeft());
    }
    ASSERT_NE(dot, nullptr);
    EXPECT_THROW(getParameterValueNode(dot), ca::utils::FatalInternalException);
}

}  // namespace
