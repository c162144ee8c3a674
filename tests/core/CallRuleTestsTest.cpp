// The value and text tests of the call rules.
#include <gtest/gtest.h>

#include "core/CallRuleTests.hpp"
#include "core/CoreTreeBuilder.hpp"

using namespace ca::core;
using vlint::test::CoreTreeBuilder;

// The quotes are part of the text, and either sort will do. Inside them at least two parts joined
// by colons are needed, each beginning with a letter: 'a:b:c_1' passes, while 'comp', 'comp:',
// 'a::b' and 'comp:1d' do not. A blank or a percent sign anywhere also rules the text out.
TEST(CallRuleTests, MessageIdentifierForm) {
    struct Case {
        const char16_t* text;
        bool expected;
    };
    const Case cases[] = {
        {u"'comp:id'", true},        {u"\"comp:id\"", true},     {u"'a:b:c_1'", true},   {u"'Bad value'", false},
        {u"'comp: id'", false},      {u"'comp:1d'", false},      {u"'1comp:id'", false}, {u"'comp'", false},
        {u"'comp:'", false},         {u"'a::b'", false},         {u"''", false},         {u"'x_9:Y'", true},
        {u"'comp:id%d'", false},     {u"'comp:id '", false},
    };
    // The label is only the first three characters. Three is also the most that the shortest case
    // allows, being two quotes and the terminating zero.
    for (const Case& c : cases) EXPECT_EQ(looksLikeMessageId(c.text), c.expected) << std::string(c.text, c.text + 3);
}

TEST(CallRuleTests, PathsAndOptionWords) {
    CoreTreeBuilder t(u"'/data/x.mat' 'C:\\x' '\\\\host\\x' 'data/x.mat' '-ascii' 'a/toolbox' 'toolboxes/x' "
                      u"'D:toolbox' 'mytoolbox/x' \"/s\"");
    // A leading slash, a drive letter and a double backslash each make a path absolute.
    EXPECT_TRUE(isAbsolutePathText(t.build("(CHARVECTOR {'/data/x.mat'})")));
    EXPECT_TRUE(isAbsolutePathText(t.build("(CHARVECTOR {'C:\\x'})")));
    EXPECT_TRUE(isAbsolutePathText(t.build("(CHARVECTOR {'\\\\host\\x'})")));
    EXPECT_FALSE(isAbsolutePathText(t.build("(CHARVECTOR {'data/x.mat'})")));
    // The text starts with a slash, but a double-quoted string is not accepted, only a character
    // vector.
    EXPECT_FALSE(isAbsolutePathText(t.build("(STRING {\"/s\"})")));
    EXPECT_TRUE(isOptionText(t.build("(CHARVECTOR {'-ascii'})")));
    EXPECT_FALSE(isOptionText(t.build("(CHARVECTOR {'data/x.mat'})")));
    // The word must fill a whole component. Both the slash and the drive colon bound one, so
    // D:toolbox matches, but toolboxes and mytoolbox do not.
    EXPECT_TRUE(textHasPathComponent(t.build("(CHARVECTOR {'a/toolbox'})"), u"toolbox"));
    EXPECT_TRUE(textHasPathComponent(t.build("(CHARVECTOR {'D:toolbox'})"), u"toolbox"));
    EXPECT_FALSE(textHasPathComponent(t.build("(CHARVECTOR {'toolboxes/x'})"), u"toolbox"));
    EXPECT_FALSE(textHasPathComponent(t.build("(CHARVECTOR {'mytoolbox/x'})"), u"toolbox"));
}

TEST(CallRuleTests, NumericValues) {
    CoreTreeBuilder t(u"0 -0 0.0 0x0 2 -2 1e400");
    EXPECT_TRUE(getNumericValue(t.build("(INT 0)"), 0));
    // The sign is applied before comparing, and minus zero equals 0.
    EXPECT_TRUE(getNumericValue(t.build("(UMINUS (INT 0))"), 0));
    EXPECT_TRUE(getNumericValue(t.build("(DOUBLE 0.0)"), 0));
    EXPECT_TRUE(getNumericValue(t.build("(HEX 0x0)"), 0));
    EXPECT_TRUE(getNumericValue(t.build("(UMINUS (INT 2))"), -2));
    EXPECT_FALSE(getNumericValue(t.build("(INT 2)"), -2));
    EXPECT_TRUE(literalNumericValue(t.build("(INT 2)"), 2));
    EXPECT_FALSE(literalNumericValue(t.build("(INT 2)"), -2));
    // 1e400 is beyond the range of a double, and must not be mistaken for 0.
    EXPECT_FALSE(literalNumericValue(t.build("(DOUBLE 1e400)"), 0));
}

// A use in a loop whose definitions join n times inside the loop before
// reaching a definition outside it: the walk gives up, answering yes, once
// it has taken 20 nodes.
TEST(CallRuleTests, DefinitionInEnclosingLoopStopsAfterTwentySteps) {
    // 19 and 20 sit on either side of the limit, so a change of one step in either direction
    // fails.
    for (const int n : {1, 19, 20, 25}) {
        CoreTreeBuilder t(u"x = 0; while c x = 1; y = x; end");
        t.buildLinked("[(EQUALS (ID x) (INT 0)) (WHILE (ID c) [(EQUALS (ID x) (INT 1)) (EQUALS (ID y) (ID x))])]");
        TreeNode* outside = t.byText(u"x");
        // The definition x = 1 inside the loop only supplies the parent for the joins. It is not
        // linked into the chain, so a yes can come from the step limit alone.
        TreeNode* inside = t.byText(u"x", 1);
        TreeNode* use = t.byText(u"x", 2);
        // The chain grows from its far end. Each new join leads to the previous one on the left
        // and to the outer definition on the right, and the use is tied to the last one made. With
        // n = 1 the single join has x = 0 on both sides, and the answer is no.
        TreeNode* next = outside;
        for (int k = 0; k < n; ++k) {
            TreeNode* join = t.build("(JOIN)");
            // This places the join inside the loop, where the walk has to go on through it.
            join->parent = inside->parent;
            join->left = next;
            join->right = outside;
            next = join;
        }
        use->definition = next;
        EXPECT_EQ(hasDefinitionInEnclosingLoop(use), n >= 20) << n;
    }
}
