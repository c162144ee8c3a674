// One file through the engine and the analysis object, with lookups of core
// and syntax nodes and their contexts and reachability written as text.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clients/AnalysisImpl.hpp"
#include "core/Printers.hpp"
#include "driver/VLNT.hpp"
#include "messaging/IO.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/base/Text.hpp"

namespace vlint_test {

using ca::core::TreeNode;

// Runs one source text through the engine and an analysis object built on it, then answers tests
// from both results. Core lookups scan the engine's node range, while syntax lookups all go
// through one pre-order walk of the analysis object's tree. Contexts come back as UTF-8 text and
// unreached code as sets of line numbers, so the two trees can be compared with the same expected
// values. All the work happens in construction; the lookups are const and throw
// std::invalid_argument when nothing matches.
inline std::string contextText(ca::core::ContextSet set) {
    ca::core::WideStream s;
    ca::core::printContextSet(s, set);
    return ca::text::toUtf8(s.str());
}

struct FlowRun {
    explicit FlowRun(std::u16string const& source, std::vector<std::u16string> words = {})
        : FlowRun(source, ca::AnalysisOptions(std::move(words))) {}
    FlowRun(std::u16string const& source, ca::AnalysisOptions const& options) {
        // The query holder is set before the analysis object below is given the engine.
        engine.setVcosQuery(
            std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
        analysis = std::make_unique<ca::clients::AnalysisImpl>(&engine, ca::CodeInput::createFromSourceCode(source),
                                                               options);
    }
    explicit FlowRun(char const* utf8) : FlowRun(ca::text::fromUtf8(utf8)) {}
    explicit FlowRun(std::string const& utf8) : FlowRun(ca::text::fromUtf8(utf8)) {}

    // The k-th core node (from 0, in node order) of the kind, with the text
    // when one is given.
    TreeNode const* core(TKIND kind, std::u16string_view text = {}, std::size_t k = 0) const {
        // The count drops only for nodes that pass the kind and text tests, since && stops early:
        // k = 2 skips two matches and returns the third. An empty text matches any node of the
        // kind, so it cannot pick out nodes whose text is empty.
        for (TreeNode const* n : engine.getNodeRange())
            if (n->kind == kind && (text.empty() || n->text.view() == text) && k-- == 0) return n;
        throw std::invalid_argument("no such core node");
    }
    std::string coreContexts(TKIND kind, std::u16string_view text = {}, std::size_t k = 0) const {
        return contextText(core(kind, text, k)->getContext());
    }

    // Every syntax node in pre-order.
    std::vector<ca::astapi::Node const*> syntaxNodes() const {
        std::vector<ca::astapi::Node const*> all;
        std::vector<ca::astapi::Node const*> stack{&analysis->getTreeRoot()};
        while (!stack.empty()) {
            ca::astapi::Node const* n = stack.back();
            stack.pop_back();
            all.push_back(n);
            auto const children = ca::astapi::getChildren(*n);
            // Children go on the stack last to first, so the first is popped next: for children A
            // and B, B is pushed, then A, and A's whole subtree is listed before B.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        return all;
    }
    // The k-th syntax node of the kind.
    ca::astapi::Node const& syntax(lf::astapi::NodeKind kind, std::size_t k = 0) const {
        for (ca::astapi::Node const* n : syntaxNodes())
            if (n->getKind() == kind && k-- == 0) return *n;
        throw std::invalid_argument("no such syntax node");
    }
    std::string syntaxContexts(lf::astapi::NodeKind kind, std::size_t k = 0) const {
        return contextText(analysis->getContextAnalysis()->getContext(syntax(kind, k)));
    }

    std::uint32_t lineOf(std::uint32_t position) const { return analysis->getLineColumn(position).first; }

    // The k-th Identifier (from 0, in pre-order) with the name on the line.
    ca::astapi::Identifier const& identifier(std::u16string_view name, std::uint32_t line, std::size_t k = 0) const {
        // The name and line tests come before k--, so k counts only the matches on that line, not
        // earlier uses of the name elsewhere.
        for (ca::astapi::Node const* n : syntaxNodes())
            if (auto const* id = ca::astapi::nodeCast<ca::astapi::Identifier>(n))
                if (id->getNameText() == name && lineOf(id->getPosition()) == line && k-- == 0) return *id;
        throw std::invalid_argument("no such identifier");
    }

    // Lines of the unreached core nodes and of the first ones of regions.
    std::set<std::uint32_t> unreachedCoreLines(bool firstOnly) const {
        // Nodes sharing a line collapse into one entry, so the result tells which lines are hit,
        // not how many nodes.
        auto const& r = *engine.getReachabilityAnalysis();
        std::set<std::uint32_t> lines;
        for (TreeNode const* n : engine.getNodeRange())
            if (firstOnly ? r.isFirstUnreachedStatement(n) : r.isUnreached(n)) lines.insert(lineOf(n->getPos()));
        return lines;
    }
    std::set<std::uint32_t> unreachedSyntaxLines(bool firstOnly) const {
        // Reads the sets through the analysis object and asks about syntax nodes, where the core
        // version asks the engine.
        auto const& r = *analysis->getReachabilityAnalysis();
        std::set<std::uint32_t> lines;
        for (ca::astapi::Node const* n : syntaxNodes())
            if (firstOnly ? r.isFirstUnreachedStatement(*n) : r.isUnreached(*n)) lines.insert(lineOf(n->getPosition()));
        return lines;
    }

    // Declaration order matters: the engine takes the address of io, and the analysis object that
    // of the engine, so each is built after what it points to and destroyed before it.
    ca::messaging::IO io;
    VLNT engine{&io};
    std::unique_ptr<ca::clients::AnalysisImpl> analysis;
};

}  // namespace vlint_test
