// The classdef checks on class trees of shapes the parser does not make.
#include <gtest/gtest.h>

#include "core/Accessors.hpp"
#include "driver/EngineTestSupport.hpp"
#include "lint/ClassdefChecks.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::utils::FatalInternalException;

// Runs the two classdef checks directly on a tree that was parsed normally and then altered in
// place. The set-up lints a small class and keeps pointers to its class node and its two blocks;
// the tests change node kinds or remove the name and call the checks with a context of the same
// engine. All steps of a test share one tree, so a change has to be undone before the next step
// relies on a sound tree.
class ClassdefShapeTest : public ::testing::Test, public vlint_test::EngineFixture {
protected:
    void SetUp() override {
        // The method assigns to a property of its object and returns nothing, which is what earns
        // the class its MCVM message.
        lint(u"classdef K\nproperties\np = 1;\nend\nmethods\nfunction m(obj)\nobj.p = 2;\nend\nend\nend\n");
        classdef = engine.getTreeRoot();
        ASSERT_TRUE(classdef->is(TKIND::CLASSDEF));
        properties = ca::core::classdef::getBody(classdef);
        ASSERT_TRUE(properties->is(TKIND::PROPERTIES));
        // The blocks are siblings in source order, so the methods block follows the properties
        // block.
        methods = properties->next;
        ASSERT_TRUE(methods->is(TKIND::METHODS));
        // Drops what the set-up run reported, so that a test starts with an empty message store.
        engine.getMSG_OUT().reset_messages();
    }

    // Both classdef checks, each expected to throw or not.
    void expectBothThrow(char const* what) {
        auto context = engine.getStageContext();
        EXPECT_THROW(ca::lint::checkValueClassMethods(context, classdef), FatalInternalException) << what;
        EXPECT_THROW(ca::lint::lintClassdef(context, classdef), FatalInternalException) << what;
    }

    // These point into the engine's tree and do not own their nodes.
    TreeNode* classdef = nullptr;
    TreeNode* properties = nullptr;
    TreeNode* methods = nullptr;
};

TEST_F(ClassdefShapeTest, UnexpectedBlocksAndMembersThrow) {
    methods->setKind(TKIND::IF);
    expectBothThrow("a block that is no class block");
    // Restored so that the next throw can come only from the next altered node.
    methods->setKind(TKIND::METHODS);

    TreeNode* method = methods->getRight();
    ASSERT_TRUE(method->is(TKIND::FUNCTION));
    method->setKind(TKIND::EXPR);
    expectBothThrow("a methods member that is no method");
    method->setKind(TKIND::FUNCTION);

    // A property that is no assignment: only the classdef walk looks.
    TreeNode* property = properties->getRight();
    ASSERT_TRUE(property->is(TKIND::EQUALS));
    property->setKind(TKIND::PLUS);
    auto context = engine.getStageContext();
    // Passes although the property is malformed, because this check does not examine the kind of a
    // property.
    EXPECT_NO_THROW(ca::lint::checkValueClassMethods(context, classdef));
    EXPECT_THROW(ca::lint::lintClassdef(context, classdef), FatalInternalException);
    property->setKind(TKIND::EQUALS);

    // The tree is whole again; now a methods block is passed where the class node belongs, and
    // both checks refuse it.
    EXPECT_THROW(ca::lint::lintClassdef(context, methods), FatalInternalException);
    EXPECT_THROW(ca::lint::checkValueClassMethods(context, methods), FatalInternalException);
}

TEST_F(ClassdefShapeTest, AClassWithoutNameIsSkipped) {
    auto context = engine.getStageContext();
    // The checks report MCVM for the class as parsed.
    ca::lint::checkValueClassMethods(context, classdef);
    ca::lint::lintClassdef(context, classdef);
    EXPECT_TRUE(has(u"MCVM"));
    // The walk must not leave the class set as current once it has returned.
    EXPECT_EQ(context.work.currentClassdef, nullptr);

    engine.getMSG_OUT().reset_messages();
    io.reset();
    // The name hangs on the right of the class node's left child; the null node takes its place.
    classdef->getLeft()->setRight(ca::core::nullNode());
    methods->setKind(TKIND::IF);  // not even looked at
    // The same IF block makes both checks throw in the test above, so silence here shows that they
    // return before reaching the body.
    EXPECT_NO_THROW(ca::lint::checkValueClassMethods(context, classdef));
    EXPECT_NO_THROW(ca::lint::lintClassdef(context, classdef));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(context.work.currentClassdef, nullptr);
}

}  // namespace
