// The property queries on parsed class definitions.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using Strings = std::vector<std::string>;

// Runs property queries over the properties of parsed classes: filtering by a logical attribute of
// the enclosing block, by having a default and by data type, and stepping to the name. Apart from
// getName, the queries shown keep the property node itself, so they can be chained in any number
// before the name is taken. The chain holds no class of its own and can be drained over one file
// after another.
std::shared_ptr<Property> properties() { return make<ClassdefKey>()->getAllProperties(); }

std::string classWithBlock(std::string const& attributes) {
    // The block declares one property with a default and one without, so a kept count of 2 also
    // shows that the attribute query ignores defaults.
    return "classdef K\nproperties " + attributes + "\na = 1;\nb\nend\nend\n";
}

TEST(PropertyQueries, LogicalAttributeTable) {
    struct Case {
        std::string attributes;
        IdKey attribute;
        bool value;
        std::size_t kept;  // of the block's two properties
    };
    // An attribute named alone counts as true, and one that is not listed counts as false:
    // (Hidden, Dependent = false) answers false for Nontunable. A value other than plain true or
    // false, such as flag or ~true, matches neither question. An attribute given twice with both
    // values matches both, since one fitting entry is enough.
    std::vector<Case> const cases = {
        {"(Dependent)", IdKey::K_Dependent, true, 2},
        {"(Dependent)", IdKey::K_Dependent, false, 0},
        {"", IdKey::K_Dependent, false, 2},
        {"", IdKey::K_Dependent, true, 0},
        {"(Dependent = false)", IdKey::K_Dependent, false, 2},
        {"(Dependent = false)", IdKey::K_Dependent, true, 0},
        {"(Dependent = flag)", IdKey::K_Dependent, true, 0},
        {"(Dependent = flag)", IdKey::K_Dependent, false, 0},
        {"(Dependent = ~true)", IdKey::K_Dependent, true, 0},
        {"(Dependent = ~true)", IdKey::K_Dependent, false, 0},
        {"(Dependent = false, Dependent = true)", IdKey::K_Dependent, true, 2},
        {"(Dependent = false, Dependent = true)", IdKey::K_Dependent, false, 2},
        {"(Hidden, Dependent = false)", IdKey::K_Nontunable, false, 2},
        {"(Hidden, Dependent = false)", IdKey::K_Nontunable, true, 0},
        {"(Dependent = true)", IdKey::K_Dependent, true, 2},
        {"(Logical, Dependent)", IdKey::K_Dependent, true, 2},
    };
    for (auto const& c : cases) {
        ParsedFile p(classWithBlock(c.attributes));
        auto const kept = drain(*properties()->withLogicalAttributeAndValue(c.attribute, c.value), *p.lookup);
        EXPECT_EQ(kept.size(), c.kept) << c.attributes << " asked " << c.value;
        // A property without a default is an EQUALS node as well, so the kind does not tell
        // whether there is one.
        for (auto const* n : kept) EXPECT_EQ(n->getKind(), TKIND::EQUALS);
    }
}

TEST(PropertyQueries, AttributesOfTheirOwnBlockOnly) {
    ParsedFile p("classdef K\nproperties (Dependent)\na\nend\nproperties\nb\nc = 2;\nend\nend\n");
    EXPECT_EQ(p.drainSources(*properties()->withLogicalAttributeAndValue(IdKey::K_Dependent, true)->getName()),
              (Strings{"ID a"}));
    EXPECT_EQ(p.drainSources(*properties()->withLogicalAttributeAndValue(IdKey::K_Dependent, false)->getName()),
              (Strings{"ID b", "ID c"}));
    // Chained as the rules do: two attributes, then initialised, then the name.
    auto chain = properties()
                     ->withLogicalAttributeAndValue(IdKey::K_Dependent, false)
                     ->withLogicalAttributeAndValue(IdKey::K_Nontunable, false)
                     ->isInitialized()
                     ->getName();
    // The first step drops a, both others pass the second because neither block lists Nontunable,
    // and b then falls out for lack of a default.
    EXPECT_EQ(p.drainSources(*chain), (Strings{"ID c"}));
}

TEST(PropertyQueries, NamesAndDefaults) {
    ParsedFile p("classdef K\nproperties\nx (1,1) double = 0\ny\nz = 1;\nw double\nend\nend\n");
    // Size and class may follow the name; the name alone is returned, whatever comes after it.
    EXPECT_EQ(p.drainSources(*properties()->getName()), (Strings{"ID x", "ID y", "ID z", "ID w"}));
    // Only a value after an equals sign counts as a default. The class given for w does not
    // initialise it.
    EXPECT_EQ(p.drainSources(*properties()->isInitialized()->getName()), (Strings{"ID x", "ID z"}));
}

TEST(PropertyQueries, DataTypeOfTheName) {
    ParsedFile p("classdef K\nproperties\nx = 1;\nend\nend\n");
    auto const all = drain(*properties(), *p.lookup);
    ASSERT_EQ(all.size(), 1u);
    auto const type = ca::core::property::getName(all[0])->getDataType();
    // Chosen to differ from the actual type whichever that is, so asking for it alone must find
    // nothing.
    auto const other = type == ca::core::DT_UNKNOWN ? ca::core::DT_UNK : ca::core::DT_UNKNOWN;
    // An empty list of types matches no property; it does not mean that any type will do.
    EXPECT_TRUE(drain(*properties()->isDataType({}), *p.lookup).empty());
    EXPECT_TRUE(drain(*properties()->isDataType({other}), *p.lookup).empty());
    EXPECT_EQ(drain(*properties()->isDataType({other, type}), *p.lookup), all);
    // Nothing recorded a type here: the name carries unknown.
    EXPECT_EQ(drain(*properties()->isDataType({ca::core::DT_UNKNOWN}), *p.lookup).size(),
              type == ca::core::DT_UNKNOWN ? 1u : 0u);
}

TEST(PropertyQueries, AcceptsOnlyPropertyDeclarations) {
    ParsedFile p("classdef K\nproperties\nx = 1;\nend\nmethods\nfunction f(o)\ny = 2;\nend\nend\nend\n");
    auto filter = properties();
    EXPECT_TRUE(filter->acceptsNode(nullptr));
    auto const all = drain(*filter, *p.lookup);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(filter->acceptsNode(all[0]));
    // y = 2 in the method has the same node kind but does not stand in a properties block.
    EXPECT_FALSE(filter->acceptsNode(p.node(TKIND::EQUALS, p.pos("= 2"))));
    // After getName the filter yields identifiers, so it refuses the very property node it started
    // from.
    EXPECT_FALSE(filter->getName()->acceptsNode(all[0]));
}

TEST(PropertyQueries, RestartedPerFile) {
    auto chain = properties()->withLogicalAttributeAndValue(IdKey::K_Dependent, true)->getName();
    ParsedFile dependent(classWithBlock("(Dependent)"));
    ParsedFile plain(classWithBlock(""));
    EXPECT_EQ(dependent.drainSources(*chain), (Strings{"ID a", "ID b"}));
    EXPECT_TRUE(drain(*chain, *plain.lookup).empty());
    // Going back to the first file after another one shows that no attribute answer is carried
    // over between files.
    EXPECT_EQ(dependent.drainSources(*chain), (Strings{"ID a", "ID b"}));
}

}  // namespace
