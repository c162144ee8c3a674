/*
 * Checks the accessors that read names, blocks, members and attributes out of a class definition's
 * syntax tree. The fixture pairs one source text with a hand-written tree description;
 * CoreTreeBuilder turns the description into nodes that take their text from the source, then sets
 * parent and back links. The tests walk from the CLASSDEF root to a block and on to its members or
 * attributes, and compare node text or expect the null node where a part is absent. Small extra
 * builders supply trees for the cases that must throw FatalInternalException.
 */
#include <gtest/gtest.h>

#include "core/Accessors.hpp"
#include "core/CoreTreeBuilder.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::core;
using ca::utils::FatalInternalException;
using vlint::test::CoreTreeBuilder;

namespace {
// Every text named in the fixture's tree description has to occur here, because the builder
// searches forward from the previous match, then once more from the start, and throws
// std::invalid_argument if both fail. Keep the two in the same order, or a short text such as r or
// o is found in the wrong word.
constexpr char16_t kClassSource[] =
    u"classdef (Sealed) Shape < Base & mixin.Copyable\n"
    u"  properties % only comments here\n"
    u"  end\n"
    u"  properties (Access = private, Constant, ~Hidden, Abstract = true, Dependent = false, X = ~true, S = 'Private')\n"
    u"    % note\n"
    u"    Width = 1\n"
    u"    @Height\n"
    u"    Depth double\n"
    u"  end\n"
    u"  methods\n"
    u"    function area(o) end\n"
    u"    function r = perimeter(o)\n"
    u"  end\n"
    u"  events Moved end\n"
    u"  enumeration Red (1) Blue end\n"
    u"end\n";
}  // namespace

class ClassAccessors : public ::testing::Test {
protected:
    // The shapes on the right of each ATTR matter to AttributeValues: a bare Constant has the null
    // node there, ~Hidden has IGNORED, and ~true is a NOT over an ID. The method area is a
    // FUNCTION while perimeter is a PROTO, so both kinds of method node stand in one block.
    ClassAccessors() : t(kClassSource) {
        root = t.buildLinked(
            "(CLASSDEF (CEXPR (ATTRIBUTES (ATTR (ID Sealed)))"
            "                 (LT (ID Shape) (AND (ID Base) (ID mixin.Copyable))))"
            " [(PROPERTIES _ (COMMENT {% only comments here}))"
            "  (PROPERTIES (ATTRIBUTES [(ATTR (ID Access) (ID private)) (ATTR (ID Constant)) (ATTR (ID Hidden) (IGNORED))"
            "                           (ATTR (ID Abstract) (ID true)) (ATTR (ID Dependent) (ID false))"
            "                           (ATTR (ID X) (NOT (ID true))) (ATTR (ID S) (CHARVECTOR {'Private'}))])"
            "     [(COMMENT {% note}) (EQUALS (ID Width) (INT 1)) (EQUALS (ATBASE (ID Height)))"
            "      (EQUALS (PROPTYPEDECL (ETC (ID Depth)) (ETC (ID double))))])"
            "  (METHODS _ [(FUNCTION (ETC _ (ETC (ID area) (ID o)))) (PROTO (ETC (ID r) (ETC (ID perimeter) (ID o))))])"
            "  (EVENTS _ (EVENT (ID Moved)))"
            "  (ENUMERATION _ [(LP (ID Red) (INT 1)) (ID Blue)])])");
    }
    // The nodes under root come from the pool inside t and take their text from its source, so
    // root is usable only as long as t exists.
    CoreTreeBuilder t;
    TreeNode* root;
};

TEST_F(ClassAccessors, HeaderAndSuperclasses) {
    EXPECT_EQ(classdef::getName(root)->text.view(), u"Shape");
    EXPECT_EQ(classdef::getFirstSuperclass(root)->text.view(), u"Base");
    // The superclasses sit under an AND node, and the dotted mixin.Copyable is one ID. The result
    // is a set, so the order in the source is not checked.
    EXPECT_EQ(classdef::getSuperclasses(root), (std::set<std::u16string>{u"Base", u"mixin.Copyable"}));
    EXPECT_EQ(attribute::getName(attributes::getFirstAttribute(classdef::getAttributes(root)))->text.view(),
              u"Sealed");

    // One source serves both trees below. Each build() starts a new description but goes on
    // searching the source after the last match, so Plain is found first and Bad after it.
    CoreTreeBuilder plain(u"classdef Plain end classdef Bad < f(x) end");
    TreeNode* p = plain.build("(CLASSDEF (CEXPR _ (ID Plain)))");
    EXPECT_EQ(classdef::getName(p)->text.view(), u"Plain");
    // Without an LT node there is no superclass part, which gives the null node and an empty set
    // rather than an exception.
    EXPECT_TRUE(classdef::getFirstSuperclass(p)->isNull());
    EXPECT_TRUE(classdef::getSuperclasses(p).empty());
    EXPECT_TRUE(classdef::getFirstPropertiesBlock(p)->isNull());
    // The superclass here is a CALL instead of an ID, so there is no plain name to collect and
    // getSuperclasses has to throw.
    TreeNode* bad = plain.build("(CLASSDEF (CEXPR _ (LT (ID Bad) (CALL (ID f) (ID x)))))");
    EXPECT_THROW(classdef::getSuperclasses(bad), FatalInternalException);
}

TEST_F(ClassAccessors, BlocksAndMembers) {
    // This block holds nothing but a COMMENT node. Comments are not properties, so the first
    // property is the null node even though the block's list is not empty.
    TreeNode* onlyComments = classdef::getFirstPropertiesBlock(root);
    EXPECT_TRUE(propertiesBlock::getFirstProperty(onlyComments)->isNull());
    TreeNode* props = propertiesBlock::getNextBlock(onlyComments);
    ASSERT_EQ(props->kind, TKIND::PROPERTIES);
    EXPECT_TRUE(propertiesBlock::getNextBlock(props)->isNull());

    // The list starts with the comment "% note", which has to be passed over to reach Width.
    TreeNode* width = propertiesBlock::getFirstProperty(props);
    EXPECT_EQ(property::getName(width)->text.view(), u"Width");
    EXPECT_EQ(property::getDefaultValue(width)->text.view(), u"1");
    EXPECT_TRUE(property::getValidation(width)->isNull());
    // The name lies at a different depth in each property: directly on the left of EQUALS for
    // Width, under ATBASE for Height, and inside the first ETC of a PROPTYPEDECL for Depth. Only
    // the last form has a validation part.
    TreeNode* height = property::getNextProperty(width);
    EXPECT_EQ(property::getName(height)->text.view(), u"Height");
    TreeNode* depth = property::getNextProperty(height);
    EXPECT_EQ(property::getName(depth)->text.view(), u"Depth");
    EXPECT_EQ(property::getValidation(depth)->kind, TKIND::PROPTYPEDECL);
    EXPECT_TRUE(property::getNextProperty(depth)->isNull());

    TreeNode* methods = classdef::getFirstMethodsBlock(root);
    TreeNode* area = methodsBlock::getFirstMethod(methods);
    EXPECT_EQ(function::getName(area)->text.view(), u"area");
    // The step goes from a FUNCTION to a PROTO in the same list. The output r comes before the
    // name in the PROTO's tree, so getName has to pass over it to return perimeter.
    TreeNode* perimeter = method::getNextMethod(area);
    EXPECT_EQ(prototype::getName(perimeter)->text.view(), u"perimeter");
    EXPECT_TRUE(method::getNextMethod(perimeter)->isNull());
    EXPECT_TRUE(methodsBlock::getNextBlock(methods)->isNull());

    // All blocks of the class form one list chained by next, so the events block follows the
    // methods block and the enumeration follows the events.
    TreeNode* events = methods->next;
    EXPECT_EQ(event::getName(eventsBlock::getFirstEvent(events))->text.view(), u"Moved");
    EXPECT_TRUE(event::getSecondIdentifier(eventsBlock::getFirstEvent(events))->isNull());
    TreeNode* red = enumerationBlock::getFirstEnumerator(events->next);
    EXPECT_EQ(enumerator::getName(red)->text.view(), u"Red");
    EXPECT_EQ(enumerator::getArguments(red)->text.view(), u"1");
    // Red has arguments and is an LP node, while Blue is a bare ID. For the bare form the
    // enumerator is its own name node, and its arguments are the null node.
    EXPECT_EQ(enumerator::getName(red->next), red->next);
    EXPECT_TRUE(enumerator::getArguments(red->next)->isNull());
    EXPECT_TRUE(classdefBlock::getAttributes(events)->isNull());
}

TEST_F(ClassAccessors, MembersOutsideTheirBlockThrow) {
    CoreTreeBuilder loose(u"x = 1; function f end");
    // Linking a list without a holder gives its nodes the null node as parent. The EQUALS and
    // FUNCTION are well formed but lie in no PROPERTIES or METHODS block, and the ID x has an
    // EQUALS as parent, so all three accessors throw.
    TreeNode* eq = loose.buildLinked("[(EQUALS (ID x) (INT 1)) (FUNCTION (ETC _ (ETC (ID f))))]");
    EXPECT_THROW(property::getName(eq), FatalInternalException);
    EXPECT_THROW(method::getNextMethod(eq->next), FatalInternalException);
    EXPECT_THROW(enumerator::getName(loose.byText(u"x")), FatalInternalException);
    // A property whose name part is of another kind.
    TreeNode* props = propertiesBlock::getNextBlock(classdef::getFirstPropertiesBlock(root));
    TreeNode* width = propertiesBlock::getFirstProperty(props);
    TreeNode* saved = width->left;
    // Width stays in its PROPERTIES block with its parent link intact, so the exception comes from
    // the INT node standing where the name belongs.
    width->left = loose.byText(u"1");
    EXPECT_THROW(property::getName(width), FatalInternalException);
    width->left = saved;
}

TEST_F(ClassAccessors, AttributeValues) {
    TreeNode* props = propertiesBlock::getNextBlock(classdef::getFirstPropertiesBlock(root));
    struct Case {
        const char16_t* name;
        std::uint16_t access;
        std::uint32_t logical;
    };
    // Rows must follow the order of the ATTRIBUTES list, since the loop moves attr one step for
    // each row. A bare name gives the logical value 1 and an IGNORED mark gives 0. The expression
    // ~true is not worked out to 0 but gives 2, as do the words under Access and S. S also shows
    // that the access value depends on the attribute's name: its text is 'Private', yet the result
    // is 0.
    const Case cases[] = {
        {u"Access", 98, 2},   {u"Constant", 0, 1}, {u"Hidden", 0, 0}, {u"Abstract", 0, 1},
        {u"Dependent", 0, 0}, {u"X", 0, 2},        {u"S", 0, 2},
    };
    TreeNode* attr = attributes::getFirstAttribute(propertiesBlock::getAttributes(props));
    for (const Case& c : cases) {
        ASSERT_FALSE(attr->isNull());
        EXPECT_EQ(attribute::getName(attr)->text.view(), std::u16string_view(c.name));
        EXPECT_EQ(attribute::getAccessValue(attr), c.access) << ca::text::toUtf8(c.name);
        EXPECT_EQ(attribute::getLogicalValue(attr).value(), c.logical) << ca::text::toUtf8(c.name);
        attr = attr->next;
    }
    // A quoted access word with exact case counts.
    CoreTreeBuilder q(u"Access = 'protected'");
    // The node's text includes the quotes, so getAccessValue has to see through them to give 99.
    // The same word is neither true nor false, hence the undecided logical value.
    TreeNode* quoted = q.build("(ATTR (ID Access) (CHARVECTOR {'protected'}))");
    EXPECT_EQ(attribute::getAccessValue(quoted), 99);
    EXPECT_TRUE(isUndecidedLogicalValue(attribute::getLogicalValue(quoted)));
    EXPECT_FALSE(isUndecidedLogicalValue(LogicalValue(false)));
}
