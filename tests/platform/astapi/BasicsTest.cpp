/*
 * Pins the lookup tables and small wrapper types of the tree interface: operator spellings, node
 * kind names and superclass bits, unquoting, numeric tags, and the Optional and Range views.
 * Operators and kinds are addressed by raw number, so renumbering an enumerator makes these tests
 * fail even if its name is unchanged.
 */
#include "platform/astapi/Tree.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace lf::astapi;

namespace {

TEST(AstapiBasics, OperatorsPrintTheirSourceSpelling) {
    // An entry's index is the numeric value of its operator, so the order matters. The 21 entries
    // cover 0 to 20, and 21, the first value past them, yields an empty string.
    const std::u16string_view binary[] = {u"+",  u"-",  u"*",  u"/",  u"\\", u"^",  u".*",
                                          u"./", u".\\", u".^", u"<=", u"<",  u">=", u">",
                                          u"==", u"~=", u"&&", u"&",  u"||", u"|",  u"@"};
    for (std::uint32_t i = 0; i < std::size(binary); ++i)
        EXPECT_EQ(toString(static_cast<BinaryOperator>(i)), binary[i]) << i;
    EXPECT_EQ(toString(static_cast<BinaryOperator>(21)), u"");

    const std::u16string_view unary[] = {u"+", u"-", u"'", u".'", u"~", u"?", u"@"};
    for (std::uint32_t i = 0; i < std::size(unary); ++i)
        EXPECT_EQ(toString(static_cast<UnaryOperator>(i)), unary[i]) << i;
    EXPECT_TRUE(isPostfix(UnaryOperator::Trans));
    EXPECT_TRUE(isPostfix(UnaryOperator::DotTrans));
    EXPECT_FALSE(isPostfix(UnaryOperator::Not));
}

TEST(AstapiBasics, KindNamesAndSuperclassBits) {
    EXPECT_EQ(getNodeKindName(1), u"AnonymousFunction");
    EXPECT_EQ(getNodeKindName(20), u"Custom Expression");
    EXPECT_EQ(getNodeKindName(21), u"Custom Statement");
    EXPECT_EQ(getNodeKindName(26), u"EmptyStatement");
    EXPECT_EQ(getNodeKindName(NodeKind::WhileStatement), u"WhileStatement");
    EXPECT_EQ(getNodeKindName(0), u"");
    EXPECT_EQ(getNodeKindName(67), u"");

    int statements = 0, expressions = 0, methods = 0, plain = 0;
    for (unsigned k = 1; k <= kLastNodeKind; ++k) {
        // These three kinds stay out of the tallies. The four totals add up to 63, and with these
        // three make 66 kinds, which is why 67 is the first number without a name or bits.
        if (k == 20 || k == 21 || k == 26) continue;
        // The match is on the whole bit value, so a counted kind that combined two of these
        // classes would land in the default branch and fail.
        switch (superclassBitsOf(k)) {
            case superclass::Statement: ++statements; break;
            case superclass::Expression: ++expressions; break;
            case superclass::Method: ++methods; break;
            case superclass::Node: ++plain; break;
            default: ADD_FAILURE() << "kind " << k;
        }
    }
    EXPECT_EQ(statements, 19);
    EXPECT_EQ(expressions, 21);
    EXPECT_EQ(methods, 2);
    EXPECT_EQ(plain, 21);
    EXPECT_EQ(superclassBitsOf(0), 0);
    EXPECT_EQ(superclassBitsOf(67), 0);
    EXPECT_TRUE(isLeafKind(37));
    EXPECT_TRUE(isLeafKind(26));
    EXPECT_FALSE(isLeafKind(14));  // a text literal may carry its Identifier
}

TEST(AstapiBasics, UnquoteRemovesQuotesAndUndoesDoubledOnes) {
    struct Case {
        std::u16string in;
        char16_t quote;
        std::u16string out;
    };
    // Four single quotes lose the outer pair, and the doubled quote left inside becomes one. A
    // lone quote has no partner and stays, as does text without quotes; a quote of the other sort
    // inside is ordinary text.
    const Case cases[] = {
        {u"'abc'", u'\'', u"abc"},      {u"'it''s'", u'\'', u"it's"}, {u"''", u'\'', u""},
        {u"\"a\"\"b\"", u'"', u"a\"b"}, {u"'x\"y'", u'\'', u"x\"y"},  {u"abc", u'\'', u"abc"},
        {u"'", u'\'', u"'"},            {u"''''", u'\'', u"'"},
    };
    for (const auto& c : cases) {
        // unquote rewrites the buffer in place and returns the new length, so it needs a writable
        // copy, and only the first n characters are compared.
        std::u16string buffer = c.in;
        const std::size_t n = unquote(buffer.data(), buffer.size(), c.quote);
        EXPECT_EQ(buffer.substr(0, n), c.out);
    }
}

TEST(AstapiBasics, NumericValueTagsFollowTheAlternatives) {
    EXPECT_EQ(NumericValue<CA>().getTag(), 0u);
    EXPECT_EQ(NumericValue<CA>(Imaginary{3}).getTag(), 1u);
    // The type, not the value, picks the tag: the same 1 gives 2 as the narrowest unsigned type
    // and 6 as the narrowest signed one, so the literals must name their exact type.
    EXPECT_EQ(NumericValue<CA>(std::uint8_t{1}).getTag(), 2u);
    EXPECT_EQ(NumericValue<CA>(std::uint64_t{1}).getTag(), 5u);
    EXPECT_EQ(NumericValue<CA>(std::int8_t{1}).getTag(), 6u);
    EXPECT_EQ(NumericValue<CA>(std::int64_t{1}).getTag(), 9u);
    NumericValue<CA> v(Imaginary{2.5});
    NumericValue<CA> copy = v;
    EXPECT_EQ(std::get<Imaginary>(copy).value, 2.5);
}

TEST(AstapiBasics, OptionalAndRangeWrappers) {
    Optional<const int> none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none.value(), ca::utils::FatalInternalException);
    int x = 4;
    Optional<int> some(&x);
    // A wrapper of a mutable object converts to one of a const object; Range does the same below.
    Optional<const int> c = some;
    EXPECT_EQ(*c, 4);

    int a = 1, b = 2;
    int* items[] = {&a, &b};
    // The range spans an array of pointers with an exclusive end. front() and back() yield the
    // objects, while iteration yields the pointers, hence the dereference in the loop.
    Range<int> r(items, items + 2);
    Range<const int> cr = r;
    EXPECT_EQ(cr.size(), 2u);
    EXPECT_EQ(cr.front(), 1);
    EXPECT_EQ(cr.back(), 2);
    int sum = 0;
    for (const int* p : cr) sum += *p;
    EXPECT_EQ(sum, 3);
    EXPECT_TRUE(Range<int>().empty());
}

}  // namespace
