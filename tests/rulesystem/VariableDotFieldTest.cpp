// The field-reference source of variables and its queries, on parsed code.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using Strings = std::vector<std::string>;

// Gives a new chain per call, typed as the base class, through which the tests reach getVariable
// and isValueAssignedToField.
std::shared_ptr<VariableLastDot> reporting() { return make<VariableDotField>(IdKey::K_Reporting); }

TEST(VariableDotField, YieldsPlainReferencesOfVariables) {
    // The variable s has no assignment of its own; writing to its field is enough for it to count
    // as a variable.
    ParsedFile p("s.Reporting = 1;\n");
    auto const refs = drain(*reporting(), *p.lookup);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->getKind(), TKIND::DOT);
    EXPECT_EQ(p.source(refs[0]), "s.Reporting");
    EXPECT_EQ(p.drainSources(*reporting()->getVariable()), (Strings{"ID s"}));
}

TEST(VariableDotField, NotYielded) {
    // What stands left of the dot must be a bare variable name: a nested field, a paren index and
    // a brace index all fail. In the two-function text g is a function of the same file, so
    // g.Reporting is no variable reference either.
    for (std::string const src : {
             "a.b.Reporting = 1;\n",
             "a(2).Reporting = 1;\n",
             "a = {1}; a{1}.Reporting = 1;\n",
             "x = 1;\n",
             "function r = f\nr = g.Reporting;\nend\nfunction y = g\ny = 1;\nend\n",
             "s.Other = 1;\n",
         }) {
        ParsedFile p(src);
        EXPECT_TRUE(drain(*reporting(), *p.lookup).empty()) << src;
    }
}

TEST(VariableDotField, ValueAssignedToFieldTable) {
    struct Case {
        std::string source;
        int value;
        bool kept;
    };
    // The value is worked out, not compared as text: two minus signs cancel, 0x10 is 16 and 2.0
    // equals 2. Variables are followed, so n = -3 with -n gives 3. Reading the field, assigning to
    // an element of it, or assigning the matrix [1] never matches.
    std::vector<Case> const cases = {
        {"s.Reporting = 1;\n", 1, true},
        {"s.Reporting = 1;\n", 2, false},
        {"s.Reporting = -1;\n", -1, true},
        {"s.Reporting = -1;\n", 1, false},
        {"s.Reporting = - -1;\n", 1, true},
        {"n = 3; s.Reporting = n;\n", 3, true},
        {"n = -3; s.Reporting = -n;\n", 3, true},
        {"s.Reporting = 0x10;\n", 16, true},
        {"s.Reporting = 2.0;\n", 2, true},
        {"s = struct(); x = s.Reporting;\n", 1, false},
        {"s = struct(); x = s.Reporting + 1;\n", 1, false},
        {"s.Reporting(2) = 1;\n", 1, false},
        {"s.Reporting = [1];\n", 1, false},
    };
    for (auto const& c : cases) {
        ParsedFile p(c.source);
        EXPECT_EQ(drain(*reporting()->isValueAssignedToField(c.value), *p.lookup).size(), c.kept ? 1u : 0u)
            << c.source << " asked " << c.value;
    }
}

TEST(VariableDotField, CallAssignedToFieldTable) {
    struct Case {
        std::string source;
        bool kept;
    };
    // The IdKey overload asks for a call by its plain name, written directly or reached through a
    // variable such as h. The dotted pkg.max does not count as max, and neither does a field that
    // is one of several outputs.
    std::vector<Case> const cases = {
        {"s.Reporting = max(1);\n", true},
        {"h = max(1); s.Reporting = h;\n", true},
        {"s.Reporting = pkg.max(1);\n", false},
        {"s.Reporting = zeros(1);\n", false},
        {"s = struct(); x = s.Reporting;\n", false},
        {"s.Reporting = 1;\n", false},
        {"[s.Reporting, b] = max(1);\n", false},
    };
    for (auto const& c : cases) {
        ParsedFile p(c.source);
        EXPECT_EQ(drain(*reporting()->isValueAssignedToField(IdKey::K_max), *p.lookup).size(), c.kept ? 1u : 0u)
            << c.source;
    }
}

TEST(VariableDotField, ReferencesInWalkOrderAndTheVariableOfEach) {
    ParsedFile p("s = struct();\nt.Reporting = s.Reporting;\nu.Reporting = 2;\n");
    // In an assignment the target comes before the value, so t precedes s although s is what gets
    // read.
    EXPECT_EQ(p.drainSources(*reporting()), (Strings{"DOT t.Reporting", "DOT s.Reporting", "DOT u.Reporting"}));
    EXPECT_EQ(p.drainSources(*reporting()->getVariable()), (Strings{"ID t", "ID s", "ID u"}));
    // Only u remains: t is assigned a field reference instead of a number, and s.Reporting is only
    // read.
    EXPECT_EQ(p.drainSources(*reporting()->isValueAssignedToField(2)->getVariable()), (Strings{"ID u"}));
}

TEST(VariableDotField, FiltersAcceptTheirEntities) {
    ParsedFile p("s.Reporting = 1;\n");
    auto source = reporting();
    auto kept = source->isValueAssignedToField(1);
    auto variable = kept->getVariable();
    auto const refs = drain(*kept, *p.lookup);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_TRUE(source->acceptsNode(refs[0]));
    EXPECT_TRUE(kept->acceptsNode(refs[0]));
    // Null is accepted as well, so a true result does not prove that there is a node.
    EXPECT_TRUE(kept->acceptsNode(nullptr));
    EXPECT_TRUE(kept->refersTo(source.get()));
    EXPECT_TRUE(variable->refersTo(source.get()));
    // References run from a later link to the earlier ones only.
    EXPECT_FALSE(source->refersTo(kept.get()));
    auto const ids = drain(*variable, *p.lookup);
    ASSERT_EQ(ids.size(), 1u);
    // Each link judges its own kind of entity: the condition still deals in DOT nodes and refuses
    // the ID that the variable link accepts.
    EXPECT_FALSE(kept->acceptsNode(ids[0]));
    EXPECT_TRUE(variable->acceptsNode(ids[0]));
}

TEST(VariableDotField, CreateWhere) {
    ParsedFile p("s.Reporting = 1;\nt.Reporting = 2;\n");
    auto const t = p.pos("t.");
    // The result keeps the type named in the template argument, which is why getVariable can
    // follow the predicate.
    auto onlyT = createWhere<VariableLastDot>(reporting(), [t](const TreeNode* d) { return d->getLeft()->getPos() == t; });
    EXPECT_EQ(p.drainSources(*onlyT->getVariable()), (Strings{"ID t"}));
    auto empty = createWhere<VariableLastDot>(reporting(), NodePredicate());
    empty->start(*p.lookup);
    // An empty predicate passes creation and start unnoticed; the exception comes with the first
    // node it is asked about.
    EXPECT_THROW(empty->next(), std::bad_function_call);
}

TEST(VariableDotField, RestartedPerFile) {
    auto chain = reporting()->isValueAssignedToField(1);
    ParsedFile one("s.Reporting = 1;\n");
    ParsedFile none("y = 2;\n");
    EXPECT_EQ(drain(*chain, *one.lookup).size(), 1u);
    EXPECT_TRUE(drain(*chain, *none.lookup).empty());
    // The third run repeats the first after an empty one, so neither a match nor an exhausted run
    // carries over to the next start.
    EXPECT_EQ(drain(*chain, *one.lookup).size(), 1u);
}

}  // namespace
