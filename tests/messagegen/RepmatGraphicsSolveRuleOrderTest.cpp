// The rule files on repmat and channel counts, on graphics, options and
// load, and on solve arguments register their rules in a fixed order: each
// rule, run alone over real source, reports what its place in the order
// names.
#include <functional>
#include <string>
#include <vector>

#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using ca::messagegen::MessagingRuleList;
using ca::messagegen::MessagingRuleRegistry;

// The words go to the parse together with the text. An empty list adds nothing, while the nested
// import case needs one such word in its source.
struct Source {
    std::string text;
    std::vector<std::u16string> words;
};

// For each rule of the file's entry, in list order: "ID@line" of every
// message it reports over the sources.
std::vector<std::vector<std::string>> findingsPerRule(std::function<void(MessagingRuleRegistry&)> const& entry,
                                                      std::vector<Source> const& sources) {
    // The outer index is the rule's place in the registration and the inner order is that of the
    // sources, so a rule that fires in two sources has its findings side by side.
    std::vector<std::vector<std::string>> result;
    for (Source const& source : sources) {
        // Every source gets its own engine, and the rules are registered again against that
        // engine's collector and dictionary, because the loop below uses the rule list up.
        ParsedFile file(source.text, source.words);
        auto& engine = file.f.engine;
        MessagingRuleList rules;
        MessagingRuleRegistry registry(engine.getMSG_OUT(), engine.getDictionary(), rules);
        entry(registry);
        // The number of rules is known only after registration. For a second source the size is
        // the same, so the findings gathered so far stay in place.
        result.resize(rules.size());
        std::size_t index = 0;
        for (auto& rule : rules) {
            // Moving the rule out leaves an empty pointer behind in the outer list but keeps its
            // length, so index still names the rule's place.
            MessagingRuleList alone;
            alone.push_back(std::move(rule));
            // The collector and the output are both cleared before the run, otherwise the findings
            // of the rule before would be counted for this one too.
            engine.getMSG_OUT().reset_messages();
            file.f.io.reset();
            ca::messagegen::evaluateRules(alone, *file.lookup);
            for (auto const& m : file.f.messages())
                result[index].push_back(ca::text::toUtf8(m.getMessageTag()) + "@" +
                                        std::to_string(m.getPosition().line));
            ++index;
        }
    }
    return result;
}

using Expected = std::vector<std::vector<std::string>>;

TEST(RuleFileOrder, RepmatAndNumberOfChannels) {
    auto const found = findingsPerRule(ca::messagegen::registerRepmatAndNumberOfChannelsRules,
                                       {{"a = repmat(NaN(), 2, 2);\n"
                                         "b = repmat(0, 2, 2);\n"
                                         "p = audioplayer(y, fs); n = p.NumberOfChannels;\n"
                                         "r = audiorecorder; m = r.NumberOfChannels;\n"
                                         "k = get(p, 'NumberOfChannels');\n"
                                         "j = get(r, 'NumberOfChannels');\n",
                                         {}}});
    EXPECT_EQ(found, (Expected{{"RPMTN@1"}, {"RPMT0@2"}, {"NUMCH@3"}, {"NUMCH@4"}, {"NUMCH@5"}, {"NUMCH@6"}}));
}

TEST(RuleFileOrder, GraphicsOptionLoad) {
    auto const found = findingsPerRule(ca::messagegen::registerGraphicsOptionLoadRules,
                                       {{"classdef W < hgsetget\nend\n", {}},
                                        {"function f(x)\n"
                                         "drawnow('discard');\n"
                                         "get(0, 'ErrorMessage');\n"
                                         "set(0, 'ErrorMessage', 'x');\n"
                                         "load;\n"
                                         "load(x);\n"
                                         "load(x, '-mat');\n"
                                         "load('-ascii', x);\n"
                                         "load(x, '-regexp', 'a.*');\n"
                                         "import pkg.*\n"
                                         "c = textscan(x, '%f', 'BufSize', 10);\n"
                                         "    function g\n"
                                         "    end\n"
                                         "end\n",
                                         {u"-CFG:1NSTIMP"}}});
    EXPECT_EQ(found, (Expected{{"DNDLA@2"},
                               {"HGSTGT@1"},
                               {"GETERR@3"},
                               {"SETERR@4"},
                               {"LOAD@5"},
                               {"LOAD@6"},
                               {"LOAD@7"},
                               {"LOAD@8"},
                               {"LOAD@9"},
                               {"NSTIMP@10"},
                               {"BUFSIZE@11"}}));
}

TEST(RuleFileOrder, Optimproblem) {
    auto const found = findingsPerRule(ca::messagegen::registerOptimproblemRules,
                                       {{"p = optimproblem();\n"
                                         "a = solve(p, 'linprog');\n"
                                         "b = solve(p, optimset());\n"
                                         "c = solve(p, 'linprog', optimoptions('linprog'));\n",
                                         {}}});
    EXPECT_EQ(found, (Expected{{"OPTMSLV@2"}, {"OPTMOPT@3"}, {"OPTMNVP@4"}}));
}

}  // namespace
