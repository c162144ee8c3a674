// Class and method readiness: what the support is asked about a class's
// methods and how its answers set the methods' target sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeSupport.hpp"
#include "analyses/callresolution/SourceRun.hpp"
#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"

namespace {

using K = lf::astapi::NodeKind;
using Names = std::unordered_set<std::u16string>;
using vlint_test::FakeSupport;
using vlint_test::SourceRun;

// Runs class sources through the analysis with a FakeSupport that records each question and a
// class query that answers from a table. The tests check two directions: what the support is told
// about methods, superclasses and the class, and how its answers become target sets on the
// statements inside. ClassRun fixes the order of setup, and bitsOf turns a node's set into text
// such as 010.
constexpr char const* kClass =
    "classdef C < Base & Other\n"
    "    methods\n"
    "        function r = m(obj)\n"
    "            r = 1;\n"
    "            if forge.target('alpha')\n"
    "                r = 2;\n"
    "            end\n"
    "        end\n"
    "        function n(obj)\n"
    "            x = 3;\n"
    "        end\n"
    "    end\n"
    "    methods (Abstract)\n"
    "        s(obj)\n"
    "    end\n"
    "end\n";

// The support is declared first and shared with the options, so its recorded questions can be read
// after the analysis has run.
struct ClassRun {
    ClassRun(char const* source, std::shared_ptr<ca::vcos::IVcosQuery> query)
        : support(std::make_shared<FakeSupport>()) {
        // Must be set before the analysis is requested below, as the support is asked during that
        // work. Methods without an entry are answered true.
        support->methodAnswers[u"n"] = false;
        // An optional, so that the run can be constructed here in the body, after the answers are
        // in place.
        run.emplace(ca::text::fromUtf8(source),
                    ca::AnalysisOptions(support, nullptr, false, false, std::make_shared<ca::Config>()),
                    std::move(query));
        cg = run->analysis->getCodeGenerationAnalysis();
    }
    std::shared_ptr<FakeSupport> support;
    std::optional<SourceRun> run;
    std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> cg;
};

// One character per target in the order of FakeSupport::targets: VELMOR, alpha, beta. So 100 is
// VELMOR alone.
std::string bitsOf(ca::codegeneration::CodeGenerationAnalysis const& cg, ca::astapi::Node const& n) {
    std::string s;
    ca::CodeGenerationContext const context = cg.getCodeGenerationContext(n);
    auto const& bits = context.getBits();
    for (std::size_t i = 0; i < bits.size(); ++i) s += bits[i] ? '1' : '0';
    return s;
}

TEST(ClassReadiness, QuestionsAndMethodSets) {
    ClassRun const c(kClass, std::make_shared<vlint_test::FakeClassQuery>(
                                 std::map<std::u16string, Names>{{u"Base", Names{u"Base", u"Root"}}}));
    ASSERT_EQ(c.support->methodQuestions.size(), 3u);
    auto const& m = c.support->methodQuestions[0];
    EXPECT_EQ(m.method, u"m");
    EXPECT_EQ(m.className, u"C");
    // Base is in the table and adds its own list, Base and Root. Other is not found and adds only
    // its name, which is also why the next check is false.
    EXPECT_EQ(m.superclasses, (Names{u"Base", u"Root", u"Other"}));
    EXPECT_FALSE(m.allSuperclassesKnown);  // Other is unknown
    // The signature in the abstract block is asked about and listed too.
    EXPECT_EQ(c.support->methodQuestions[2].method, u"s");
    // One question for the class, with all its method names in source order, including n, which
    // was answered false.
    EXPECT_EQ(c.support->classQuestions, (std::vector<std::vector<std::u16string>>{{u"m", u"n", u"s"}}));

    SourceRun const& run = *c.run;
    // A method answered false counts for the language's own target only.
    EXPECT_EQ(bitsOf(*c.cg, run.node(K::Assignment, "x = 3;")), "100");
    EXPECT_FALSE(c.cg->isCodeGen(run.node(K::Assignment, "x = 3;")));
    // One answered true: only its if statements narrow.
    EXPECT_EQ(bitsOf(*c.cg, run.node(K::Assignment, "r = 1;")), "111");
    // The condition on alpha reduces 111 to 010 for this statement, while r = 1 before the if
    // keeps all three.
    EXPECT_EQ(bitsOf(*c.cg, run.node(K::Assignment, "r = 2;")), "010");
    EXPECT_TRUE(c.cg->isCodeGen(run.node(K::Assignment, "r = 1;")));
    // The method and class nodes themselves are not recorded.
    EXPECT_EQ(bitsOf(*c.cg, run.node(K::MethodDefinition, "", 1)), "111");
    EXPECT_EQ(bitsOf(*c.cg, run.node(K::Classdef)), "111");
}

TEST(ClassReadiness, SuperclassKnowledge) {
    // No class is found without a host.
    ClassRun const unknown(kClass, nullptr);
    // With no query given, SourceRun supplies one without a host. Both superclasses stay
    // unresolved and are passed on by name only.
    auto const& q = unknown.support->methodQuestions.front();
    EXPECT_EQ(q.superclasses, (Names{u"Base", u"Other"}));
    EXPECT_FALSE(q.allSuperclassesKnown);

    ClassRun const known("classdef C < Base\n methods\n function m(obj)\n end\n end\nend\n",
                         std::make_shared<vlint_test::FakeClassQuery>(
                             std::map<std::u16string, Names>{{u"Base", Names{u"Base", u"Root", u"handle"}}}));
    auto const& k = known.support->methodQuestions.front();
    EXPECT_EQ(k.superclasses, (Names{u"Base", u"Root", u"handle"}));
    // True because the only superclass was found in the table.
    EXPECT_TRUE(k.allSuperclassesKnown);

    ClassRun const none("classdef C\n methods\n function m(obj)\n end\n end\nend\n", nullptr);
    auto const& n = none.support->methodQuestions.front();
    EXPECT_TRUE(n.superclasses.empty());
    // With no superclass there is nothing unknown, so this is true even without a host.
    EXPECT_TRUE(n.allSuperclassesKnown);
}

TEST(ClassReadiness, FileWithoutMethodsAndAnUnfitClass) {
    auto support = std::make_shared<FakeSupport>();
    support->classAnswer = false;
    SourceRun const run("if forge.target('alpha')\nx = 1;\nend\n",
                        ca::AnalysisOptions(support, nullptr, false, false, std::make_shared<ca::Config>()));
    auto const cg = run.analysis->getCodeGenerationAnalysis();
    // A file without methods still leads to one class question, with an empty list of names.
    EXPECT_EQ(support->classQuestions, (std::vector<std::vector<std::u16string>>{{}}));
    // The false answer covers every node, even x = 1 under the alpha condition, which would
    // otherwise get 010.
    for (ca::astapi::Node const* n : run.nodes()) EXPECT_EQ(bitsOf(*cg, *n), "100");
}

}  // namespace
