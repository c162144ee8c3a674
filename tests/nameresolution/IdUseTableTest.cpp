// Every identifier-use code against every predicate of the identifier-use
// analysis, on a syntax Identifier and on a core node, and against the two
// classification conversions and the Clue the code gives a symbol.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "nameresolution/Clues.hpp"
#include "nameresolution/TableFixture.hpp"

using namespace vlint_test;
using ca::core::IdClassification;
using ca::core::VcosClassification;
namespace u = ca::core::idUse;
namespace clue = ca::core::clue;

namespace {

// The expected answers for one use code. A single row serves both the Identifier and the core-node
// predicates; the test picks out the words that apply to each.
struct Row {
    u::IdUse use;
    // The words must be spelled as in trueOnIdentifier and trueOnCoreNode, since a word in neither
    // list drops out of the expectation.
    char const* predicates;  // the predicates true for the code, by name
    std::set<IdClassification> idClassification;
    std::set<VcosClassification> vcos;
    clue::Clue clue;
};

using IC = IdClassification;
using VC = VcosClassification;

// Predicates on Identifiers: prev arg catch def dotasg for full cellix ixasg
// local mainclass mainfun meta meth prop use. The core-node ones among them
// (local mainclass mainfun meth prop) and class, localclass, nestclass,
// nestfun are checked on core nodes.
Row const kRows[] = {
    {u::None, "", {IC::Unclassified}, {}, clue::Err},
    {u::FunDef, "def mainfun", {IC::IsUsed, IC::IsSet}, {}, clue::Fd},
    {u::SubfunDef, "def local", {IC::IsSet}, {}, clue::Fd},
    {u::NestDef, "def nestfun", {IC::IsSet}, {}, clue::Fd},
    {u::InVar, "def", {IC::IsSet, IC::IN}, {}, clue::Vd},
    {u::OutVar, "prev def", {IC::IsUsed, IC::OUT}, {}, clue::Vd},
    {u::Global, "def", {IC::GLO}, {}, clue::Vd},
    {u::Pers, "def", {IC::PER}, {}, clue::Vd},
    {u::VarAsg, "def full", {IC::IsSet}, {}, clue::Va},
    {u::VarFor, "def for", {IC::IsSet}, {}, clue::Va},
    {u::VarAsgCell, "prev def ixasg", {IC::IsSet}, {}, clue::Va},
    {u::VarAsgIx, "prev def ixasg", {IC::IsSet}, {}, clue::Va},
    {u::VarAsgIxCol, "prev def ixasg", {IC::IsSet}, {}, clue::Va},
    {u::VarIxCol, "prev cellix use", {IC::IsUsed}, {}, clue::Vu},
    {u::VarAsgDot, "prev def dotasg ixasg", {IC::IsUsed, IC::IsSet}, {}, clue::Va},
    {u::VarDot, "prev use", {IC::IsUsed}, {}, clue::Du},
    {u::VarUse, "prev use", {IC::IsUsed}, {}, clue::Amb},
    {u::VarUseIx, "prev use", {IC::IsUsed}, {}, clue::Amb},
    {u::VarUseCell, "prev cellix use", {IC::IsUsed}, {}, clue::Vu},
    {u::FunUseAt, "", {IC::IsUsed, IC::IsSet}, {}, clue::Fu},
    {u::FunUseDual, "", {IC::IsUsed, IC::IsSet}, {}, clue::Fu},
    {u::VarDefInFcn, "def", {IC::IsSet}, {}, clue::Va},
    {u::VarSave, "prev meta use", {IC::IsUsed}, {}, clue::Vu},
    {u::VarClear, "prev meta use", {IC::Unclassified}, {}, clue::Amb},
    {u::ClassDef, "def mainclass class", {IC::IsSet}, {VC::Class}, clue::Cd},
    {u::ClassSubDef, "def class localclass", {IC::IsSet}, {VC::Class}, clue::Cd},
    {u::NestClassDef, "def class nestclass", {IC::IsSet}, {VC::Class}, clue::Cd},
    {u::ClassRef, "", {IC::IsUsed}, {VC::Class}, clue::Cu},
    {u::PropDef, "def prop", {IC::IsSet}, {VC::Property}, clue::Vd},
    {u::MethDef, "def meth", {IC::IsSet}, {VC::Method}, clue::Fd},
    {u::EventDef, "def", {IC::IsUsed, IC::IsSet}, {VC::Event}, clue::Ev},
    {u::EnumDef, "def", {IC::IsUsed, IC::IsSet}, {VC::Enum}, clue::En},
    {u::CatchDef, "def catch", {IC::IsSet}, {}, clue::Va},
    {u::VarAsgIdxDot, "prev def ixasg", {IC::IsUsed, IC::IsSet}, {}, clue::Va},
    {u::ValidatorDec, "use", {IC::IsUsed}, {}, clue::Fu},
    {u::ArgumentSignature, "arg def", {IC::ArgumentValidation}, {}, clue::Va},
    {u::StaticImport, "def", {IC::IsUsed, IC::StaticImport}, {}, clue::Fu},
};

// Splits at white space into a set, so the order in a row does not matter and an empty text gives
// an empty set.
std::set<std::string> words(char const* text) {
    std::istringstream in(text);
    std::set<std::string> out;
    for (std::string w; in >> w;) out.insert(w);
    return out;
}

// Names the predicates that hold, in the order they are asked. For VarAsgDot that is "prev def
// dotasg ixasg", which the caller still has to sort before comparing.
std::string trueOnIdentifier(ca::nameresolution::IdUseAnalysis const& a, Identifier const& id) {
    std::string s;
    auto add = [&](bool b, char const* name) {
        if (b) s += std::string(s.empty() ? "" : " ") + name;
    };
    add(a.couldHavePreviousAssignment(id), "prev");
    add(a.isArgumentSignature(id), "arg");
    add(a.isCatchVariable(id), "catch");
    add(a.isDefinition(id), "def");
    add(a.isDotAssignment(id), "dotasg");
    add(a.isForOrParforIndexVariable(id), "for");
    add(a.isFullAssignment(id), "full");
    add(a.isIdUseCellOrIndex(id), "cellix");
    add(a.isIndexedAssignment(id), "ixasg");
    add(a.isLocalFunctionDefinition(id), "local");
    add(a.isMainClassDefinition(id), "mainclass");
    add(a.isMainFunctionDefinition(id), "mainfun");
    add(a.isMetaVariableUse(id), "meta");
    add(a.isMethodDefinitionOrDeclaration(id), "meth");
    add(a.isPropertyDefinition(id), "prop");
    add(a.isVariableUse(id), "use");
    return s;
}

// The same for the overloads that take a core node. Five names (local, mainclass, mainfun, meth,
// prop) also occur in trueOnIdentifier, so for these both overloads are held to the same row.
std::string trueOnCoreNode(ca::nameresolution::IdUseAnalysis const& a, TreeNode const* n) {
    std::string s;
    auto add = [&](bool b, char const* name) {
        if (b) s += std::string(s.empty() ? "" : " ") + name;
    };
    add(a.isClassDefinition(n), "class");
    add(a.isLocalClassDefinition(n), "localclass");
    add(a.isLocalFunctionDefinition(n), "local");
    add(a.isMainClassDefinition(n), "mainclass");
    add(a.isMainFunctionDefinition(n), "mainfun");
    add(a.isMethodDefinitionOrDeclaration(n), "meth");
    add(a.isNestedClassDefinition(n), "nestclass");
    add(a.isNestedFunctionDefinition(n), "nestfun");
    add(a.isPropertyDefinition(n), "prop");
    return s;
}

// The words of s that are among the given names, in sorted order.
std::string join(std::set<std::string> const& s, std::set<std::string> const& only) {
    // A set iterates in sorted order, so two results with the same words are equal as strings.
    std::string out;
    for (auto const& w : s)
        if (only.count(w)) out += (out.empty() ? "" : " ") + w;
    return out;
}
// The text serves as its own filter, so nothing is dropped and only the order changes.
std::string sorted(std::string const& text) { return join(words(text.c_str()), words(text.c_str())); }

}  // namespace

TEST(IdUseTable, EveryCodeAgainstEveryPredicateAndConversion) {
    // A new use code without a row here stops the build instead of going untested.
    static_assert(std::size(kRows) == u::kIdUseCount);
    Table t("x = 1;\n");
    t.bind();
    Identifier const& id = t.id(u"x");
    // This node belongs to no tree. Only its idUse changes from row to row, so its predicates have
    // to answer from the code alone.
    TreeNode core;
    core.kind = TKIND::ID;
    ca::nameresolution::IdUseAnalysis const& a = *t.idUses;
    std::set<std::string> const onIdentifier = words(
        "prev arg catch def dotasg for full cellix ixasg local mainclass mainfun meta meth prop use");
    std::set<std::string> const onCore = words("class localclass local mainclass mainfun meth nestclass nestfun prop");
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        Row const& r = kRows[i];
        // The row number stands for the code in the messages below, so a misplaced row ends the
        // test at once and does not produce a string of misleading failures.
        ASSERT_EQ(r.use, i) << "rows in code order";
        // One Identifier serves for all rows: its code is overwritten each time, and impl gives
        // write access although id is const.
        ca::ast::impl(id).idUse = r.use;
        core.idUse = r.use;
        std::set<std::string> const expected = words(r.predicates);
        // For VarAsgDot both sides become "def dotasg ixasg prev". For NestDef the word nestfun is
        // filtered out here, as it is a core-node predicate, and only def remains.
        EXPECT_EQ(sorted(trueOnIdentifier(a, id)), join(expected, onIdentifier)) << "code " << i;
        EXPECT_EQ(sorted(trueOnCoreNode(a, &core)), join(expected, onCore)) << "code " << i;
        ca::core::IdClassificationSet ids;
        for (IC c : r.idClassification) ids.insert(c);
        // Comparing the bits checks the whole set, so a surplus flag fails as a lacking one does.
        // InVar must give IsSet and IN and nothing else.
        EXPECT_EQ(ca::nameresolution::idUseToIdClassification(r.use).bits(), ids.bits()) << "code " << i;
        ca::core::VcosClassificationSet vcos;
        for (VC c : r.vcos) vcos.insert(c);
        EXPECT_EQ(ca::nameresolution::idUseToVcosClassification(r.use).bits(), vcos.bits()) << "code " << i;
        EXPECT_EQ(clue::fromIdUse(r.use), r.clue) << "code " << i;
    }
    // Beyond the known codes: no flags.
    EXPECT_TRUE(ca::nameresolution::idUseToIdClassification(static_cast<u::IdUse>(37)).empty());
    // The rows cover codes 0 to 36, so 37 is the first one past them and 200 is far beyond. An
    // empty set is not the answer for None, whose identifier flags hold Unclassified.
    EXPECT_TRUE(ca::nameresolution::idUseToVcosClassification(static_cast<u::IdUse>(200)).empty());
}

// Here the codes come from the analysis of real source through bind(), where the test above writes
// them by hand.
TEST(IdUseTable, CodesCopiedFromParsedSource) {
    Table t("function r = f(a)\nfor k = 1:3\nr(:) = a(:, k);\nend\nsave out r\nend\n");
    // Before the copy every Identifier holds None and answers false.
    t.bind();
    auto const& a = *t.idUses;
    EXPECT_TRUE(a.hasASTSupport());
    // This is the first k, the loop variable: a definition and not a use, even though k is read in
    // the loop body.
    EXPECT_TRUE(a.isForOrParforIndexVariable(t.id(u"k")));
    EXPECT_TRUE(a.isDefinition(t.id(u"k")));
    EXPECT_FALSE(a.isVariableUse(t.id(u"k")));
    EXPECT_TRUE(a.isIndexedAssignment(t.id(u"r", 1)));
    // A colon among the indices has codes of its own: r(:) on the left gets VarAsgIxCol, and a(:,
    // k) on the right gets VarIxCol. Index 1 skips the r and a of the function line.
    EXPECT_EQ(a.getIdUse(t.id(u"r", 1)), u::VarAsgIxCol);
    EXPECT_EQ(a.getIdUse(t.id(u"a", 1)), u::VarIxCol);
    EXPECT_TRUE(a.isIdUseCellOrIndex(t.id(u"a", 1)));
    EXPECT_FALSE(a.isDefinition(t.id(u"a", 1)));
    EXPECT_TRUE(a.isMainFunctionDefinition(t.id(u"f")));
}

// Builds the tree without calling bind(), so no codes are copied into its Identifiers.
TEST(IdUseTable, UnboundIdentifiersHoldNone) {
    Table t("x = 1;\ny = x;\n");
    std::vector<TreeNode const*> const nodes(t.range.begin(), t.range.end());
    auto code = std::make_shared<ca::utils::CodeManager>(t.engine.getCodeManager());
    auto lines = std::make_shared<ca::astapi::LineColumnMap>(t.engine.getLineColumnMap());
    // Stored in t.ast so that t.all below walks this tree.
    t.ast = t.builder.buildAstFromParseTree(nodes, t.engine.getFileType(), code, lines, nullptr);
    EXPECT_FALSE(t.idUses->hasASTSupport());
    for (Identifier const* id : t.all<Identifier>()) {
        EXPECT_EQ(t.idUses->getIdUse(*id), u::None);
        // None makes no predicate true, so an unbound tree gives false answers rather than errors.
        // A caller that has to tell the two cases apart can ask hasASTSupport.
        EXPECT_EQ(trueOnIdentifier(*t.idUses, *id), "");
    }
}
