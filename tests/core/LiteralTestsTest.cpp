/*
 * Asks predicates about literals, calls and statements, mostly on small trees built from a
 * parenthesised notation, and compares the answers with fixed expectations. CoreTreeBuilder holds
 * a source text and turns a tree description into nodes, and byText finds a node again by its
 * text. Facts that such a tree lacks, such as identifier use, definitions and field keys, are set
 * on the nodes by the test before the predicate is asked. Tables of cases stream the input into
 * the failure message, so a failing row can be told apart.
 */
#include <gtest/gtest.h>

#include "core/CoreTreeBuilder.hpp"
#include "core/LiteralTests.hpp"
#include "core/NumericLiteral.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::core;
using ca::utils::FatalInternalException;
using vlint::test::CoreTreeBuilder;

TEST(LiteralTests, NumericLiteralEquality) {
    CoreTreeBuilder t(u"0 1.0 1e400 99999999999 0x1 0b101 'a' 7 0x1G 2i 0xFFs8 1.5");
    struct Case {
        const char* tree;
        std::uint32_t n;
        bool expected;
    };
    // Values that do not fit must not pass for 0: 1e400 is beyond the range of a double and
    // 99999999999 is above 4294967295, the largest n. The suffix counts too: 0xFFs8 is 255 read as
    // a signed 8-bit number, so it is -1 and not 255. A bad digit, as in 0x1G, gives false here
    // and no exception.
    const Case cases[] = {
        {"(INT 0)", 0, true},           {"(DOUBLE 1.0)", 1, true},     {"(DOUBLE 1e400)", 0, false},
        {"(INT 99999999999)", 0, false}, {"(HEX 0x1)", 1, true},       {"(BINARY 0b101)", 5, true},
        {"(CHARVECTOR {'a'})", 0, false}, {"(INT 7)", 8, false},        {"(HEX 0x1G)", 1, false},
        {"(DOUBLE 2i)", 2, false},      {"(HEX 0xFFs8)", 255, false}, {"(DOUBLE 1.5)", 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isNumericLiteralEqualTo(t.build(c.tree), c.n), c.expected) << c.tree;
}

TEST(LiteralTests, SignedNumericLiteralEquality) {
    CoreTreeBuilder t(u"-1 -0 +2 --3");
    TreeNode* minusOne = t.build("(UMINUS (INT 1))");
    TreeNode* minusZero = t.build("(UMINUS (INT 0))");
    TreeNode* plusTwo = t.build("(UPLUS (INT 2))");
    // Signs are nodes around the literal and are applied one after another, so two minus signs
    // cancel and --3 equals 3.
    TreeNode* doubleMinus = t.build("(UMINUS (UMINUS (INT 3)))");
    struct Case {
        TreeNode* node;
        std::int32_t n;
        bool expected;
    };
    const Case cases[] = {{minusOne, -1, true}, {minusOne, 1, false}, {minusZero, 0, true},
                          {plusTwo, 2, true},   {plusTwo, -2, false}, {doubleMinus, 3, true}};
    for (const Case& c : cases) EXPECT_EQ(isSignedNumericLiteralEqualTo(c.node, c.n), c.expected) << c.n;
}

TEST(LiteralTests, RadixLiteralValues) {
    // The suffix gives width and sign: all eight bits set in a signed 8-bit value are -1 in two's
    // complement.
    const LiteralValue v = parseHexLiteralValue(u"0xFFs8");
    EXPECT_TRUE(numericValueEquals(v, -1.0));
    EXPECT_TRUE(numericValueEquals(parseBinaryLiteralValue(u"0b11u16"), 3.0));
    // The parser itself throws on bad digits, while isNumericLiteralEqualTo answers false for such
    // a literal.
    EXPECT_THROW(parseHexLiteralValue(u"0xZZ"), std::invalid_argument);
    EXPECT_FALSE(numericValueEquals(LiteralValue(lf::astapi::Imaginary{1.0}), 1.0));
}

TEST(LiteralTests, QuotedTextForms) {
    CoreTreeBuilder t(u"'abc' 'ABC' \"abc\" abc");
    TreeNode* lower = t.build("(CHARVECTOR {'abc'})");
    TreeNode* upper = t.build("(CHARVECTOR {'ABC'})");
    TreeNode* str = t.build("(STRING {\"abc\"})");
    TreeNode* id = t.build("(ID abc)");
    EXPECT_TRUE(isQuotedTextOfForm(lower, u"abc"));
    EXPECT_FALSE(isQuotedTextOfForm(upper, u"abc"));
    EXPECT_TRUE(isQuotedTextOfFormIgnoreCase(upper, u"abc"));
    EXPECT_TRUE(isQuotedTextOfForm(str, u"abc"));
    EXPECT_FALSE(isQuotedTextOfForm(id, u"abc"));  // an identifier is no text literal
    // The last argument turns case off: the node holds abc and the word is ABC.
    EXPECT_TRUE(textLiteralEquals(str, u"ABC", true));
    EXPECT_TRUE(textEqualsUnquoted(id, u"abc"));
    EXPECT_TRUE(textEqualsNoCase(upper, u"abc"));

    // The last argument selects the comparison. With 0 the case must agree, so 'ABC' fails where 1
    // accepts it. A double-quoted abc also fails with 0, although isQuotedTextOfForm takes it.
    EXPECT_TRUE(textEquals(id, u"abc", 0));
    EXPECT_TRUE(textEquals(upper, u"abc", 1));
    EXPECT_FALSE(textEquals(upper, u"abc", 0));
    EXPECT_FALSE(textEquals(str, u"abc", 0));
    // An empty word or a node without text breaks the precondition of textEquals and throws;
    // neither counts as a mere mismatch.
    EXPECT_THROW(textEquals(id, u"", 0), FatalInternalException);
    TreeNode emptyText;
    emptyText.kind = TKIND::ID;
    EXPECT_THROW(textEquals(&emptyText, u"abc", 0), FatalInternalException);
}

TEST(LiteralTests, LengthsHyphensAndPaths) {
    CoreTreeBuilder t(u"'it''s' abc '-all' 'all' '' opt = '-v'; opt");
    // A doubled quote stands for one character: it''s is five characters between the quotes but
    // has length 4.
    EXPECT_EQ(unquotedLength(t.build("(CHARVECTOR {'it''s'})")), 4u);
    EXPECT_EQ(unquotedLength(t.build("(ID abc)")), 3u);
    EXPECT_TRUE(startsWithHyphen(t.build("(CHARVECTOR {'-all'})")));
    EXPECT_FALSE(startsWithHyphen(t.build("(CHARVECTOR {'all'})")));
    EXPECT_FALSE(startsWithHyphen(t.build("(CHARVECTOR {''})")));
    // An identifier assigned an option word.
    t.buildLinked("(EQUALS (ID opt) (CHARVECTOR {'-v'}))");
    TreeNode* def = t.byText(u"opt");
    // The lookup from a use to its value needs both facts: the definition is marked as an
    // assignment, and the use points to it. The answer then comes from the assigned '-v'.
    def->idUse = idUse::VarAsg;
    TreeNode* use = t.build("(ID opt)");
    use->definition = def;
    EXPECT_TRUE(startsWithHyphen(use));

    CoreTreeBuilder p(u"'C:\\work\\private' 'private_stuff' 'a/private/f.m' 'privateX/y' private 'x/private'");
    struct Case {
        const char* tree;
        bool expected;
    };
    // The word must fill a whole component between separators, and both slash and backslash
    // separate. So private_stuff and privateX do not match, while a match in last place does. A
    // bare identifier is no path, even when its name is the word.
    const Case cases[] = {
        {"(CHARVECTOR {'C:\\work\\private'})", true}, {"(CHARVECTOR {'private_stuff'})", false},
        {"(CHARVECTOR {'a/private/f.m'})", true},     {"(CHARVECTOR {'privateX/y'})", false},
        {"(ID private)", false},                      {"(DUAL {'x/private'})", true},
    };
    for (const Case& c : cases) EXPECT_EQ(hasPathComponent(p.build(c.tree), u"private"), c.expected) << c.tree;
}

TEST(LiteralTests, WarningStateWords) {
    struct Case {
        const char16_t* text;
        std::uint32_t kind;
    };
    // The result is 1 for on, 2 for off, 3 for the other known words and 0 for the rest, with or
    // without quotes. OFF, 'Query' and 'ALWAYS' show that case is ignored for those words, but
    // debug and error count only in lower case: 'Debug' and 'Error' give 0.
    const Case cases[] = {
        {u"'on'", 1},   {u"OFF", 2},        {u"'Query'", 3},  {u"'Debug'", 0},    {u"'debug'", 3},
        {u"\"once\"", 3}, {u"'ALWAYS'", 3}, {u"verbose", 3},  {u"backtrace", 3},  {u"'abcdefgh'", 0},
        {u"", 0},       {u"'error'", 3},    {u"'Error'", 0},  {u"x", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(warningStateKind(c.text), c.kind) << ca::text::toUtf8(c.text);
}

TEST(LiteralTests, TerminatingStatements) {
    CoreTreeBuilder t(
        u"error('a:b'); error('some text'); throw(e); exit; error(''); quit('cancel'); error; disp(1); exit(1);"
        u" Harrowlane.error(1); error(msg)");
    struct Case {
        const char* tree;
        bool expected;
    };
    // For error the argument decides: it must be known to be non-empty text, so '', no argument at
    // all and the undefined msg give false. For quit, 'cancel' makes the statement
    // non-terminating. Both EXPR and PRINT wrappers are looked through.
    const Case cases[] = {
        {"(EXPR (CALL (ID error) (CHARVECTOR {'a:b'})))", true},
        {"(EXPR (CALL (ID error) (CHARVECTOR {'some text'})))", true},
        {"(EXPR (CALL (ID throw) (ID e)))", true},
        {"(EXPR (CALL (ID exit)))", true},
        {"(EXPR (CALL (ID error) (CHARVECTOR {''})))", false},
        {"(EXPR (CALL (ID quit) (CHARVECTOR {'cancel'})))", false},
        {"(EXPR (CALL (ID error)))", false},
        {"(EXPR (CALL (ID disp) (INT 1)))", false},
        {"(PRINT (CALL (ID exit) (INT 1)))", true},
        {"(EXPR (SUBSCR (DOT (ID Harrowlane) (FIELD error)) (INT 1)))", true},
        {"(EXPR (CALL (ID error) (ID msg)))", false},
    };
    for (const Case& c : cases) {
        TreeNode* n = t.build(c.tree);
        // Field names get their keys as the scanner would give them.
        for (TreeNode* d = n->left; d->kind == TKIND::SUBSCR; d = d->left) d->left->right->idKey = IdKey::K_error;
        EXPECT_EQ(isTerminatingStatement(n), c.expected) << c.tree;
    }
}

TEST(LiteralTests, NonEmptyTextArguments) {
    CoreTreeBuilder t(u"['ab', x] sprintf('%d', 1) message('a:b') \"\" [1] f('x') m = sprintf(m)");
    // One non-empty text in the row is enough; the unknown x beside it does no harm.
    EXPECT_TRUE(isNonEmptyTextArgument(t.build("(LB (ROW [(CHARVECTOR {'ab'}) (ID x)]))")));
    EXPECT_TRUE(isNonEmptyTextArgument(t.build("(CALL (ID sprintf) [(CHARVECTOR {'%d'}) (INT 1)])")));
    EXPECT_TRUE(isNonEmptyTextArgument(t.build("(CALL (ID message) (CHARVECTOR {'a:b'}))")));
    EXPECT_FALSE(isNonEmptyTextArgument(t.build("(STRING {\"\"})")));
    EXPECT_FALSE(isNonEmptyTextArgument(t.build("(LB (ROW (INT 1)))")));
    // A text argument alone proves nothing: sprintf and message are accepted above, f is not.
    EXPECT_FALSE(isNonEmptyTextArgument(t.build("(CALL (ID f) (CHARVECTOR {'x'}))")));
    EXPECT_FALSE(isNonEmptyTextArgument(nullNode()));
    // A definition that leads back to itself ends at the depth limit.
    t.buildLinked("(EQUALS (ID m) (CALL (ID sprintf) (ID m)))");
    TreeNode* def = t.byText(u"m");
    TreeNode* use = t.byText(u"m", 1);
    // Closes a circle: the use of m leads to its definition, whose value sprintf(m) has that same
    // use as its argument. Following it without a limit would never end.
    def->idUse = idUse::VarAsg;
    use->definition = def;
    EXPECT_FALSE(isNonEmptyTextArgument(use));
}

TEST(LiteralTests, SpecialAssignmentTargets) {
    CoreTreeBuilder t(u"c = onCleanup(f); l = event.listener(s); k = zeros(3); o = forgeqe.scopedOverrideOhrOption");
    TreeNode* root = t.buildLinked(
        "[(EQUALS (ID c) (CALL (ID onCleanup) (ID f)))"
        " (EQUALS (ID l) (SUBSCR (DOT (ID event) (FIELD listener)) (ID s)))"
        " (EQUALS (ID k) (CALL (ID zeros) (INT 3)))"
        " (EQUALS (ID o) (DOT (ID forgeqe) (FIELD scopedOverrideOhrOption)))]");
    // The keys stand in for the scanner's work and must be set before the loop below asks about l
    // and o.
    t.byText(u"listener")->idKey = IdKey::K_listener;
    t.byText(u"scopedOverrideOhrOption")->idKey = IdKey::K_scopedOverrideOhrOption;
    struct Case {
        const char16_t* name;
        bool expected;
    };
    const Case cases[] = {{u"c", true}, {u"l", true}, {u"k", false}, {u"o", true}};
    for (const Case& c : cases) {
        TreeNode* target = t.byText(c.name);
        target->idUse = idUse::VarAsg;
        EXPECT_EQ(isSpecialAssignmentTarget(target), c.expected) << ca::text::toUtf8(c.name);
        // The same node stops being a target once it is marked as a use, so the assigned value
        // alone does not decide.
        target->idUse = idUse::VarUse;
        EXPECT_FALSE(isSpecialAssignmentTarget(target));
    }
    // Two steps along next lead from c to k, so this is zeros(3). The onCleanup call at
    // root->right belongs to another group of names.
    EXPECT_TRUE(isCallToOneOf(root->next->next->right));
    EXPECT_FALSE(isCallToOneOf(root->right));
}

TEST(LiteralTests, CharacterClasses) {
    CoreTreeBuilder t(u"'abc' 'aBc'");
    TreeNode* lower = t.build("(CHARVECTOR {'abc'})");
    TreeNode* mixed = t.build("(CHARVECTOR {'aBc'})");
    EXPECT_FALSE(textHasCharClass128(lower));
    EXPECT_TRUE(textHasNoCharClass128(lower));
    // The two texts differ only in the capital B, so that letter is what puts 'aBc' in the class.
    EXPECT_TRUE(textHasCharClass128(mixed));
    TreeNode empty;
    // Empty text has no character in the class, so the first test is false and its opposite true.
    EXPECT_FALSE(textHasCharClass64(&empty));
    EXPECT_TRUE(textHasNoCharClass64(&empty));
}
