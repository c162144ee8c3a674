// The class source and the class-definition queries on parsed classes.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using Strings = std::vector<std::string>;

std::shared_ptr<Classdef> classes() { return make<ClassdefKey>(); }

// The queries yield nodes, not a yes or no, so a file without a class gives nothing even for the
// negated query: there is no class that could lack the method.
TEST(ClassdefQueries, NoClassNothing) {
    ParsedFile p("x = 1;\n");
    EXPECT_TRUE(drain(*classes(), *p.lookup).empty());
    EXPECT_TRUE(drain(*classes()->getAllSuperClasses(), *p.lookup).empty());
    EXPECT_TRUE(drain(*classes()->getAllProperties(), *p.lookup).empty());
    EXPECT_TRUE(drain(*classes()->doesNotHaveProtectedMethodWithName(IdKey::K_disp), *p.lookup).empty());
}

TEST(ClassdefQueries, SuperClasses) {
    ParsedFile k("classdef K\nend\n");
    EXPECT_EQ(drain(*classes(), *k.lookup).size(), 1u);
    EXPECT_TRUE(drain(*classes()->getAllSuperClasses(), *k.lookup).empty());
    // A class without a superclass list is itself found, yet it has no superclass to list and does
    // not count as derived from handle.
    EXPECT_TRUE(drain(*classes()->isSubClassOfSuperClass(u"handle"), *k.lookup).empty());

    // Superclasses must come out as separate identifiers, left to right, whether one or two &
    // operators join them.
    ParsedFile three("classdef K < P & Q & R\nend\n");
    EXPECT_EQ(three.drainSources(*classes()->getAllSuperClasses()), (Strings{"ID P", "ID Q", "ID R"}));
    ParsedFile two("classdef K < P & Q\nend\n");
    EXPECT_EQ(two.drainSources(*classes()->getAllSuperClasses()), (Strings{"ID P", "ID Q"}));

    ParsedFile h("classdef K < handle\nend\n");
    EXPECT_EQ(drain(*classes()->isSubClassOfSuperClass(u"handle"), *h.lookup).size(), 1u);
    ParsedFile b("classdef K < B\nend\n");
    EXPECT_TRUE(drain(*classes()->isSubClassOfSuperClass(u"handle"), *b.lookup).empty());
}

TEST(ClassdefQueries, PropertiesBlockByBlock) {
    // Four blocks in turn: empty, holding just a comment, two properties with and without a
    // default, and one with an attribute. A query that stopped at the first block without
    // properties would yield nothing.
    ParsedFile p(
        "classdef K\nproperties\nend\nproperties\n% a note\nend\nproperties\nmessage = 1;\nmax\nend\n"
        "properties (Constant)\nset = 2;\nend\nend\n");
    auto props = drain(*classes()->getAllProperties(), *p.lookup);
    ASSERT_EQ(props.size(), 3u);
    std::vector<std::uint32_t> at;
    for (auto const* n : props) at.push_back(ca::core::property::getName(n)->getPos());
    EXPECT_EQ(at, (std::vector<std::uint32_t>{p.pos("message"), p.pos("max"), p.pos("set")}));
    // An empty name list selects nothing; it does not mean "no restriction".
    EXPECT_TRUE(drain(*classes()->getPropertiesWithNames({}), *p.lookup).empty());
    // The request names set twice and before message, but the result follows the source and gives
    // each property once: props[0] is message, props[2] is set, and max is left out.
    auto twice =
        drain(*classes()->getPropertiesWithNames({IdKey::K_set, IdKey::K_message, IdKey::K_set}), *p.lookup);
    EXPECT_EQ(twice, (std::vector<const TreeNode*>{props[0], props[2]}));
}

TEST(ClassdefQueries, ProtectedMethods) {
    std::string const publicOnly = "classdef K\nmethods\nfunction disp(o)\nend\nend\nend\n";
    // Access belongs to the block, so max in the plain block is not protected while disp in the
    // second block is.
    std::string const laterBlock =
        "classdef K\nmethods\nfunction max(o)\nend\nend\nmethods (Access = protected)\nfunction disp(o)\nend\nend\nend\n";
    {
        ParsedFile p(publicOnly);
        EXPECT_TRUE(drain(*classes()->getProtectedMethodWithName(IdKey::K_disp), *p.lookup).empty());
        EXPECT_EQ(drain(*classes()->doesNotHaveProtectedMethodWithName(IdKey::K_disp), *p.lookup).size(), 1u);
    }
    {
        ParsedFile p(laterBlock);
        auto found = drain(*classes()->getProtectedMethodWithName(IdKey::K_disp), *p.lookup);
        ASSERT_EQ(found.size(), 1u);
        // The query hands on the whole function definition, not its name or the class, so the
        // position is that of the function keyword.
        EXPECT_EQ(found[0]->getKind(), TKIND::FUNCTION);
        EXPECT_EQ(found[0]->getPos(), p.pos("function disp"));
        EXPECT_TRUE(drain(*classes()->doesNotHaveProtectedMethodWithName(IdKey::K_disp), *p.lookup).empty());
        EXPECT_TRUE(drain(*classes()->getProtectedMethodWithName(IdKey::K_max), *p.lookup).empty());
    }
}

TEST(ClassdefQueries, RestartedChainUsesTheNewFilesAnalysis) {
    // One chain runs over h, b and h again, with both files alive throughout. A superclass result
    // kept from the previous file would make the second drain non-empty or the third one empty.
    auto chain = classes()->isSubClassOfSuperClass(u"handle");
    ParsedFile h("classdef K < handle\nend\n");
    ParsedFile b("classdef K < B\nend\n");
    EXPECT_EQ(drain(*chain, *h.lookup).size(), 1u);
    EXPECT_TRUE(drain(*chain, *b.lookup).empty());
    EXPECT_EQ(drain(*chain, *h.lookup).size(), 1u);
}

}  // namespace
