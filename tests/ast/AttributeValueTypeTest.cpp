// Attribute value kinds by block kind and name, and for attributes of a
// parsed class.
#include <gtest/gtest.h>

#include "ParsedTree.hpp"
#include "TreeFixture.hpp"
#include "ast/AttributeValueType.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using namespace ca::astapi;
namespace av = ca::core::attributeValue;

namespace {

// The lookup takes the kind as a plain number, so block kinds pass through this cast while the
// test can also hand in bare numbers.
unsigned k(NodeKind kind) { return static_cast<unsigned>(kind); }

TEST(AttributeValueType, LookupByBlockKindAndName) {
    // The pairs matter more than the single rows: one name can change its answer with the block.
    // Sealed is Logical for a class or a methods block but Unknown for a properties block, and
    // Access is Unknown in a class header or an arguments block. A name that the block kind does
    // not take yields Unknown rather than an exception.
    const struct {
        NodeKind block;
        const char16_t* name;
        av::AttributeValue expected;
    } cases[] = {
        {NodeKind::PropertiesBlock, u"SetAccess", av::SetAccess},
        {NodeKind::PropertiesBlock, u"GetAccess", av::Access},
        {NodeKind::PropertiesBlock, u"Access", av::Access},
        {NodeKind::PropertiesBlock, u"Description", av::FreeForm},
        {NodeKind::PropertiesBlock, u"PartialMatchPriority", av::FreeForm},
        {NodeKind::PropertiesBlock, u"Dependent", av::Logical},
        {NodeKind::PropertiesBlock, u"NeverAmbiguous", av::Logical},
        {NodeKind::PropertiesBlock, u"Sealed", av::Unknown},
        {NodeKind::MethodsBlock, u"Sealed", av::Logical},
        {NodeKind::MethodsBlock, u"Access", av::Access},
        {NodeKind::MethodsBlock, u"ExplicitConversion", av::Logical},
        {NodeKind::Classdef, u"Sealed", av::Logical},
        {NodeKind::Classdef, u"Access", av::Unknown},
        {NodeKind::Classdef, u"InferiorClasses", av::ClassList},
        {NodeKind::Classdef, u"AllowedSubclasses", av::ClassList},
        {NodeKind::Classdef, u"Enumeration", av::Logical},
        {NodeKind::Classdef, u"Description", av::FreeForm},
        {NodeKind::MethodsBlock, u"Enumeration", av::Unknown},
        {NodeKind::ArgumentsBlock, u"Input", av::ArgumentKind},
        {NodeKind::ArgumentsBlock, u"Output", av::ArgumentKind},
        {NodeKind::ArgumentsBlock, u"Repeating", av::Logical},
        {NodeKind::ArgumentsBlock, u"Access", av::Unknown},
        {NodeKind::EnumerationBlock, u"Description", av::FreeForm},
        {NodeKind::EnumerationBlock, u"Hidden", av::Logical},
        {NodeKind::EnumerationBlock, u"Visible", av::Unknown},
        {NodeKind::EventsBlock, u"Visible", av::Logical},
        {NodeKind::EventsBlock, u"ListenAccess", av::Access},
        {NodeKind::EventsBlock, u"NotifyAccess", av::Access},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the message has to name the row that
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(lookupAttributeValueType(k(c.block), StringId(c.name)), c.expected)
            << ca::text::toUtf8(c.name) << " in kind " << k(c.block);

    // Names compare exactly.
    for (NodeKind block : {NodeKind::ArgumentsBlock, NodeKind::Classdef, NodeKind::EnumerationBlock,
                           NodeKind::EventsBlock, NodeKind::MethodsBlock, NodeKind::PropertiesBlock}) {
        // For Classdef and MethodsBlock the same word with a capital S gives Logical, so a lookup
        // that ignored case would fail here.
        EXPECT_EQ(lookupAttributeValueType(k(block), StringId(u"sealed")), av::Unknown);
        EXPECT_EQ(lookupAttributeValueType(k(block), StringId(u"")), av::Unknown);
    }
    // Kinds that hold no attributes.
    for (unsigned kind : {0u, 3u, 35u, 57u, 67u, 255u})
        EXPECT_EQ(lookupAttributeValueType(kind, StringId(u"Sealed")), av::Unknown) << kind;
}

TEST(AttributeValueType, AttributesOfAParsedClass) {
    // The properties block comes first in the body and the methods block second, which is what the
    // indexes 0 and 1 below rely on.
    ParsedTree t(
        "classdef (Sealed, Access = private) C\n"
        "properties (SetAccess = immutable, Sealed)\np\nend\n"
        "methods (Static, Access = protected)\nend\n"
        "end\n");
    const auto& cls = static_cast<const Classdef&>(t.member(0));
    // An assertion, since the next lines index both entries and must not run on a shorter list.
    ASSERT_EQ(cls.getAttributes().size(), 2u);
    EXPECT_EQ(getAttributeValueType(cls.getAttributes()[0]), av::Logical);
    // Access has a value here, yet the answer is Unknown because the enclosing node is the class;
    // the same name in the methods block below gives Access.
    EXPECT_EQ(getAttributeValueType(cls.getAttributes()[1]), av::Unknown);
    const auto& props = static_cast<const PropertiesBlock&>(cls.getBody()[0]);
    ASSERT_EQ(props.getAttributes().size(), 2u);
    EXPECT_EQ(getAttributeValueType(props.getAttributes()[0]), av::SetAccess);
    // Written without a value, Sealed is Unknown here because of the properties block around it;
    // the class header has it in the same bare form and gets Logical.
    EXPECT_EQ(getAttributeValueType(props.getAttributes()[1]), av::Unknown);
    const auto& methods = static_cast<const MethodsBlock&>(cls.getBody()[1]);
    ASSERT_EQ(methods.getAttributes().size(), 2u);
    EXPECT_EQ(getAttributeValueType(methods.getAttributes()[0]), av::Logical);
    EXPECT_EQ(getAttributeValueType(methods.getAttributes()[1]), av::Access);
}

TEST(AttributeValueType, AttributeWithoutBlockIsUnknown) {
    TreeFixture t;
    // No parent is ever set on this attribute. Sealed would be Logical in a class or a methods
    // block, so Unknown can only come from the absent block, and the call has to cope with that.
    auto* a = t.f().constructNode<ca::ast::AttributeImpl>(t.id(u"Sealed", 1), true, 1);
    EXPECT_EQ(getAttributeValueType(*a), av::Unknown);
}

}  // namespace
