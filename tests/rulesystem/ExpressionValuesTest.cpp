// The value queries of expressions on the arguments of parsed calls.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using ca::core::LetterCase;
using ca::usedef::SetterStyle;

// Runs value queries on the first argument of disp calls and compares the source texts of the
// arguments that pass. Most tests wrap one query and its settings in a lambda; passing parses a
// small program, hands the lambda the argument filter and drains the result against that file's
// lookup. What comes out is the argument as written, not the value it was resolved to, so disp(x)
// reports x even when 'abc' was found through an assignment. The setter style decides whether and
// when a query may look through a variable to its assignment.
std::shared_ptr<Expression> dispArgument() { return make<FunctionCallWithIdKey>(IdKey::K_disp)->getInputArgument(1); }

// The source texts of the disp arguments that pass.
template <class Query>
std::vector<std::string> passing(std::string const& source, Query query) {
    // The drained nodes point into this parsed file, so their texts are copied out before it goes
    // out of scope.
    ParsedFile p(source);
    auto f = query(dispArgument());
    std::vector<std::string> out;
    for (auto const* n : drain(*f, *p.lookup)) out.push_back(p.source(n));
    return out;
}

using Strings = std::vector<std::string>;

TEST(ExpressionValues, TextThroughSetterStyles) {
    auto text = [](SetterStyle style, LetterCase lc = LetterCase::CaseSensitive) {
        // Style and letter case are captured by value because the returned lambda is called after
        // this one has ended.
        return [=](std::shared_ptr<Expression> e) { return e->evaluatesToLiteral(u"abc", style, lc); };
    };
    // The function around the statements matters for SingleUse: as a script, the same x would not
    // count as used once.
    std::string const plain = "function f\nx = 'abc';\ndisp(x)\nend\n";
    EXPECT_EQ(passing(plain, text(SetterStyle::AnyUseIfNoPartial)), Strings{"x"});
    EXPECT_EQ(passing(plain, text(SetterStyle::SingleUse)), Strings{"x"});
    // Without looking at setters, x is just an identifier and not a text.
    EXPECT_EQ(passing(plain, text(SetterStyle::NoSetter)), Strings{});
    // The write to x(2) changes only a part of x. One style gives up on that; the other ignores it
    // and still answers with the whole assignment 'abc', although x then holds 'azc'.
    std::string const partial = "x = 'abc';\nx(2) = 'z';\ndisp(x)\n";
    EXPECT_EQ(passing(partial, text(SetterStyle::AnyUseIfNoPartial)), Strings{});
    EXPECT_EQ(passing(partial, text(SetterStyle::AnyIgnorePartial)), Strings{"x"});
    // Two uses of one definition rule out SingleUse for both calls, not just for the second.
    std::string const twice = "function f\nx = 'abc';\ndisp(x)\ndisp(x)\nend\n";
    EXPECT_EQ(passing(twice, text(SetterStyle::SingleUse)), Strings{});
    EXPECT_EQ(passing(twice, text(SetterStyle::AnyUseIfNoPartial)), (Strings{"x", "x"}));
    // Two assignments reach the use, and none of the four styles picks one, even though both
    // branches assign the same text.
    std::string const branches = "if c\nx = 'abc';\nelse\nx = 'abc';\nend\ndisp(x)\n";
    for (auto s : {SetterStyle::AnyUseIfNoPartial, SetterStyle::AnyIgnorePartial, SetterStyle::NoSetter,
                   SetterStyle::SingleUse})
        EXPECT_EQ(passing(branches, text(s)), Strings{}) << static_cast<int>(s);
    EXPECT_EQ(passing("disp(\"ABC\")\n", text(SetterStyle::NoSetter, LetterCase::CaseInsensitive)),
              Strings{"\"ABC\""});
    EXPECT_EQ(passing("disp(\"ABC\")\n", text(SetterStyle::NoSetter)), Strings{});
}

TEST(ExpressionValues, DoubledQuotesAndListsOfTexts) {
    std::string const src = "disp('it''s')\n";
    auto is = [](std::u16string t) {
        return [t](std::shared_ptr<Expression> e) {
            return e->evaluatesToLiteral(t, SetterStyle::NoSetter, LetterCase::CaseSensitive);
        };
    };
    // Text is compared as it stands between the outer quotes, so a doubled quote counts as two
    // characters and the unescaped form does not match.
    EXPECT_EQ(passing(src, is(u"it''s")), Strings{"'it''s'"});
    EXPECT_EQ(passing(src, is(u"it's")), Strings{});
    auto list = [](std::forward_list<std::u16string> texts) {
        return [texts](std::shared_ptr<Expression> e) {
            return e->evaluatesToLiteral(texts, SetterStyle::NoSetter, LetterCase::CaseSensitive);
        };
    };
    std::string const three = "disp('a')\ndisp('b')\ndisp('c')\n";
    // One matching text is enough, and the result follows the source, not the list: asking for c,
    // a yields 'a' before 'c'.
    EXPECT_EQ(passing(three, list({u"c", u"a"})), (Strings{"'a'", "'c'"}));
    EXPECT_EQ(passing(three, list({})), Strings{});
}

TEST(ExpressionValues, PartialMatch) {
    std::string const src = "disp('linear')\ndisp(\"spline\")\ndisp('LINEAR')\ndisp(x)\ndisp(3)\n";
    auto part = [](std::u16string t) {
        return [t](std::shared_ptr<Expression> e) { return e->evaluatesToPartialMatch(t, SetterStyle::NoSetter); };
    };
    // The part may lie anywhere in the text: it starts 'linear' and sits inside "spline". Letter
    // case counts, which drops 'LINEAR'.
    EXPECT_EQ(passing(src, part(u"lin")), (Strings{"'linear'", "\"spline\""}));
    EXPECT_EQ(passing(src, part(u"")), (Strings{"'linear'", "\"spline\"", "'LINEAR'"}));
}

TEST(ExpressionValues, Integers) {
    std::string const src = "x = 1;\ndisp(-1)\ndisp(-x)\ndisp(1)\ndisp(5.0)\ndisp(+5)\ndisp(5.5)\n";
    auto is = [](int v, SetterStyle s) { return [=](std::shared_ptr<Expression> e) { return e->evaluatesToLiteral(v, s); }; };
    // A sign is applied to the resolved operand: -x passes because x is 1, giving -1.
    EXPECT_EQ(passing(src, is(-1, SetterStyle::AnyUseIfNoPartial)), (Strings{"-1", "-x"}));
    // Numbers compare by value, not by spelling, so 5.0 and +5 both equal 5 while 5.5 does not.
    EXPECT_EQ(passing(src, is(5, SetterStyle::AnyUseIfNoPartial)), (Strings{"5.0", "+5"}));
    // A script's variables are shared with the workspace, so their
    // definitions count as used twice: SingleUse selects inside functions.
    EXPECT_EQ(passing(src, is(-1, SetterStyle::SingleUse)), Strings{"-1"});
    // Inside a function the assignment x = 1 has one use, in disp(-x), so -x now passes as well.
    EXPECT_EQ(passing("function f\n" + src + "end\n", is(-1, SetterStyle::SingleUse)), (Strings{"-1", "-x"}));
    // The two other styles select through the same walk as the texts.
    EXPECT_EQ(passing(src, is(-1, SetterStyle::NoSetter)), Strings{"-1"});
    EXPECT_EQ(passing(src, is(-1, SetterStyle::AnyIgnorePartial)), (Strings{"-1", "-x"}));
    auto list = [](std::forward_list<int> v) {
        return [v](std::shared_ptr<Expression> e) { return e->evaluatesToLiteral(v, SetterStyle::AnyUseIfNoPartial); };
    };
    EXPECT_EQ(passing(src, list({1, 5})), (Strings{"1", "5.0", "+5"}));
    EXPECT_EQ(passing(src, list({})), Strings{});
}

TEST(ExpressionValues, CharacterCellAndMatrixLiterals) {
    auto chars = [](std::shared_ptr<Expression> e) { return e->evaluatesToCharacterLiteral(SetterStyle::NoSetter); };
    // Parentheses are looked through but stay in the reported text. The bare name abc is no
    // literal.
    EXPECT_EQ(passing("disp((('abc')))\ndisp(\"abc\")\ndisp(abc)\n", chars), (Strings{"(('abc'))", "\"abc\""}));

    auto cells = [](std::shared_ptr<Expression> e) {
        return e->evaluatesToCellArrayOfCharLiterals(SetterStyle::AnyUseIfNoPartial, SetterStyle::AnyUseIfNoPartial);
    };
    // All elements must be char vectors in single quotes: a double-quoted string or one number
    // drops the cell array, and so does having no elements. Several rows are fine.
    EXPECT_EQ(passing("disp({'a', 'b'; 'c', 'd'})\ndisp({\"a\"})\ndisp({'a', 1})\ndisp({})\n", cells),
              Strings{"{'a', 'b'; 'c', 'd'}"});
    // Both the cell array and the element y are reached through their assignments here.
    EXPECT_EQ(passing("y = 'b';\nc = {'a', y};\ndisp(c)\n", cells), Strings{"c"});

    auto empty = [](std::shared_ptr<Expression> e) { return e->evaluatesToEmptyDoubleArray(SetterStyle::AnyUseIfNoPartial); };
    // The empty cell array {} is not an empty double array, and [1] has an element.
    EXPECT_EQ(passing("m = [];\ndisp(m)\ndisp([1])\ndisp({})\n", empty), Strings{"m"});

    auto scalar = [](std::shared_ptr<Expression> e) { return e->evaluatesToNumericScalar(SetterStyle::NoSetter); };
    // Brackets around one number still make a scalar, but a signed number does not pass this
    // query, unlike the integer query above.
    EXPECT_EQ(passing("disp(3)\ndisp(3.5)\ndisp([3])\ndisp(-3)\ndisp([1 2])\ndisp([3; 4])\n", scalar),
              (Strings{"3", "3.5", "[3]"}));
}

TEST(ExpressionValues, FunctionHandles) {
    ParsedFile p("disp(@isempty)\nv = 1:3;\ny = v(@isempty);\ndisp(@max)\n");
    auto args = make<FunctionCallWithIdKey>(IdKey::K_disp)->getAllInputArguments();
    EXPECT_EQ(p.drainSources(*args->evaluatesToFunctionHandle(IdKey::K_isempty, SetterStyle::NoSetter)),
              Strings{"AT @isempty"});
    // The same handle as an index of a variable.
    const TreeNode* indexing = p.node(TKIND::AT, p.pos("@isempty", 1));
    // v is a variable, so v(@isempty) is an indexing and not a call. The check secures this
    // premise before the query is judged by it.
    ASSERT_EQ(indexing->getParent()->getKind(), TKIND::SUBSCR);
    auto nodes = make<ExpressionNodes>(std::vector<const TreeNode*>{indexing});
    // The node does come out of the plain list, so the empty result below is the query's own
    // doing.
    EXPECT_EQ(p.drainSources(*nodes), Strings{"AT @isempty"});
    EXPECT_TRUE(drain(*nodes->evaluatesToFunctionHandle(IdKey::K_isempty, SetterStyle::NoSetter), *p.lookup).empty());
}

}  // namespace
