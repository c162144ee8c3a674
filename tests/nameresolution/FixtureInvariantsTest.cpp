// Over every fixture source: the symbol table of its analysis links each
// Identifier to an entry that lists it, keeps occurrences in source order,
// leaves no empty entry, and opens scopes only at scope-opening nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clients/AnalysisImpl.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/base/Text.hpp"

namespace astapi = ca::astapi;
using ca::nameresolution::SymbolTableEntry;
using ca::nameresolution::SymbolTableScope;

namespace {

// Directory iteration has no fixed order; sorting makes each run visit the sources, and report
// failures, in the same order.
std::vector<std::filesystem::path> fixtureSources() {
    std::vector<std::filesystem::path> out;
    for (auto const& e : std::filesystem::recursive_directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures"))
        if (e.is_regular_file() && e.path().extension() == ".m") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::u16string readFile(std::filesystem::path const& p) {
    // Binary mode hands the bytes to the decoder unchanged, line ends included.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return ca::text::decodeSourceBytes(s.str());
}

bool opensScopes(astapi::NodeKind k) {
    using K = astapi::NodeKind;
    return k == K::Program || k == K::Classdef || k == K::Function || k == K::MethodDeclaration ||
           k == K::MethodDefinition || k == K::AnonymousFunction;
}

// The ASSERT macros return from the function they stand in, so it must return void, and a fatal
// failure ends the check of this one file while the test goes on to the next.
void check(ca::clients::AnalysisImpl const& a, std::string const& file) {
    auto const& table = *a.getSymbolTableImpl();
    for (ca::Symbol const* s : table.getAllSymbols()) {
        auto const* e = static_cast<SymbolTableEntry const*>(s);
        // This has to come before getOccurrences, which throws on an entry without any.
        ASSERT_FALSE(e->empty()) << file;
        auto const occ = e->getOccurrences();
        for (std::size_t i = 1; i < occ.size(); ++i)
            EXPECT_LE(occ[i - 1].getPosition(), occ[i].getPosition()) << file << " " << ca::text::toUtf8(std::u16string(e->getName()));
    }
    for (SymbolTableScope const* s : table.getAllScopes()) {
        ASSERT_TRUE(s->getOpeningNode()) << file;
        EXPECT_TRUE(opensScopes(s->getOpeningNode()->getKind())) << file;
        // The link must hold both ways: the node a scope names as its opener has to lead back to
        // that same scope.
        EXPECT_EQ(table.getScopeOf(*s->getOpeningNode()), s) << file;
        for (SymbolTableEntry const* e : s->getIntroducedSymbols()) EXPECT_FALSE(e->empty()) << file;
    }
    // The walk keeps its own stack, so tree depth costs heap and not call stack. The visiting
    // order is of no importance to the check.
    std::vector<astapi::Node const*> stack{&a.getTreeRoot()};
    while (!stack.empty()) {
        astapi::Node const* n = stack.back();
        stack.pop_back();
        for (auto const* c : astapi::getChildren(*n)) stack.push_back(c);
        auto const* id = astapi::nodeCast<astapi::Identifier>(n);
        if (!id) continue;
        SymbolTableEntry const* e = table.getSymbol(*id);
        // Some Identifiers have no entry, such as the implicit ans of an expression statement.
        if (!e) continue;
        auto const occ = e->getOccurrences();
        // The iterators yield pointers, so this looks for the very same Identifier; another one
        // with an equal name would not do.
        EXPECT_NE(std::find(occ.begin(), occ.end(), id), occ.end())
            << file << ": " << ca::text::toUtf8(id->getNameText()) << " at " << id->getPosition();
    }
}

}  // namespace

TEST(SymbolTableFixtures, EveryFixtureKeepsTheTableInvariants) {
    auto analyzer = ca::createSingleFileAnalyzer();
    std::size_t analysed = 0;
    for (auto const& path : fixtureSources()) {
        std::shared_ptr<ca::Analysis> a;
        try {
            a = analyzer->analyzeCode(readFile(path));
        } catch (ca::InvalidAnalysisException const&) {
            // Sources that the analyzer rejects have no table to check, so they are passed over.
            continue;
        }
        ++analysed;
        check(dynamic_cast<ca::clients::AnalysisImpl const&>(*a), path.filename().string());
    }
    // Without this the test would pass with nothing checked, if no source were found or all were
    // rejected.
    EXPECT_GT(analysed, 0u);
}
