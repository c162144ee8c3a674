// Symbol-table entries: Clues and flags as they merge, the predicates built
// on them, the order of occurrences; and the adapter the syntax-tree library
// asks through.
#include <gtest/gtest.h>

#include "nameresolution/Clues.hpp"
#include "nameresolution/TableFixture.hpp"
#include "nameresolution/ZizuDavirudoLnrAdapter.hpp"
#include "platform/base/Exception.hpp"

using namespace vlint_test;
using ca::core::IdClassification;
using ca::core::IdClassificationSet;
using ca::core::VcosClassification;
using ca::core::VcosClassificationSet;
using ca::utils::FatalInternalException;
namespace clue = ca::core::clue;
namespace u = ca::core::idUse;

// An entry made from a bare name starts as Amb with no occurrences. updateEntry then changes both
// sides, the entry and the Identifier handed to it, so the test checks each of them after the
// first update.
TEST(SymbolTableEntry, EntryFromANameMergesSyntaxUses) {
    Table t("x = 1;\n");
    t.bind();
    SymbolTableEntry e(u"p");
    EXPECT_EQ(e.getClue(), clue::Amb);
    EXPECT_TRUE(e.isUnknown());
    EXPECT_TRUE(e.isExternal());
    EXPECT_TRUE(e.isValid());
    EXPECT_TRUE(e.empty());
    // The two list getters throw on an entry that has nothing to list; empty() answers the same
    // question without throwing, so ask it first.
    EXPECT_THROW(e.getOccurrences(), FatalInternalException);
    EXPECT_THROW(e.getUses(), FatalInternalException);
    Identifier const& id = t.id(u"x");
    // InVar turns the Clue from Amb to Vd and adds IsSet and IN, which is what isInputVariable
    // needs. Amb gives way without an error.
    e.updateEntry(&id, u::InVar);
    EXPECT_EQ(e.getClue(), clue::Vd);
    EXPECT_TRUE(e.getIdClassification().test(IdClassification::IsSet));
    EXPECT_TRUE(e.getIdClassification().test(IdClassification::IN));
    EXPECT_TRUE(e.isInputVariable());
    EXPECT_FALSE(e.isUnknown());
    // The table did not create e, yet it returns it: the lookup follows the link that updateEntry
    // left for this Identifier and does not search by name. From here on x no longer leads to the
    // table's own entry.
    EXPECT_EQ(t.table->getSymbol(id), &e);
    EXPECT_EQ(ca::ast::impl(id).idUse, u::InVar);
    // Equal offsets keep their order of arrival; a smaller one goes first.
    Table more("a = 1; b = 2; c = 3;\n");
    more.bind();
    Identifier const& a = more.id(u"a");
    Identifier const& b = more.id(u"b");
    Identifier const& c = more.id(u"c");
    SymbolTableEntry order(u"q");
    // Arrival is b (offset 8), x (1), a (1), c (15). x goes before b, a goes after x because equal
    // offsets keep arrival order, and c goes to the end, which gives x, a, b, c.
    order.updateEntry(&b, u::VarUse);
    order.updateEntry(&id, u::VarUse);  // x of the other tree: offset 1, as a
    order.updateEntry(&a, u::VarUse);
    order.updateEntry(&c, u::VarUse);
    auto const occ = order.getOccurrences();
    ASSERT_EQ(occ.size(), 4u);
    // Addresses are compared, since x and a share an offset and only identity tells them apart.
    // The list refers to the Identifiers themselves, not to copies.
    EXPECT_EQ(&occ[0], &id);
    EXPECT_EQ(&occ[1], &a);
    EXPECT_EQ(&occ[2], &b);
    EXPECT_EQ(&occ[3], &c);
}

// Covers the overloads that take a core node, two flag sets and a Clue. The node is null
// throughout, so only the merging of Clues and flags is under test.
TEST(SymbolTableEntry, CoreFormMergesRecords) {
    struct Case {
        clue::Clue entry;
        clue::Clue record;
        clue::Clue result;
    };
    // A definition replaces a use (Fu, Fd gives Fd) and Amb yields to whatever is known (Amb, Cd
    // gives Cd). Two definitions clash even when they are of the same kind, so Fd, Fd gives Err
    // just as Vd, Fd does.
    Case const cases[] = {
        {clue::Fu, clue::Fd, clue::Fd},
        {clue::Fd, clue::Fd, clue::Err},
        {clue::Vd, clue::Fd, clue::Err},
        {clue::Amb, clue::Cd, clue::Cd},
    };
    for (Case const& c : cases) {
        SymbolTableEntry e(u"n", ca::core::nullNode(), IdClassificationSet{}, VcosClassificationSet{}, c.entry);
        // Both flags come in only with this update, so finding them afterwards proves that the
        // sets were merged. They are expected in the Err rows too: a clash of Clues does not
        // discard flags.
        e.updateEntry(ca::core::nullNode(), IdClassificationSet{}.insert(IdClassification::GLO),
                      VcosClassificationSet{}.insert(VcosClassification::Method), c.record);
        EXPECT_EQ(e.getClue(), c.result) << int(c.entry) << " " << int(c.record);
        EXPECT_EQ(e.isValid(), c.result != clue::Err);
        EXPECT_TRUE(e.getIdClassification().test(IdClassification::GLO));
        EXPECT_TRUE(e.getVcosClassification().test(VcosClassification::Method));
    }
}

TEST(SymbolTableEntry, Predicates) {
    // Entries built here have a null node and no occurrences, so a predicate can answer only from
    // the Clue and the two flag sets.
    auto const make = [](clue::Clue c, IdClassificationSet ids = {}, VcosClassificationSet vcos = {}) {
        return SymbolTableEntry(u"n", ca::core::nullNode(), ids, vcos, c);
    };
    auto const ids = [](std::initializer_list<IdClassification> l) {
        IdClassificationSet s;
        for (auto c : l) s.insert(c);
        return s;
    };
    // Fu with Amb is unknown, not a function; without Amb a function and,
    // declared nowhere here, external.
    auto const ambiguous = make(clue::Fu, ids({IdClassification::Amb}));
    EXPECT_TRUE(ambiguous.isUnknown());
    EXPECT_FALSE(ambiguous.isFunction());
    EXPECT_TRUE(ambiguous.isExternal());
    auto const external = make(clue::Fu);
    EXPECT_TRUE(external.isFunction());
    EXPECT_FALSE(external.isUnknown());
    EXPECT_TRUE(external.isExternal());
    EXPECT_FALSE(external.hasLocalDeclaration());
    // A property is no variable of any kind.
    auto const property = make(clue::Vd, ids({IdClassification::GLO, IdClassification::PER, IdClassification::IN,
                                               IdClassification::OUT, IdClassification::CHUsed}),
                               VcosClassificationSet{}.insert(VcosClassification::Property));
    EXPECT_TRUE(property.isProperty());
    // A Vd entry with IN counts as an input variable in the first test; here the Property flag
    // alone makes the same combination answer false.
    EXPECT_FALSE(property.isVariable());
    EXPECT_FALSE(property.isSharedVariable());
    EXPECT_FALSE(property.isGlobalVariable());
    EXPECT_FALSE(property.isPersistentVariable());
    EXPECT_FALSE(property.isInputVariable());
    EXPECT_FALSE(property.isOutputVariable());
    // CHSet is enough for a shared variable; CHUsed need not be there as well.
    auto const shared = make(clue::Va, ids({IdClassification::CHSet}));
    EXPECT_TRUE(shared.isSharedVariable());
    EXPECT_TRUE(make(clue::Vu).isVariableUse());
    EXPECT_TRUE(make(clue::Cu).isClass());
    EXPECT_TRUE(make(clue::Cu).isExternal());
    EXPECT_FALSE(make(clue::Cd).isExternal());
    EXPECT_TRUE(make(clue::Ev).isEvent());
    EXPECT_TRUE(make(clue::En).isEnumeration());
    EXPECT_TRUE(make(clue::Fd, ids({IdClassification::IsChild})).isNestedFunction());
    EXPECT_TRUE(make(clue::Fd, {}, VcosClassificationSet{}.insert(VcosClassification::Method)).isMethod());
    // The constructor mark is read from the Ctor flag, so even an Amb entry has it.
    EXPECT_TRUE(make(clue::Amb, {}, VcosClassificationSet{}.insert(VcosClassification::Ctor)).isConstructor());
    // A function entry with neither uses nor occurrences cannot tell which
    // definition comes first.
    EXPECT_THROW(make(clue::Fd).isMainFunction(), FatalInternalException);
    EXPECT_THROW(make(clue::Cd).isMainClass(), FatalInternalException);
    // This entry has no occurrences either, but IsChild already rules out a local function, so the
    // answer is false and nothing is thrown.
    EXPECT_FALSE(make(clue::Fd, ids({IdClassification::IsChild})).isLocalFunction());
}

// An entry lists core uses until bind() and syntax occurrences after it. The main and local marks
// must come out the same from either list.
TEST(SymbolTableEntry, FunctionAndClassMarksBeforeAndAfterRebinding) {
    Table t("function f\ng();\nend\nfunction g\nend\n");
    SymbolTableScope const* top = t.table->getTopScope();
    SymbolTableEntry const* f = top->getSymbolIntroducedInScope(u"f");
    SymbolTableEntry const* g = top->getSymbolIntroducedInScope(u"g");
    ASSERT_TRUE(f && g);
    EXPECT_TRUE(f->isMainFunction());
    EXPECT_FALSE(f->isLocalFunction());
    // g's use comes before its definition; the definition decides.
    EXPECT_TRUE(g->isLocalFunction());
    // The two uses are the call inside f and the definition further down.
    EXPECT_EQ(g->getUses().size(), 2u);
    t.bind();
    // After bind() the uses are gone and getUses throws, so code that runs later has to ask
    // getOccurrences instead.
    EXPECT_THROW(g->getUses(), FatalInternalException);
    EXPECT_TRUE(f->isMainFunction());
    EXPECT_TRUE(g->isLocalFunction());
    auto const occ = g->getOccurrences();
    ASSERT_EQ(occ.size(), 2u);
    EXPECT_LT(occ[0].getPosition(), occ[1].getPosition());

    Table c("classdef K\nmethods\nfunction m(o)\nend\nend\nend\n");
    c.bind();
    SymbolTableEntry const* k = c.table->getTopScope()->getSymbolIntroducedInScope(u"K");
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->isMainClass());
    EXPECT_TRUE(k->isClass());
    SymbolTableScope const* classScope = c.table->getScopeOf(c.first<ca::astapi::Classdef>());
    ASSERT_TRUE(classScope);
    // The method's name is introduced in the scope of the classdef, so it is looked up there and
    // not in the top scope.
    SymbolTableEntry const* m = classScope->getSymbolIntroducedInScope(u"m");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isMethod());
    SymbolTableScope const* methodScope = c.table->getScopeOf(c.first<ca::astapi::MethodDefinition>());
    ASSERT_TRUE(methodScope);
    EXPECT_EQ(methodScope->getParentScope(), classScope);
}

// The source holds one symbol for each answer: ext is defined nowhere, a is an input, h is nested
// in f and used before its definition, and loc is a second top-level function.
TEST(LnrAdapter, AnswersFromTheTable) {
    Table t("function r = f(a)\nr = ext(a) + h();\next(1);\n  function z = h\n  z = 1;\n  end\nend\nfunction loc\nend\n");
    t.bind();
    // The adapter gets a plain pointer while t keeps the table, so t has to outlive it.
    ca::nameresolution::ZizuDavirudoLnrAdapter const adapter(t.table.get());
    lf::astapi::ILnrAdapter const& lib = adapter;
    // A null symbol is a valid question: the predicates say false, the name is empty and the
    // position is 0.
    EXPECT_FALSE(lib.isVariable(nullptr));
    EXPECT_FALSE(lib.isLocalFunction(nullptr));
    EXPECT_FALSE(lib.isNestedFunction(nullptr));
    EXPECT_FALSE(lib.isNonLocal(nullptr));
    EXPECT_TRUE(lib.getName(nullptr).empty());
    EXPECT_EQ(lib.getSourcePosition(nullptr), 0u);
    EXPECT_FALSE(lib.supportsAnsAsVariable());

    // Symbols are opaque void pointers to the caller. nth counts from 0 in the source, so a with 1
    // is the one in ext(a).
    auto const symbolOf = [&](std::u16string_view name, std::size_t nth = 0) {
        return lib.getSymbol(&t.id(name, nth));
    };
    void const* ext = symbolOf(u"ext");
    ASSERT_TRUE(ext);
    EXPECT_TRUE(lib.isNonLocal(ext));
    EXPECT_EQ(lib.getName(ext), u"ext");
    void const* a = symbolOf(u"a");
    EXPECT_TRUE(lib.isVariable(a));
    EXPECT_FALSE(lib.isNonLocal(a));
    void const* h = symbolOf(u"h");
    EXPECT_TRUE(lib.isNestedFunction(h));
    EXPECT_FALSE(lib.isNonLocal(h));
    void const* loc = symbolOf(u"loc");
    EXPECT_TRUE(lib.isLocalFunction(loc));
    EXPECT_FALSE(lib.isNonLocal(loc));
    // The first occurrence in source order: a's input parameter.
    EXPECT_EQ(lib.getSourcePosition(a), t.id(u"a").getPosition());
    // Asked through the second a, the answer is still the parameter's position, because both
    // Identifiers lead to one entry.
    EXPECT_EQ(lib.getSourcePosition(symbolOf(u"a", 1)), t.id(u"a").getPosition());
    // An Identifier of no entry: the implicit "ans" of an expression
    // statement.
    EXPECT_EQ(lib.getSymbol(&t.first<ca::astapi::ExpressionStatement>().getAns()), nullptr);
}
