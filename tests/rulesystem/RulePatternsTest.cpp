// The shared rule chains and the end classification, on parsed code.
#include <tuple>

#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using ca::usedef::SetterStyle;
using Strings = std::vector<std::string>;

// Pulls the iterated filter and records, per yielded node, the sources of
// the iterated node and of the earlier link's current node.
Strings pullWith(ParsedFile& p, Filter& iterated, Filter& earlier) {
    Strings out;
    // Starts only the iterated filter. The earlier link is never started or advanced here, so its
    // current node is right only if the iterated chain drives that same object, and it must be
    // read before the next pull moves it on.
    iterated.start(*p.lookup);
    while (const TreeNode* n = iterated.next()) out.push_back(p.source(n) + " | " + p.source(earlier.current()));
    return out;
}

TEST(RulePatterns, FunctionCall) {
    // A name without parentheses still parses as a CALL, so the second match has the bare source
    // "disp". The max call has another key and is passed over.
    ParsedFile p("disp(1);\nx = disp;\ny = max(2);\n");
    EXPECT_EQ(p.drainSources(*createFunctionCall(IdKey::K_disp)), (Strings{"CALL disp(1)", "CALL disp"}));
    EXPECT_TRUE(drain(*createFunctionCall(IdKey::K_zeros), *p.lookup).empty());
}

TEST(RulePatterns, SingleArgumentCallToFunction) {
    // One statement per outcome: the first matches fully, the second fails on its two arguments,
    // and the third has one argument that is a call to max instead of sprintf.
    ParsedFile p("disp(sprintf('%d', 1));\ndisp(sprintf('%d', 1), 2);\ndisp(max(1));\n");
    auto [calls, argument, argumentCall] =
        createSingleArgumentCallToFunction(IdKey::K_disp, IdKey::K_sprintf, SetterStyle::SingleUse);
    EXPECT_TRUE(argumentCall->refersTo(calls.get()));
    EXPECT_TRUE(argumentCall->refersTo(argument.get()));
    EXPECT_EQ(pullWith(p, *argumentCall, *calls), (Strings{"sprintf('%d', 1) | disp(sprintf('%d', 1))"}));
    // Draining the calls alone restarts them, so the pull above leaves no trace. The max statement
    // shows up here because the inner function is tested only by the last link, while the
    // two-argument call is already gone at this one.
    EXPECT_EQ(p.drainSources(*calls), (Strings{"CALL disp(sprintf('%d', 1))", "CALL disp(max(1))"}));
}

TEST(RulePatterns, SingleArgumentCallThroughVariable) {
    std::string const src = "x = sprintf('%d', 1);\ndisp(x);\n";
    ParsedFile p(src);
    // The temporary tuple dies with this statement, so the last link has to keep the earlier links
    // alive by itself.
    auto single = std::get<2>(
        createSingleArgumentCallToFunction(IdKey::K_disp, IdKey::K_sprintf, SetterStyle::AnyUseIfNoPartial));
    auto direct = std::get<2>(
        createSingleArgumentCallToFunction(IdKey::K_disp, IdKey::K_sprintf, SetterStyle::NoSetter));
    // The argument is the variable x, and the setter style decides whether it is followed.
    // AnyUseIfNoPartial goes back to the assignment and yields the sprintf call from the first
    // statement; NoSetter wants the call written in the argument itself and finds nothing.
    EXPECT_EQ(p.drainSources(*single), (Strings{"CALL sprintf('%d', 1)"}));
    EXPECT_TRUE(drain(*direct, *p.lookup).empty());
}

TEST(RulePatterns, SingleArgumentOfKnownDataType) {
    ParsedFile p("display(1);\ndisplay(2, 3);\ndisplay(q);\n");
    auto [calls, argument] = createSingleArgumentOfKnownDataType(IdKey::K_display);
    // Unlike the calls of createSingleArgumentCallToFunction, these still include display(2, 3).
    // The argument count and the type are tested by the argument link, which keeps the literal 1
    // and drops q, as nothing in the text gives q a type.
    EXPECT_EQ(drain(*calls, *p.lookup).size(), 3u);
    EXPECT_EQ(pullWith(p, *argument, *calls), (Strings{"1 | display(1)"}));
}

TEST(RulePatterns, DottedCallParameter) {
    ParsedFile p(
        "h = dsp.VariableIntegerDelay('DirectFeedthrough', true);\n"
        "g = dsp.Other('DirectFeedthrough', true);\n");
    auto params = createDottedCallParameter({IdKey::K_dsp, IdKey::K_VariableIntegerDelay}, u"DirectFeedthrough");
    EXPECT_EQ(p.drainSources(*params), (Strings{"CHARVECTOR 'DirectFeedthrough'"}));
    // The snippet occurs in both calls and pos() returns the first, so this ties the match to
    // VariableIntegerDelay and not to dsp.Other.
    EXPECT_EQ(drain(*params, *p.lookup)[0]->getPos(), p.pos("'DirectFeedthrough'"));
}

TEST(RulePatterns, DotFieldOfDottedCallResult) {
    // One chain serves all three texts below; each start binds it to the lookup it is given.
    auto [variableTest, dotField] = createDotFieldOfDottedCallResult(IdKey::K_Reporting, {IdKey::K_marrowfen, IdKey::K_Options});
    EXPECT_TRUE(variableTest->refersTo(dotField.get()));
    {
        ParsedFile p("o = marrowfen.Options;\no.Reporting = 1;\n");
        // The last link yields the value assigned to o in the first statement, while the field
        // link stands on the reference in the second. The two texts that follow break one half
        // each: the assigned value, then the field name.
        EXPECT_EQ(pullWith(p, *variableTest, *dotField), (Strings{"marrowfen.Options | o.Reporting"}));
    }
    {
        ParsedFile p("o = struct();\no.Reporting = 1;\n");
        EXPECT_TRUE(drain(*variableTest, *p.lookup).empty());
    }
    {
        ParsedFile p("o = marrowfen.Options;\no.Other = 1;\n");
        EXPECT_TRUE(drain(*variableTest, *p.lookup).empty());
    }
}

TEST(RulePatterns, FieldOfCallResult) {
    auto [variableTest, dotField] = createFieldOfCallResult(IdKey::K_NumberOfChannels, IdKey::K_zeros);
    {
        ParsedFile p("a = zeros(2);\nn = a.NumberOfChannels;\n");
        // Same shape as the dotted case, but the variable must hold the result of a plain call: a
        // is traced back to zeros(2), and ones(2) fails.
        EXPECT_EQ(pullWith(p, *variableTest, *dotField), (Strings{"zeros(2) | a.NumberOfChannels"}));
    }
    {
        ParsedFile p("a = ones(2);\nn = a.NumberOfChannels;\n");
        EXPECT_TRUE(drain(*variableTest, *p.lookup).empty());
    }
}

TEST(RulePatterns, SuperClassWithName) {
    auto names = createSuperClassWithName(IdKey::K_hgsetget);
    ParsedFile one("classdef K < hgsetget\nend\n");
    EXPECT_EQ(one.drainSources(*names), (Strings{"ID hgsetget"}));
    // The name is found in any place of the & list shown here, first or second, and only the
    // matching ID is yielded, not handle.
    ParsedFile second("classdef K < handle & hgsetget\nend\n");
    EXPECT_EQ(second.drainSources(*names), (Strings{"ID hgsetget"}));
    ParsedFile other("classdef K < handle\nend\n");
    EXPECT_TRUE(drain(*names, *other.lookup).empty());
}

TEST(RulePatterns, ParameterWithDottedCallValue) {
    auto params = createParameterWithDottedCallValue(IdKey::K_set, u"DirectFeedthrough",
                                                     {IdKey::K_dsp, IdKey::K_VariableIntegerDelay});
    {
        ParsedFile p(
            "h = dsp.VariableIntegerDelay();\ng = max(1);\n"
            "set(g, 'DirectFeedthrough', true);\nset(h, 'DirectFeedthrough', true);\nset(h, 'Other', 1);\n");
        auto const found = drain(*params, *p.lookup);
        ASSERT_EQ(found.size(), 1u);
        // Occurrence 0 is in the set call on g, which holds max(1), and occurrence 1 is in the
        // call on h. The match therefore depends on what the first argument was assigned, not on
        // the parameter name alone.
        EXPECT_EQ(found[0]->getPos(), p.pos("'DirectFeedthrough'", 1));
    }
    {
        ParsedFile p("h = dsp.Other();\nset(h, 'DirectFeedthrough', true);\n");
        EXPECT_TRUE(drain(*params, *p.lookup).empty());
    }
    {
        // Two pairs of the name in one call: each is asked about separately.
        ParsedFile p("h = dsp.VariableIntegerDelay();\nset(h, 'DirectFeedthrough', 1, 'DirectFeedthrough', 2);\n");
        EXPECT_EQ(drain(*params, *p.lookup).size(), 2u);
    }
}

// The class of the end call at the nth "end" of the source.
int classOfEnd(ParsedFile& p, std::size_t nth = 0) {
    // The count runs over raw text matches of "end", so a closing keyword counts too. In "if
    // numel(end)\nend" number 0 is the one in the call; number 1 is no CALL, and node() would
    // throw for it.
    return classifyEndIndexing(p.node(TKIND::CALL, p.pos("end", nth)));
}

TEST(EndIndexing, ClassificationTable) {
    struct Case {
        std::string source;
        int expected;
    };
    // Class 0 means some enclosing index belongs to a variable, class 1 that only function calls
    // surround the end. In x(max(end)) the search goes past max and finds x, giving 0; in
    // max(x(end)) x is met first, also 0. The name q is never assigned, so q(end) counts as a call
    // and gives 1.
    std::vector<Case> const cases = {
        {"x = 1:3;\ny = x(end);\n", 0},
        {"c = {1};\ny = c{end};\n", 0},
        {"x = 1:3;\ny = x(max(end));\n", 0},
        {"x = 1:3;\ny = max(x(end));\n", 0},
        {"s.a(end)\n", 0},
        {"y = numel(end);\n", 1},
        {"numel(end)\n", 1},
        {"y = q(end);\n", 1},
        {"f = @() numel(end);\n", 1},
        {"if numel(end)\nend\n", 1},
    };
    for (auto const& c : cases) {
        ParsedFile p(c.source);
        EXPECT_EQ(classOfEnd(p), c.expected) << c.source;
    }
}

// The parser keeps no bare end outside parentheses or braces, and no end
// call with a value or under a QUEST: those shapes are built by hand.
TEST(EndIndexing, ShapesTheParserDoesNotKeep) {
    using ca::core::nullNode;
    // Sets only the kind and the link up to the parent; the parent does not know the child. The
    // link is a raw pointer, so each parent has to be held in a local that outlives the check.
    auto node = [](TKIND kind, TreeNode* parent) {
        auto n = std::make_unique<TreeNode>();
        n->kind = kind;
        n->parent = parent;
        return n;
    };
    auto lone = node(TKIND::CALL, nullNode());
    EXPECT_EQ(classifyEndIndexing(lone.get()), 2);  // no parent

    auto assignment = node(TKIND::EQUALS, nullNode());
    auto bare = node(TKIND::CALL, assignment.get());
    EXPECT_EQ(classifyEndIndexing(bare.get()), 2);  // y = end
    bare->value = 7;
    EXPECT_EQ(classifyEndIndexing(bare.get()), 0);  // a value: not a bare use
    auto unparented = node(TKIND::CALL, nullNode());
    unparented->value = 7;
    // The value is decisive even without a parent: the lone node above gave 2, and the same shape
    // with a value gives 0.
    EXPECT_EQ(classifyEndIndexing(unparented.get()), 0);

    auto statement = node(TKIND::EXPR, nullNode());
    auto quest = node(TKIND::QUEST, statement.get());
    auto queried = node(TKIND::CALL, quest.get());
    EXPECT_EQ(classifyEndIndexing(queried.get()), 0);
    auto dot = node(TKIND::DOT, statement.get());
    // Here the node asked about is itself a DOT and not a CALL, and the answer is 0.
    EXPECT_EQ(classifyEndIndexing(dot.get()), 0);

    // Outside any statement: the walk ends at the top.
    auto top = node(TKIND::LP, nullNode());
    auto inCall = node(TKIND::CALL, top.get());
    // An LP was passed on the way up, so this is an end inside a call, class 1. The sum below has
    // no LP above it and gives 2.
    EXPECT_EQ(classifyEndIndexing(inCall.get()), 1);
    auto plus = node(TKIND::PLUS, nullNode());
    auto inSum = node(TKIND::CALL, plus.get());
    EXPECT_EQ(classifyEndIndexing(inSum.get()), 2);
}

TEST(EndIndexing, FiltersKeepTheirClass) {
    ParsedFile p("x = 1:3;\na = x(end);\nb = numel(end);\nc = max(x(end));\n");
    // Builds a new source for each use, so the three chains below share no filter.
    auto calls = [] { return createFunctionCall(IdKey::K_end); };
    EXPECT_EQ(drain(*calls(), *p.lookup).size(), 3u);
    auto const without = drain(*endIndexingWithoutVariable(calls()), *p.lookup);
    // The three ends are classed 0, 1 and 0 in text order, so only the one in numel(end),
    // occurrence 1, is kept. None is class 2, which leaves the invalid filter empty.
    ASSERT_EQ(without.size(), 1u);
    EXPECT_EQ(without[0]->getPos(), p.pos("end", 1));
    EXPECT_TRUE(drain(*invalidEndIndexing(calls()), *p.lookup).empty());
}

}  // namespace
