// The syntax-level symbol table on parsed source: its scopes and entries,
// the two modes, and the rebinding to the syntax tree with the scopes of
// anonymous functions and the imports.
#include <gtest/gtest.h>

#include "clients/AnalysisImpl.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "nameresolution/TableFixture.hpp"
#include "platform/base/Exception.hpp"

using namespace vlint_test;
using ca::utils::FatalInternalException;
namespace astapi = ca::astapi;

namespace {

// Callers must keep the returned Analysis while they use its table or nodes, as the helpers below
// hand out plain references into it.
std::shared_ptr<ca::Analysis> analyze(char const* source) {
    // Created on the first call and then shared by the tests that call this function.
    static auto analyzer = ca::createSingleFileAnalyzer();
    return analyzer->analyzeCode(ca::text::fromUtf8(source));
}

ca::nameresolution::SymbolTable const& tableOf(ca::Analysis const& a) {
    // The public interface hides the implementation table. Should the object be of another class,
    // the cast of a reference throws std::bad_cast.
    return *dynamic_cast<ca::clients::AnalysisImpl const&>(a).getSymbolTableImpl();
}

// Looks at a node before its children, so an outer match wins over one nested in it. Among
// siblings the last one is popped first, so this fits trees with a single T or searches for the
// outermost one.
template <class T>
T const& firstOf(astapi::Node const& root) {
    std::vector<astapi::Node const*> stack{&root};
    while (!stack.empty()) {
        astapi::Node const* n = stack.back();
        stack.pop_back();
        if (auto const* t = astapi::nodeCast<T>(n)) return *t;
        for (auto const* c : astapi::getChildren(*n)) stack.push_back(c);
    }
    // The uncaught exception fails the test; no reference could be returned here.
    throw std::runtime_error("no such node");
}

// Gathers the matches and picks the smallest position, so the result is the first in the source
// whatever the order of the walk.
astapi::Identifier const& idNamed(astapi::Node const& root, std::u16string_view name) {
    std::vector<astapi::Node const*> stack{&root};
    std::vector<astapi::Identifier const*> found;
    while (!stack.empty()) {
        astapi::Node const* n = stack.back();
        stack.pop_back();
        if (auto const* id = astapi::nodeCast<astapi::Identifier>(n); id && id->getNameText() == name) found.push_back(id);
        for (auto const* c : astapi::getChildren(*n)) stack.push_back(c);
    }
    // Must come before min_element, whose result for an empty list is the end and cannot be
    // dereferenced.
    if (found.empty()) throw std::runtime_error("no such Identifier");
    // Two dereferences: one for the iterator, one for the pointer it leads to.
    return **std::min_element(found.begin(), found.end(),
                              [](auto* a, auto* b) { return a->getPosition() < b->getPosition(); });
}

}  // namespace

TEST(SymbolTable, AnonymousFunctionAndImportsThroughTheAnalysisObject) {
    // The text assigns neither x nor y: x is the parameter of the anonymous function, and y is
    // only read in its body.
    auto a = analyze("function f\nh = @(x) x + y;\nimport pkg.*\nimport pkg.sub.fun\nend\n");
    auto const& table = tableOf(*a);
    // An analysis delivers its table already rebound, so only the queries by syntax tree are open.
    ASSERT_TRUE(table.hasASTSupport());
    EXPECT_FALSE(table.hasTreeNodeSupport());
    auto const& f = firstOf<astapi::Function>(a->getTreeRoot());
    auto const& anon = firstOf<astapi::AnonymousFunction>(a->getTreeRoot());
    SymbolTableScope const* fScope = table.getScopeOf(f);
    SymbolTableScope const* anonScope = table.getScopeOf(anon);
    ASSERT_TRUE(fScope && anonScope);
    EXPECT_EQ(anonScope->getParentScope(), fScope);
    EXPECT_EQ(fScope->getParentScope(), table.getTopScope());
    EXPECT_EQ(anonScope->getOpeningNode(), &anon);

    // Asks for names that the scope itself introduces, while getSymbol below also searches
    // outwards.
    SymbolTableEntry const* x = table.getSymbolIntroducedInScope(u"x", anon);
    ASSERT_TRUE(x);
    EXPECT_TRUE(x->isVariable());
    EXPECT_TRUE(x->isInputVariable());
    // Both the parameter and its use in the body.
    EXPECT_EQ(x->getOccurrences().size(), 2u);
    EXPECT_EQ(table.getSymbol(u"x", anon), x);
    // The search goes outwards only: the parameter is visible in the anonymous function but not in
    // f around it.
    EXPECT_EQ(table.getSymbol(u"x", f), nullptr);

    // A name that the body reads and nobody defines goes to the scope of f, not to that of the
    // anonymous function. It has an entry, but of unknown kind.
    SymbolTableEntry const* y = table.getSymbol(idNamed(a->getTreeRoot(), u"y"));
    ASSERT_TRUE(y);
    EXPECT_EQ(y, fScope->getSymbolIntroducedInScope(u"y"));
    EXPECT_TRUE(y->isUnknown());
    // Reaches the entry in f by way of the parent scope.
    EXPECT_EQ(table.getSymbol(u"y", anon), y);

    EXPECT_EQ(table.getStarQualifiedImports(f), std::vector<std::u16string>{u"pkg.*"});
    EXPECT_EQ(table.getFullyQualifiedImports(f), std::vector<std::u16string>{u"pkg.sub.fun"});
    // The anonymous function sees the imports of f; the top scope has none.
    EXPECT_EQ(table.getStarQualifiedImports(anon), std::vector<std::u16string>{u"pkg.*"});
    EXPECT_TRUE(table.getStarQualifiedImports(a->getTreeRoot()).empty());

    // A scope is listed before the scopes inside it, starting with the top.
    EXPECT_EQ(table.getAllScopes(),
              (std::vector<SymbolTableScope const*>{table.getTopScope(), fScope, anonScope}));
    // Through the host's interface.
    ca::SymbolTable const& host = a->getSymbolTable();
    // The interface must give the very same entry object, not an equal copy.
    EXPECT_EQ(host.getSymbol(u"x", anon), x);
    EXPECT_EQ(host.getAllSymbols().size(), table.getAllSymbols().size());
}

TEST(SymbolTable, ScriptWithOneLocalFunction) {
    auto a = analyze("x = 1;\ng();\nfunction g\nend\n");
    auto const& table = tableOf(*a);
    // The tests below index into this list: 0 is the script itself, 1 the function g.
    auto const scopes = table.getAllScopes();
    ASSERT_EQ(scopes.size(), 2u);
    EXPECT_EQ(scopes[0], table.getTopScope());
    EXPECT_EQ(scopes[0]->getOpeningNode(), &a->getTreeRoot());
    EXPECT_EQ(scopes[0]->getParentScope(), nullptr);
    EXPECT_EQ(scopes[1]->getOpeningNode(), &firstOf<astapi::Function>(a->getTreeRoot()));
    EXPECT_EQ(scopes[1]->getParentScope(), scopes[0]);
    // The list of children holds pointers to non-const scopes. The cast only makes the types agree
    // for the comparison and changes nothing.
    EXPECT_EQ(scopes[0]->getChildScopes(), std::vector<SymbolTableScope*>{const_cast<SymbolTableScope*>(scopes[1])});
    SymbolTableEntry const* g = scopes[0]->getSymbolIntroducedInScope(u"g");
    ASSERT_TRUE(g);
    // A function in a script is local and never the main one; since its definition is in the same
    // text, it is not external either.
    EXPECT_TRUE(g->isLocalFunction());
    EXPECT_TRUE(g->isFunction());
    EXPECT_FALSE(g->isMainFunction());
    EXPECT_FALSE(g->isExternal());
    // The call g() before the definition and the definition itself end in one entry.
    EXPECT_EQ(g->getOccurrences().size(), 2u);
    EXPECT_TRUE(scopes[0]->getSymbolIntroducedInScope(u"x")->isVariable());
    // The x of the script is not introduced in the function; the two scopes stay apart.
    EXPECT_EQ(scopes[1]->getSymbolIntroducedInScope(u"x"), nullptr);
}

TEST(SymbolTable, NoRecordsGiveTheTopScopeAlone) {
    auto idUses = std::make_shared<ca::nameresolution::IdUseAnalysis>(ca::core::nullNode());
    // Built without a source of records and with an analysis of the null node, the table must
    // still offer a top scope, so callers need no check for null.
    SymbolTable none(nullptr, idUses);
    EXPECT_EQ(none.getAllScopes().size(), 1u);
    EXPECT_EQ(none.getTopScope()->getParentScope(), nullptr);
    EXPECT_EQ(none.getTopScope()->getOpeningTreeNode(), nullptr);
    EXPECT_TRUE(none.getTopScope()->getIntroducedSymbols().empty());
    // An empty file through the analysis object.
    auto a = analyze("");
    auto const& table = tableOf(*a);
    EXPECT_EQ(table.getAllScopes().size(), 1u);
    EXPECT_TRUE(table.getAllSymbols().empty());
    // Even an empty file has a root node, and the top scope opens at it.
    EXPECT_EQ(table.getTopScope()->getOpeningNode(), &a->getTreeRoot());
}

TEST(SymbolTable, TwoLocalFunctionsOfOneName) {
    Table t("function f\nend\nfunction g\nend\nfunction g\nend\n");
    SymbolTableScope const* top = t.table->getTopScope();
    // Two definitions of one name in one scope share a single entry, which is marked with the clue
    // Err and counts as not valid.
    SymbolTableEntry const* g = top->getSymbolIntroducedInScope(u"g");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->getClue(), ca::core::clue::Err);
    EXPECT_FALSE(g->isValid());
    auto const uses = g->getUses();
    ASSERT_EQ(uses.size(), 2u);
    // The uses come in source order, first definition before second.
    EXPECT_LT(uses[0]->getPos(), uses[1]->getPos());
    // f, and each g its own scope.
    EXPECT_EQ(top->getChildScopes().size(), 3u);
    auto const functions = t.coreNodes(TKIND::FUNCTION);
    ASSERT_EQ(functions.size(), 3u);
    // Sharing an entry does not merge the scopes: looked up by its own node, each function leads
    // to a scope that opens at exactly that node.
    for (TreeNode const* fn : functions) {
        ASSERT_TRUE(t.table->getScopeOf(fn)) << fn->getPos();
        EXPECT_EQ(t.table->getScopeOf(fn)->getOpeningTreeNode(), fn);
    }
    // Both g Identifiers end in the one entry.
    t.bind();
    // Fetched anew after bind(), so that the comparison is with the entry the rebound scope gives
    // out.
    SymbolTableEntry const* bound = t.table->getTopScope()->getSymbolIntroducedInScope(u"g");
    EXPECT_EQ(t.table->getSymbol(t.id(u"g", 0)), bound);
    EXPECT_EQ(t.table->getSymbol(t.id(u"g", 1)), bound);
    EXPECT_EQ(bound->getOccurrences().size(), 2u);
}

TEST(SymbolTable, TreeNodeMode) {
    // The texts in this source are 'txt', 'out.mat' and 'r', in this order; the indices into texts
    // below rely on it.
    Table t("function r = f(a)\nif a\nr = 'txt';\nend\nsave('out.mat', 'r');\nend\n");
    SymbolTable const& table = *t.table;
    EXPECT_TRUE(table.hasTreeNodeSupport());
    EXPECT_FALSE(table.hasASTSupport());
    TreeNode const* a = t.coreName(u"a");
    SymbolTableEntry const* entry = table.getSymbol(a);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->getName(), u"a");
    // The parameter a and the a in the if condition lead to the same entry.
    EXPECT_EQ(table.getSymbol(t.coreName(u"a", 1)), entry);
    EXPECT_TRUE(entry->isInputVariable());
    // Nodes of kinds the queries do not take.
    EXPECT_THROW(table.getScopeOf(t.coreNodes(TKIND::IF).front()), FatalInternalException);
    auto const texts = t.coreNodes(TKIND::CHARVECTOR);
    ASSERT_FALSE(texts.empty());
    // A text that names nothing is no name node; one that names a variable
    // belongs to its entry.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->getValue(), 0u);
    // Asking for the symbol of an unlinked text throws instead of giving a null pointer.
    EXPECT_THROW(table.getSymbol(texts[0]), FatalInternalException);
    ASSERT_GT(texts[2]->getValue(), 0u);
    // The third text is an argument of save that names the output r, so it shares the entry of
    // that variable.
    EXPECT_EQ(table.getSymbol(texts[2]), table.getSymbol(t.coreName(u"r")));
    EXPECT_THROW(table.getSymbol(t.coreNodes(TKIND::IF).front()), FatalInternalException);
    // Syntax-tree queries before the rebinding.
    EXPECT_THROW(table.getAllSymbols(), FatalInternalException);
    // Listing the scopes works in both modes, unlike listing the symbols.
    EXPECT_NO_THROW(table.getAllScopes());
    EXPECT_NE(table.getTopScope(), nullptr);
    t.bind();
    // The rebinding closes the queries by core node, for the table as well as for entries obtained
    // before it. The entry object itself lives on: the lookup of a by Function further down
    // returns it.
    EXPECT_THROW(table.getSymbol(a), FatalInternalException);
    EXPECT_THROW(table.getScopeOf(t.coreNodes(TKIND::FUNCTION).front()), FatalInternalException);
    EXPECT_THROW(entry->getUses(), FatalInternalException);
    // The top scope and that of f; the if opens none.
    EXPECT_EQ(table.getAllScopes().size(), 2u);
    EXPECT_NE(table.getTopScope(), nullptr);
    // A node that opens no scope.
    EXPECT_EQ(table.getScopeOf(t.first<astapi::IfStatement>()), nullptr);
    EXPECT_TRUE(table.getFullyQualifiedImports(t.first<astapi::IfStatement>()).empty());
    EXPECT_EQ(table.getSymbol(u"a", t.first<astapi::IfStatement>()), nullptr);
    EXPECT_EQ(table.getSymbol(u"a", t.first<astapi::Function>()), entry);
    // A second rebinding is refused.
    EXPECT_THROW(t.table->updateToAST(t.range, t.builder, t.program()), FatalInternalException);
}

TEST(SymbolTable, WrongModeCallsOnAFreshTable) {
    Table t("x = 1;\n");
    SymbolTable const& table = *t.table;
    // The table t has no syntax tree yet, so the nodes for the calls come from a second table that
    // is bound. The calls have to throw because of the mode of t.
    Table other("y = 2;\n");
    other.bind();
    astapi::Node const& someNode = other.program();
    EXPECT_THROW(table.getScopeOf(someNode), FatalInternalException);
    EXPECT_THROW(table.getSymbol(other.id(u"y")), FatalInternalException);
    EXPECT_THROW(table.getSymbol(u"y", someNode), FatalInternalException);
    EXPECT_THROW(table.getSymbolIntroducedInScope(u"y", someNode), FatalInternalException);
    EXPECT_THROW(table.getFullyQualifiedImports(someNode), FatalInternalException);
    EXPECT_THROW(table.getStarQualifiedImports(someNode), FatalInternalException);
    // Takes no node at all, so it shows that the mode alone is the reason for the exception.
    EXPECT_THROW(table.getAllSymbols(), FatalInternalException);
}

TEST(SymbolTable, ImportsOfNestedFunctions) {
    auto a = analyze(
        "function outer\nimport top.one\nimport top.one\n  function inner\n  import in.*\n  import x\n  end\nend\n");
    auto const& table = tableOf(*a);
    // Gives the outer function, because the search meets a parent before its children.
    auto const& outer = firstOf<astapi::Function>(a->getTreeRoot());
    // Taken from the direct children of outer; firstOf called on outer would match outer itself
    // and return it.
    astapi::Function const* inner = nullptr;
    for (auto const* n : astapi::getChildren(outer))
        if (auto const* f = astapi::nodeCast<astapi::Function>(n)) inner = f;
    ASSERT_TRUE(inner);
    // The same import twice stays twice; the inner function sees its own,
    // then those of outer; a one-character text is ignored.
    EXPECT_EQ(table.getFullyQualifiedImports(outer), (std::vector<std::u16string>{u"top.one", u"top.one"}));
    // The inner function adds no full import of its own, as its import x is ignored. What it sees
    // are the two entries of outer.
    EXPECT_EQ(table.getFullyQualifiedImports(*inner), (std::vector<std::u16string>{u"top.one", u"top.one"}));
    EXPECT_EQ(table.getStarQualifiedImports(*inner), std::vector<std::u16string>{u"in.*"});
    // Imports pass from outer to inner functions and not back.
    EXPECT_TRUE(table.getStarQualifiedImports(outer).empty());
}

TEST(SymbolTable, TopScopeImportsAreSeenOnlyByTheTopScope) {
    auto a = analyze("import top.*\nx = 1;\nfunction g\nimport own.fn\nend\n");
    auto const& table = tableOf(*a);
    auto const& g = firstOf<astapi::Function>(a->getTreeRoot());
    EXPECT_EQ(table.getStarQualifiedImports(a->getTreeRoot()), std::vector<std::u16string>{u"top.*"});
    // Unlike a nested function, a function in a script does not take over the imports of its
    // surroundings when these are the top scope.
    EXPECT_TRUE(table.getStarQualifiedImports(g).empty());
    EXPECT_EQ(table.getFullyQualifiedImports(g), std::vector<std::u16string>{u"own.fn"});
}

TEST(SymbolTable, AnonymousFunctionEdgeCases) {
    // An ignored parameter: a scope and no entry.
    {
        auto a = analyze("function f\nh = @(~) 1;\nend\n");
        auto const& table = tableOf(*a);
        // The scope exists even though there is nothing to put in it, so a query for it must not
        // give null.
        auto const* s = table.getScopeOf(firstOf<astapi::AnonymousFunction>(a->getTreeRoot()));
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->getIntroducedSymbols().empty());
    }
    // Under AT and QUEST nothing is recorded; the right operand of ATBASE
    // is a class reference; the parameter used twice shares one entry.
    {
        auto a = analyze("function f\nh = @(x) g(@k, ?cls, x, x);\nend\n");
        auto const& table = tableOf(*a);
        auto const& anon = firstOf<astapi::AnonymousFunction>(a->getTreeRoot());
        SymbolTableEntry const* x = table.getSymbolIntroducedInScope(u"x", anon);
        ASSERT_TRUE(x);
        // The parameter and the two arguments x make 3; @k and ?cls add nothing to this entry.
        EXPECT_EQ(x->getOccurrences().size(), 3u);
        auto const occurrences = x->getOccurrences();
        // Starts at 1 to compare with the entry before it; equal positions are allowed.
        for (std::size_t i = 1; i < occurrences.size(); ++i)
            EXPECT_LE(occurrences[i - 1].getPosition(), occurrences[i].getPosition());
        // A parameter has the clue Vd, not that of an assigned variable.
        EXPECT_EQ(x->getClue(), ca::core::clue::Vd);
    }
}

TEST(SymbolTable, EntriesWithoutOccurrencesAreGone) {
    Table t("function f\nx = 1;\ny = x;\nend\n");
    auto const before = t.table->getAllScopes();
    t.bind();
    // After bind() an entry whose occurrences found no place in the syntax tree must not be listed
    // any more, neither here nor in the scopes below.
    for (ca::Symbol const* s : t.table->getAllSymbols()) {
        // The list is typed by the host's interface; the cast goes back to the entry class, which
        // knows empty() and the occurrences.
        auto const* e = static_cast<SymbolTableEntry const*>(s);
        EXPECT_FALSE(e->empty()) << ca::text::toUtf8(std::u16string(e->getName()));
        EXPECT_GT(e->getOccurrences().size(), 0u);
    }
    for (SymbolTableScope const* s : t.table->getAllScopes()) {
        // A rebound scope no longer refers to a core node; it is identified by its syntax tree
        // node.
        EXPECT_EQ(s->getOpeningTreeNode(), nullptr);
        for (SymbolTableEntry const* e : s->getIntroducedSymbols()) EXPECT_FALSE(e->empty());
    }
}
