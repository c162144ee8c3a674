// Constant values: their order, negation and text, and the constant-value
// analysis on parsed source (folding, identifiers through their reaching
// assignments, cycles, caching, validity) and its eager run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "analyses/flow/FlowRun.hpp"
#include "analyses/flow/TypeValueAnalysis.hpp"
#include "ast/TreeFixture.hpp"
#include "platform/analysis/Exceptions.hpp"

namespace {

using ca::astapi::Expression;
using ca::astapi::Identifier;
using ca::astapi::NumericValue;
using ca::core::TypeValue;
using ca::typevalue::ValueSet;
using vlint_test::FlowRun;

// The C++ type of the argument picks the alternative of the variant: 5.0 becomes a double,
// std::int8_t{5} an int8_t. A plain literal 5 would be an int, so callers spell the type out.
TypeValue number(NumericValue v) { return TypeValue(TypeValue::Numeric, v); }

// An unknown or numeric value already names itself in its text, as in "5:double", so its tag is
// empty. The other kinds give bare characters, and only the tag tells CharVector abc from String
// abc. The table is indexed by the enumerator's value; a value outside 0 to 4 gives "?" instead of
// reading past the table.
std::string text(TypeValue const& v) {
    static char const* const tags[] = {"", "", "CharVector ", "String ", "FunctionHandle "};
    std::string const tag = v.type >= 0 && v.type <= 4 ? tags[v.type] : "?";
    return tag + ca::text::toUtf8(ca::core::toText(v.value));
}

std::string text(ValueSet const& set) {
    std::string s = "{";
    // The elements come in the set's own order, so each expected string pins the ordering as well
    // as the contents. A size above 1 means that an element already follows the brace.
    for (TypeValue const& v : set) s += (s.size() > 1 ? ", " : "") + text(v);
    return s + "}";
}

// ------------------------------------------------------------ values --

TEST(TypeValue, OrderOfASet) {
    // Five initialisers make four elements, since the two unknown values are equivalent. The three
    // fives stay apart because their numeric types differ, and the type, not the place in the
    // list, orders them: double, uint8_t, int8_t.
    ValueSet set{number(5.0), TypeValue(), number(std::int8_t{5}), TypeValue(), number(std::uint8_t{5})};
    EXPECT_EQ(text(set), "{Unknown, 5:double, 5:uint8_t, 5:int8_t}");

    EXPECT_LT(number(std::int8_t{-1}), number(std::int8_t{1}));
    EXPECT_LT(number(std::uint8_t{1}), number(std::uint8_t{255}));
    // The numeric type decides before the magnitude, so the largest uint64_t sorts below the
    // int8_t -128. No common type is formed, and no precision can be lost in the comparison.
    EXPECT_LT(number(std::numeric_limits<std::uint64_t>::max()), number(std::int8_t{-128}));
    EXPECT_LT(number(lf::astapi::Imaginary{-1}), number(lf::astapi::Imaginary{1}));
    EXPECT_LT(number(5.0), number(lf::astapi::Imaginary{-7}));

    TypeValue const chars(TypeValue::CharVector, u"abc");
    TypeValue const string(TypeValue::String, u"abc");
    TypeValue const handle(TypeValue::FunctionHandle, u"");
    EXPECT_LT(chars, string);
    EXPECT_LT(string, handle);
    EXPECT_LT(chars, handle);
    EXPECT_FALSE(chars == string);
    // The kind is compared before the payload, so even a huge number comes before character data.
    EXPECT_LT(number(1e300), chars);

    auto const cv = [](std::u16string s) { return TypeValue(TypeValue::CharVector, std::move(s)); };
    // Plain code unit order without case folding: B is 0x42 and a is 0x61. In the next two lines a
    // proper prefix, the empty text included, comes first.
    EXPECT_LT(cv(u"B"), cv(u"a"));
    EXPECT_LT(cv(u"ab"), cv(u"abc"));
    EXPECT_LT(cv(u""), cv(u"\u0001"));
    // Code units compare unsigned: a high unit sorts after ASCII.
    EXPECT_LT(cv(u"z"), cv(u"\uFFFF"));

    // Equivalent values make one element; -0.0 and 0.0 are one.
    EXPECT_EQ((ValueSet{number(0.0), number(-0.0)}).size(), 1u);
    // A set needs an irreflexive order; if 5 were less than itself, equal elements would no longer
    // be recognised as one.
    EXPECT_FALSE(number(5.0) < number(5.0));
    EXPECT_TRUE(number(std::int16_t{5}) == number(std::int16_t{5}));
    EXPECT_FALSE(number(std::int16_t{5}) == number(std::int32_t{5}));
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Equality of doubles follows IEEE 754, where NaN differs from itself.
    EXPECT_FALSE(number(nan) == number(nan));
}

TEST(TypeValue, Negate) {
    using ca::core::negate;
    // An unsigned type can't hold a negative result, so negation clamps to 0: neither 7 nor the
    // maximum wraps to a large number.
    EXPECT_EQ(std::get<std::uint16_t>(negate(std::uint16_t{7})), 0u);
    EXPECT_EQ(std::get<std::uint64_t>(negate(std::numeric_limits<std::uint64_t>::max())), 0u);
    // 128 doesn't fit in int8_t. The result stays at -128 and isn't clamped to 127, unlike the
    // unsigned case above; the minimum of int64_t behaves the same way below.
    EXPECT_EQ(std::get<std::int8_t>(negate(std::int8_t{-128})), -128);
    EXPECT_EQ(std::get<std::int8_t>(negate(std::int8_t{127})), -127);
    EXPECT_EQ(std::get<std::int32_t>(negate(std::int32_t{5})), -5);
    EXPECT_EQ(std::get<std::int64_t>(negate(std::numeric_limits<std::int64_t>::min())),
              std::numeric_limits<std::int64_t>::min());
    double const z = std::get<double>(negate(0.0));
    EXPECT_EQ(z, 0.0);
    // -0.0 compares equal to 0.0, so the check above can't see the sign; only signbit shows that
    // zero was really negated.
    EXPECT_TRUE(std::signbit(z));
    EXPECT_EQ(std::get<lf::astapi::Imaginary>(negate(lf::astapi::Imaginary{2})).value, -2.0);
    // Unary minus in C++ promotes int16_t to int. The index shows that the result was put back
    // into the int16_t alternative, which the value 3 alone wouldn't prove.
    EXPECT_EQ(negate(std::int16_t{3}).index(), 7u);
}

TEST(TypeValue, Text) {
    using ca::core::toText;
    // An 8-bit integer must be printed as a number; streamed directly, it would come out as a
    // character.
    EXPECT_EQ(toText(number(std::int8_t{-3}).value), u"-3:int8_t");
    EXPECT_EQ(toText(number(std::uint8_t{200}).value), u"200:uint8_t");
    // Doubles keep six significant digits, so 1234567 is rounded to 1.23457e+06. Two close doubles
    // can therefore share one text while being different values.
    EXPECT_EQ(toText(number(1234567.0).value), u"1.23457e+06:double");
    EXPECT_EQ(toText(number(2.5).value), u"2.5:double");
    EXPECT_EQ(toText(number(-1000.0).value), u"-1000:double");
    EXPECT_EQ(toText(number(lf::astapi::Imaginary{2}).value), u"2i:Imaginary");
    EXPECT_EQ(toText(number(std::numeric_limits<std::uint64_t>::max()).value), u"18446744073709551615:uint64_t");
    EXPECT_EQ(toText(number(std::numeric_limits<std::int64_t>::min()).value), u"-9223372036854775808:int64_t");
    EXPECT_EQ(toText(TypeValue(TypeValue::String, u"a b").value), u"a b");
    EXPECT_EQ(toText(TypeValue().value), u"Unknown");
}

// The payload is a variant whose numeric alternative is itself a variant, so reading a number
// takes two casts: first to NumericValue, then to the C++ type. A cast to the wrong outer
// alternative throws.
TEST(TypeValue, CheckedCastOfAnotherPayloadThrows) {
    TypeValue const v = number(5.0);
    EXPECT_THROW((void)std::get<std::u16string>(v.value), std::bad_variant_access);
    EXPECT_EQ(std::get<double>(std::get<NumericValue>(v.value)), 5.0);
}

// ---------------------------------------------------------- analysis --

struct ValuesRun {
    // Runs the engine over the source and takes the value analysis from it. Values are computed on
    // request, so the order in which a test asks matters to the caches.
    explicit ValuesRun(std::string const& source) : run(ca::text::fromUtf8(source)) {
        values = run.analysis->getTypeValueAnalysis();
    }
    // The right side of the last assignment of the file.
    Expression const& lastRhs() const {
        // Each assignment overwrites the pointer, so the last one in the order of syntaxNodes
        // wins. The reference points into the tree held by run and is valid only as long as this
        // object.
        Expression const* rhs = nullptr;
        for (ca::astapi::Node const* n : run.syntaxNodes())
            if (auto const* a = ca::astapi::nodeCast<ca::astapi::Assignment>(n)) rhs = &a->getRhs();
        if (rhs == nullptr) throw std::invalid_argument("no assignment");
        return *rhs;
    }
    // The argument of the last call f(...) of the file.
    Expression const& lastArgument() const {
        Expression const* arg = nullptr;
        // Indexing is a ParenOperation too, so x(2) would count as a call here. The argument list
        // must not be empty, because front() is taken from each such node on the way, not just
        // from the last.
        for (ca::astapi::Node const* n : run.syntaxNodes())
            if (auto const* p = ca::astapi::nodeCast<ca::astapi::ParenOperation>(n)) arg = &p->getArguments().front();
        if (arg == nullptr) throw std::invalid_argument("no call");
        return *arg;
    }
    std::string of(Expression const& e) const { return text(values->getValues(e)); }
    // k counts the occurrences of the name on that line from 0. In x = -x, k = 0 is the target and
    // k = 1 the operand.
    std::string ofId(char16_t const* name, std::uint32_t line, std::size_t k = 0) const {
        return of(run.identifier(name, line, k));
    }

    // Declared before values, so it is destroyed after it.
    FlowRun run;
    std::shared_ptr<ca::typevalue::TypeValueAnalysis> values;
};

TEST(TypeValueAnalysis, FoldedExpressions) {
    struct Case {
        char const* rhs;
        char const* values;
    };
    // Literals, parentheses, signs on numbers and named handles fold. Other expressions give a set
    // that holds just the unknown value, not an empty set. A sign on text gives unknown as well,
    // and --5 is negated twice, back to 5.
    Case const cases[] = {
        {"5", "{5:double}"},
        {"(5)", "{5:double}"},
        {"((5))", "{5:double}"},
        {"2i", "{2i:Imaginary}"},
        {"'abc'", "{CharVector abc}"},
        {"\"abc\"", "{String abc}"},
        {"'it''s'", "{CharVector it's}"},
        {"-'abc'", "{Unknown}"},
        {"+\"abc\"", "{Unknown}"},
        {"-5", "{-5:double}"},
        {"--5", "{5:double}"},
        {"+(-5)", "{-5:double}"},
        {"-2i", "{-2i:Imaginary}"},
        {"@sin", "{FunctionHandle sin}"},
        {"@obj.method", "{FunctionHandle obj.method}"},
        {"x + 1", "{Unknown}"},
        {"[1 2]", "{Unknown}"},
        {"{1}", "{Unknown}"},
        {"f(1)", "{Unknown}"},
        {"s.a", "{Unknown}"},
        {"1:3", "{Unknown}"},
        {"~true", "{Unknown}"},
        {"a'", "{Unknown}"},
        {"@(t) t + 1", "{Unknown}"},
    };
    for (Case const& c : cases) {
        // A fresh run for each case keeps cached values of one expression out of the next.
        ValuesRun r(std::string("y = ") + c.rhs + ";\n");
        EXPECT_EQ(r.of(r.lastRhs()), c.values) << c.rhs;
    }
}

TEST(TypeValueAnalysis, IdentifiersFollowTheirAssignments) {
    {
        ValuesRun r("x = 5;\ny = x;\n");
        Identifier const& x = r.run.identifier(u"x", 2);
        EXPECT_EQ(r.of(x), "{5:double}");
        // The first request has marked the identifier as computed, so the repeated one below
        // checks the path through the cache.
        EXPECT_TRUE(ca::ast::impl(x).valueCache.valuesComputed);
        EXPECT_EQ(r.of(x), "{5:double}");
        EXPECT_EQ(r.of(r.lastRhs()), "{5:double}");
    }
    {
        ValuesRun r("if c\n  x = 2;\nelse\n  x = 1;\nend\ny = x;\n");
        // Both branches reach the use, and their values are joined. The 1 comes first although 2
        // is assigned first, because the set sorts its elements.
        EXPECT_EQ(r.ofId(u"x", 6), "{1:double, 2:double}");
    }
    {
        ValuesRun r("if c\n  x = 1;\nelse\n  x = 2;\nend\nif d\n  x(2) = 3;\nend\ny = x;\n");
        // The assignment to x(2) changes only part of x, so it adds unknown rather than 3. The
        // earlier 1 and 2 still arrive along the path where d is false.
        EXPECT_EQ(r.ofId(u"x", 9), "{Unknown, 1:double, 2:double}");
    }
    {
        ValuesRun r("function y = f(a)\ny = a;\nend\n");
        // A parameter is set by the caller, so its definition gives unknown.
        EXPECT_EQ(r.ofId(u"a", 2), "{Unknown}");
    }
    {
        ValuesRun r("[a, b] = deal(1, 2);\nz = a;\n");
        // The outputs of a call aren't traced into its arguments, even when these are literals.
        EXPECT_EQ(r.ofId(u"a", 2), "{Unknown}");
    }
    {
        ValuesRun r("x = 'abc';\ny = x;\nz = -y;\n");
        // The text passes through y unchanged, while the sign in front of y turns it into unknown.
        EXPECT_EQ(r.ofId(u"y", 3), "{CharVector abc}");
        EXPECT_EQ(r.of(r.lastRhs()), "{Unknown}");
    }
}

TEST(TypeValueAnalysis, LoopThroughTheUseItself) {
    // Two definitions reach f(x): x = 1 and x = -x. The operand of the second is reached by both
    // again, so following it leads back to itself. At that point the analysis puts in unknown and
    // doesn't iterate.
    char const* source = "x = 1;\nwhile c\n    x = -x;\nend\nf(x)\n";
    {
        // From the use after the loop down.
        ValuesRun r(source);
        EXPECT_EQ(r.of(r.lastArgument()), "{Unknown, -1:double, 1:double}");
        EXPECT_EQ(r.of(r.lastRhs()), "{Unknown, -1:double}");
        EXPECT_EQ(r.ofId(u"x", 3, 1), "{Unknown, 1:double}");
    }
    {
        // From the inside out: the same values.
        ValuesRun r(source);
        // Starting at the operand fills the caches in another order than above. A partial result
        // cached inside the cycle would make the two orders differ.
        EXPECT_EQ(r.ofId(u"x", 3, 1), "{Unknown, 1:double}");
        EXPECT_EQ(r.of(r.lastRhs()), "{Unknown, -1:double}");
        EXPECT_EQ(r.of(r.lastArgument()), "{Unknown, -1:double, 1:double}");
    }
}

TEST(TypeValueAnalysis, CyclesThroughForwardDefinitionsEnd) {
    {
        ValuesRun r("t = 0; a = 1; b = 2;\nwhile c\nt = a;\na = b;\nb = t;\nend\nf(a)\n");
        ValueSet const v = r.values->getValues(r.lastArgument());
        ASSERT_FALSE(v.empty());
        // The unknown value sorts before all others, so looking at the first element is enough to
        // find it.
        EXPECT_EQ(*v.begin(), TypeValue());
        // Asks for every occurrence of the three names inside the loop, targets included. The
        // results are dropped: what counts is that each request ends, whichever point of the cycle
        // it enters.
        for (char16_t const* name : {u"t", u"a", u"b"})
            for (std::uint32_t line = 3; line <= 5; ++line)
                for (ca::astapi::Node const* n : r.run.syntaxNodes())
                    if (auto const* id = ca::astapi::nodeCast<Identifier>(n);
                        id && id->getNameText() == name && r.run.lineOf(id->getPosition()) == line)
                        (void)r.values->getValues(*id);
    }
    {
        ValuesRun r("x = 0;\nwhile c\n  y = x;\n  x = y;\nend\nf(x)\n");
        EXPECT_EQ(r.of(r.lastArgument()), "{Unknown, 0:double}");
        // The 0 enters through y = x, and the way around the loop back to y adds the unknown.
        EXPECT_EQ(r.ofId(u"y", 4), "{Unknown, 0:double}");
    }
}

TEST(TypeValueAnalysis, LongAssignmentChain) {
    std::string source = "x1 = 1;\n";
    // Each name is a copy of the one before, so the request for x100000 must go back through
    // 100000 assignments to the literal 1. A walk that used one stack frame per link would go that
    // deep.
    for (int i = 2; i <= 100000; ++i) source += "x" + std::to_string(i) + " = x" + std::to_string(i - 1) + ";\n";
    source += "f(x100000)\n";
    ValuesRun r(source);
    EXPECT_EQ(r.of(r.lastArgument()), "{1:double}");
}

TEST(TypeValueAnalysis, ComputedValuesAreReturnedFromTheCache) {
    ValuesRun r("x = 5;\ny = x;\n");
    Identifier const& x = r.run.identifier(u"x", 2);
    (void)r.values->getValues(x);
    // A set written into the cache is what the next request returns.
    ca::ast::impl(x).valueCache.values<ValueSet>() = ValueSet{TypeValue(TypeValue::String, u"cached")};
    // The source says 5, so this text can only come from the cache. The request before the write
    // matters: it sets the computed flag that makes the cached set count.
    EXPECT_EQ(r.of(x), "{String cached}");
}

TEST(TypeValueAnalysis, EmptyResultIsNotCached) {
    // Two uses at one position, each set by an assignment whose right side
    // is the other: a cycle that no definition reaching from later closes.
    FlowRun run("x = 1;\n");
    // These nodes stand outside the tree of run, which serves only to lend its use-definition and
    // identifier analyses.
    ca::ast::testing::TreeFixture t(u"u = v; v = u;");
    auto* u = t.id(u"u", 1);
    auto* v = t.id(u"v", 1);
    auto* du = t.id(u"u", 1);
    auto* dv = t.id(u"v", 1);
    auto* a1 = t.f().constructNode<ca::ast::AssignmentImpl>(du, v, 1);
    auto* a2 = t.f().constructNode<ca::ast::AssignmentImpl>(dv, u, 1);
    // Reaching definitions list target identifiers, not assignments. The parent link ties du to
    // its assignment, and so to the right side v.
    ca::ast::testing::linkParents(*a1);
    ca::ast::testing::linkParents(*a2);
    // No name resolution has gone over these hand-made nodes, so their role as assigned variables
    // is set by hand.
    du->idUse = ca::core::idUse::VarAsg;
    dv->idUse = ca::core::idUse::VarAsg;
    // Closes the cycle: u is set at du, whose right side is v; v is set at dv, whose right side is
    // u.
    u->reachingDefinitions = t.list<Identifier const>({du});
    v->reachingDefinitions = t.list<Identifier const>({dv});
    ca::typevalue::TypeValueAnalysis const values(run.analysis->getUseDefinitionAnalysisImpl(),
                                                  run.analysis->getIdUseAnalysis());
    // The second round shows that the first left nothing behind: an empty set marked as computed
    // would otherwise pass for a final answer.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(values.getValues(*u).empty());
        EXPECT_FALSE(u->valueCache.valuesComputed);
        EXPECT_FALSE(v->valueCache.valuesComputed);
    }
}

TEST(TypeValueAnalysis, ValidForValues) {
    {
        ValuesRun r("x = 1;\n");
        auto const& a = static_cast<ca::astapi::Assignment const&>(r.run.syntax(lf::astapi::NodeKind::Assignment));
        // A target is written, not read, so it has no value to ask for; the right side has one.
        EXPECT_FALSE(r.values->isValidForGetValues(a.getLhs()));
        EXPECT_TRUE(r.values->isValidForGetValues(a.getRhs()));
    }
    {
        ValuesRun r("[a, b] = f();\n");
        auto const& m =
            static_cast<ca::astapi::MultiLhsAssignment const&>(r.run.syntax(lf::astapi::NodeKind::MultiLhsAssignment));
        EXPECT_TRUE(r.values->isValidForGetValues(m.getRhs()));
        EXPECT_FALSE(r.values->isValidForGetValues(r.run.identifier(u"a", 1)));
        EXPECT_FALSE(r.values->isValidForGetValues(r.run.identifier(u"b", 1)));
    }
    {
        // The function's name and a declared global are names, not uses.
        ValuesRun r("function f\nglobal g\ny = g;\nz = 1;\nw = z;\nend\n");
        EXPECT_FALSE(r.values->isValidForGetValues(r.run.identifier(u"f", 1)));
        EXPECT_FALSE(r.values->isValidForGetValues(r.run.identifier(u"g", 2)));
        EXPECT_TRUE(r.values->isValidForGetValues(r.run.identifier(u"z", 5)));
    }
}

TEST(TypeValueAnalysis, EagerFlagFillsTheCachesOfEveryFixture) {
    std::size_t files = 0;
    for (auto const& e : std::filesystem::recursive_directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures")) {
        if (e.path().extension() != ".m") continue;
        // Binary mode keeps the line ends of the fixture as they are on disk.
        std::u16string const source = ca::text::fromUtf8(
            (std::stringstream() << std::ifstream(e.path(), std::ios::binary).rdbuf()).str());
        ca::AnalysisOptions const options(std::make_shared<ca::CodeGenerationSupport>(), nullptr, false, true,
                                          std::make_shared<ca::Config>());
        // Built inside the try block but used after it, hence a pointer that starts out empty.
        std::unique_ptr<FlowRun> run;
        try {
            run = std::make_unique<FlowRun>(source, options);
        } catch (ca::InvalidAnalysisException const&) {
            continue;  // no analysis object for a file that does not parse
        }
        // Counted only after a successful parse, so the check at the end also fails if no fixture
        // can be analysed.
        ++files;
        auto const values = run->analysis->getTypeValueAnalysis();
        for (ca::astapi::Node const* n : run->syntaxNodes()) {
            auto const* x = ca::astapi::nodeCast<Expression>(n);
            if (x == nullptr || !values->isValidForGetValues(*x)) continue;
            // The test never requests a value itself, so a set flag shows that the run did the
            // computing. Targets and declared names were skipped above, as they have no values to
            // fill in.
            EXPECT_TRUE(ca::ast::valueCacheOf(*x)->valuesComputed)
                << e.path() << " line " << run->lineOf(x->getPosition());
        }
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
