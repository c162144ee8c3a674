// The function-definition and identifier filters over parsed source, and
// the two chains built on them.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
namespace idUse = ca::core::idUse;
namespace clue = ca::core::clue;

TEST(FunctionOrMethodFilters, VararginAndVarargoutAreTheLastParameter) {
    // The first max has varargin last and varargout as its sole output; the second has neither.
    // The third has varargin as its sole input, but its varargout is followed by b.
    ParsedFile p(
        "function varargout = max(a, varargin)\nend\n"
        "function min(varargin, a)\nend\n"
        "function max\nend\n"
        "function [varargout, b] = max(varargin)\nend\n");
    auto defs = make<FunctionOrMethodWithIdKey>(IdKey::K_max);
    EXPECT_EQ(drain(*defs, *p.lookup).size(), 3u);
    // Continues the chain from the definition to its name; the first and the last max pass.
    EXPECT_EQ(p.drainSources(*defs->hasInputWithVarargin()->getName()),
              (std::vector<std::string>{"ID max", "ID max"}));
    auto outputs = drain(*defs->hasOutputWithVarargout(), *p.lookup);
    ASSERT_EQ(outputs.size(), 1u);
    // Positions count from 1, so this is the definition at the very start of the file.
    EXPECT_EQ(outputs[0]->getPos(), 1u);
    // In min the name varargin comes first of two parameters, where it does not count.
    EXPECT_TRUE(drain(*make<FunctionOrMethodWithIdKey>(IdKey::K_min)->hasInputWithVarargin(), *p.lookup).empty());
    EXPECT_TRUE(drain(*make<FunctionOrMethodWithIdKey>(IdKey::K_disp), *p.lookup).empty());
}

TEST(FunctionOrMethodFilters, AMethodPrototypeCountsLikeADefinition) {
    // Signatures in a methods block have no body and get a node kind of their own, PROTO, but the
    // source, both parameter filters and the name query have to treat them like full definitions.
    ParsedFile p(
        "classdef C\n methods\n  varargout = max(obj, varargin)\n  min(obj)\n end\nend\n");
    auto protos = drain(*make<FunctionOrMethodWithIdKey>(IdKey::K_max)->hasInputWithVarargin(), *p.lookup);
    ASSERT_EQ(protos.size(), 1u);
    EXPECT_EQ(kindOf(protos[0]), "PROTO");
    EXPECT_EQ(drain(*make<FunctionOrMethodWithIdKey>(IdKey::K_max)->hasOutputWithVarargout(), *p.lookup).size(), 1u);
    EXPECT_EQ(p.drainSources(*createNameOfFunctionOrMethod(IdKey::K_min)), (std::vector<std::string>{"ID min"}));
}

TEST(FunctionOrMethodFilters, TheSourceBeforeStartAfterEndAndOnRestart) {
    ParsedFile p("function max\nend\n");
    auto defs = make<FunctionOrMethodWithIdKey>(IdKey::K_max);
    // Before the first start the source yields null, and after its end it goes on yielding null.
    // Another start makes the same definition available again.
    EXPECT_EQ(defs->next(), nullptr);
    defs->start(*p.lookup);
    EXPECT_NE(defs->next(), nullptr);
    EXPECT_EQ(defs->next(), nullptr);
    EXPECT_EQ(defs->next(), nullptr);
    defs->start(*p.lookup);
    EXPECT_NE(defs->next(), nullptr);
    // The single definition is at position 1, so the predicate rejects it and the chain comes out
    // empty.
    auto kept = createWhere<FunctionOrMethod>(defs, [](const TreeNode* n) { return n->getPos() > 1; });
    EXPECT_TRUE(drain(*kept, *p.lookup).empty());
}

TEST(IdentifierFilters, IsNameAndIsInFunction) {
    ParsedFile p("x = 1;\nmax(x);\nfunction max(y)\nx = y;\nend\n");
    auto names = createNameOfFunctionOrMethod(IdKey::K_max);
    EXPECT_EQ(p.drainSources(*names->isName(IdKey::K_max)), (std::vector<std::string>{"ID max"}));
    EXPECT_TRUE(drain(*names->isName(IdKey::K_min), *p.lookup).empty());
    // One identifier per variable record, from its first ID occurrence.
    auto variables = make<IdentifierWithClue>(clue::Va);
    auto all = p.sources(drain(*variables, *p.lookup));
    auto inFunction = p.sources(drain(*variables->isInFunction(), *p.lookup));
    EXPECT_FALSE(all.empty());
    // Variables of the script and of the function are both in the first list, so the filtered one
    // must be strictly shorter; the loop below then checks that what remains lies after the
    // function keyword.
    EXPECT_LT(inFunction.size(), all.size());  // the script's x is outside
    for (auto const* n : drain(*variables->isInFunction(), *p.lookup)) EXPECT_GT(n->getPos(), p.pos("function"));
}

TEST(IdentifierFilters, IdentifierWithClueIsOnePerSymbolInRecordOrder) {
    // a and b occur three times each, but each symbol is yielded once.
    ParsedFile p("a = 1;\nb = a;\na = b;\nc = a + b;\n");
    auto ids = make<IdentifierWithClue>(clue::Va);
    EXPECT_EQ(ids->next(), nullptr);  // never started
    auto yielded = drain(*ids, *p.lookup);
    std::vector<std::string> texts;
    for (auto const* n : yielded) texts.push_back(ca::text::toUtf8(n->getText().str()));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(yielded[0]->getPos(), 1u);  // the first occurrence
    // No symbol in this script has the other clue, so the source yields nothing.
    EXPECT_TRUE(drain(*make<IdentifierWithClue>(clue::Ev), *p.lookup).empty());
}

TEST(IdentifierFilters, GetIdWithUseWalksTheOccurrenceChainForward) {
    ParsedFile p("a = 1;\ndisp(a);\n");
    auto first = make<IdentifierWithClue>(clue::Va);
    const TreeNode* def = drain(*first, *p.lookup).at(0);
    // The cases below rely on the start node being the assignment in a = 1, from which the chain
    // leads on to the use in disp(a).
    ASSERT_EQ(def->getIdUse(), idUse::VarAsg);
    // The search includes the start node itself, which is why asking for the assignment finds a =
    // 1. One matching use from the list is enough, and an empty list matches nothing.
    struct Case {
        std::vector<idUse::IdUse> uses;
        std::string want;  // the position's snippet, or "" for none
    } const cases[] = {
        {{idUse::VarAsg}, "a = 1"},
        {{idUse::VarUse}, "a);"},
        {{idUse::Global, idUse::VarUse}, "a);"},
        {{}, ""},
        {{idUse::Global}, ""},
    };
    for (auto const& c : cases) {
        auto found = drain(*first->getIdWithUse(c.uses), *p.lookup);
        if (c.want.empty()) {
            EXPECT_TRUE(found.empty());
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0]->getPos(), p.pos(c.want));
        }
    }
}

TEST(IdentifierFilters, NotOtherKnownInputsMatchesExactlyAndFollowsTheAllNamesFlag) {
    // With a and b declared as known inputs, A and ab are kept: case matters and a shared prefix
    // is no match. Without options all four names remain, and with the flag none does.
    std::string const text = "a = 1;\nb = 2;\nA = 3;\nab = 4;\n";
    struct Case {
        std::vector<std::u16string> words;
        std::vector<std::string> want;
    } const cases[] = {
        {{u"-param=a,b"}, {"A", "ab"}},
        {{}, {"a", "b", "A", "ab"}},
        {{u"-qfid"}, {}},
    };
    for (auto const& c : cases) {
        ParsedFile p(text, c.words);
        auto kept = drain(*make<IdentifierWithClue>(clue::Va)->notOtherKnownInputs(), *p.lookup);
        std::vector<std::string> texts;
        for (auto const* n : kept) texts.push_back(ca::text::toUtf8(n->getText().str()));
        EXPECT_EQ(texts, c.want);
    }
}

TEST(IdentifierFilters, KnownInputsAreReadAtEachStart) {
    ParsedFile withParams("a = 1;\n", {u"-param=a"});
    ParsedFile without("a = 1;\n");
    // The same chain runs on both files. If it kept the names read from the first, the a of the
    // second would be dropped as well.
    auto kept = make<IdentifierWithClue>(clue::Va)->notOtherKnownInputs();
    EXPECT_TRUE(drain(*kept, *withParams.lookup).empty());
    EXPECT_EQ(drain(*kept, *without.lookup).size(), 1u);
}

TEST(CallParameterPattern, YieldsTheNameOfTheNamedPair) {
    // A name counts when a value follows it. In the second call 'color' is the last argument and
    // in the third 'Color' is the sole one, so neither matches. The requested name is compared
    // without regard to case, and the node keeps the spelling of the source.
    ParsedFile p("plot(x, 'Color', 'r');\nplot(x, 'color');\nplot('Color');\n");
    EXPECT_EQ(p.drainSources(*createCallParameter(IdKey::K_plot, u"COLOR")),
              (std::vector<std::string>{"CHARVECTOR 'Color'"}));
}

}  // namespace
