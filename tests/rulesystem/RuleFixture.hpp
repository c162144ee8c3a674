// Parsed source for the rule-system tests: an engine run over the text, a
// code lookup over its tree, and helpers that drain filters and name nodes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/EngineTestSupport.hpp"
#include "platform/base/Text.hpp"
#include "rulesystem/RuleSystem.hpp"

namespace vlint_test {

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;

// Every node a filter yields after a start, in order.
inline std::vector<const TreeNode*> drain(ca::rulesystem::Filter& filter, ca::rulesystem::CodeLookup& lookup) {
    std::vector<const TreeNode*> out;
    filter.start(lookup);
    while (const TreeNode* n = filter.next()) {
        EXPECT_FALSE(n->isNull());
        EXPECT_EQ(filter.current(), n);
        out.push_back(n);
        if (out.size() > 100000) break;  // a filter that never ends
    }
    EXPECT_EQ(filter.current(), nullptr);
    return out;
}

// A node's kind name.
inline std::string kindOf(const TreeNode* n) {
    return n == nullptr ? "null" : std::string(ca::core::nodeKindName(n->getKind()));
}

// The engine's run of one text, and a lookup over its tree.
struct ParsedFile {
    EngineFixture f;
    std::u16string text;
    std::unique_ptr<ca::rulesystem::CodeLookupImpl> lookup;

    explicit ParsedFile(std::string const& source, std::vector<std::u16string> words = {}) {
        text = ca::text::fromUtf8(source);
        f.lint(text, std::move(words));
        makeLookup();
    }
    void makeLookup() {
        auto analyzer = f.engine.getVcosAnalyzer();
        lookup = std::make_unique<ca::rulesystem::CodeLookupImpl>(
            f.engine.getTreeRoot(), &f.engine.getSymbolTable(), f.engine.getContextAnalysis(),
            f.engine.getVcosAnalysis(), f.engine.getParams(), analyzer.get());
    }

    // The 1-based position of the nth occurrence (from 0) of a snippet.
    std::uint32_t pos(std::string const& snippet, std::size_t nth = 0) const {
        std::u16string const p = ca::text::fromUtf8(snippet);
        std::size_t at = text.find(p);
        for (std::size_t i = 0; i < nth && at != std::u16string::npos; ++i) at = text.find(p, at + 1);
        if (at == std::u16string::npos) throw std::runtime_error("no " + snippet + " in the source");
        return static_cast<std::uint32_t>(at + 1);
    }
    // The source text of a node's subtree.
    std::string source(const TreeNode* n) const {
        auto const r = ca::core::subtreePositionRange(n);
        return ca::text::toUtf8(std::u16string_view(text).substr(r.first - 1, r.last - r.first + 1));
    }
    std::vector<std::string> sources(std::vector<const TreeNode*> const& nodes) const {
        std::vector<std::string> out;
        for (auto const* n : nodes) out.push_back(kindOf(n) + " " + source(n));
        return out;
    }
    std::vector<std::string> drainSources(ca::rulesystem::Filter& filter) {
        return sources(drain(filter, *lookup));
    }
    // The first node of the kind at a position, in pre-order.
    const TreeNode* node(TKIND kind, std::uint32_t at) const {
        std::vector<const TreeNode*> stack{f.engine.getTreeRoot()};
        while (!stack.empty()) {
            const TreeNode* n = stack.back();
            stack.pop_back();
            if (n->isNull()) continue;
            if (n->getKind() == kind && n->getPos() == at) return n;
            stack.push_back(n->getNext());
            stack.push_back(n->getRight());
            stack.push_back(n->getLeft());
        }
        throw std::runtime_error("no such node");
    }
};

// An expression source over given nodes.
class ExpressionNodes final : public ca::rulesystem::Expression {
public:
    explicit ExpressionNodes(std::vector<const TreeNode*> nodes) : nodes_(std::move(nodes)) {}
    void start(ca::rulesystem::CodeLookup& lookup) override {
        Expression::start(lookup);
        at_ = 0;
        current_ = nullptr;
    }
    const TreeNode* next() override { return current_ = at_ < nodes_.size() ? nodes_[at_++] : nullptr; }
    const TreeNode* current() const override { return current_; }
    bool refersTo(const ca::rulesystem::Filter* other) const override { return isSelf(other); }

private:
    std::vector<const TreeNode*> nodes_;
    std::size_t at_ = 0;
    const TreeNode* current_ = nullptr;
};

template <class T, class... A>
std::shared_ptr<T> make(A&&... a) {
    return std::make_shared<T>(std::forward<A>(a)...);
}

}  // namespace vlint_test
