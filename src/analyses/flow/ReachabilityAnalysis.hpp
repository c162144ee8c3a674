// Which statements of a file cannot be reached, before and after the
// use-definition stage, with the first statement of each unreached region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class TreeBuilder;
}
namespace ca::core {
class SymbolTable;
}

namespace ca::reachability {

// A set of core nodes in one flat table (open addressing, linear probing):
// no allocation per member, one multiply and a load or two per test.
class NodeSet {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    bool contains(ca::core::TreeNode const* n) const {
        if (size_ == 0) return false;
        auto const key = reinterpret_cast<std::uintptr_t>(n);
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask_) {
            std::uintptr_t const s = slots_[i];
            if (s == key) return true;
            if (s == 0) return false;
        }
    }
    // False when the node was in the set already.
    bool insert(ca::core::TreeNode const* n);
    void erase(ca::core::TreeNode const* n);

private:
    std::size_t slotOf(std::uintptr_t key) const {
        // Nodes are 64-byte aligned: the bits above the alignment are mixed.
        return static_cast<std::size_t>(((key >> 6) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow();

    std::vector<std::uintptr_t> slots_;  // 0: free
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

class ReachabilityAnalysis {
public:
    enum KnownBooleanValue { KnownTrue = 0, KnownFalse = 1, NotKnown = 2 };

    virtual ~ReachabilityAnalysis() = default;
    ReachabilityAnalysis(ReachabilityAnalysis const&) = default;
    ReachabilityAnalysis& operator=(ReachabilityAnalysis const&) = default;

    // The truth value a condition is known to have.
    virtual KnownBooleanValue getKnownBooleanValue(ca::core::TreeNode const* condition) const = 0;

    bool isUnreached(ca::core::TreeNode const* node) const {
        return unreached_.contains(node);
    }
    // Whether no core node is marked unreached.
    bool reachesEverything() const { return unreached_.empty(); }
    bool isUnreached(ca::astapi::Node const& node) const {
        return !unreachedSyntax_.empty() && unreachedSyntax_.count(&node) != 0;
    }
    bool isFirstUnreachedStatement(ca::core::TreeNode const* node) const {
        return firstUnreached_.contains(node);
    }
    bool isFirstUnreachedStatement(ca::astapi::Node const& node) const {
        return !firstUnreachedSyntax_.empty() && firstUnreachedSyntax_.count(&node) != 0;
    }
    // The first statement of each unreached region, as syntax nodes.
    std::unordered_set<ca::astapi::Node const*> const& getFirstUnreachedStatement() const {
        return firstUnreachedSyntax_;
    }

    // Adds the syntax node built from each core node of the range that is in
    // a core set to the matching syntax set; a core node without a syntax
    // node adds nothing.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder);

protected:
    ReachabilityAnalysis() = default;

    // Analyses the list from start and every node below it.
    void computeReachability(ca::core::TreeNode const* start) { computeReachability(start, ca::core::nullNode()); }
    // The same walk, ending the list from start at stop.
    void computeReachability(ca::core::TreeNode const* start, ca::core::TreeNode const* stop);
    // The same walk, which also marks the use flags of the reached
    // identifiers as markReachableUses would after it.
    void computeReachabilityMarkingUses(ca::core::TreeNode const* start, ca::core::TreeNode const* stop,
                                        ca::core::SymbolTable const& symbols);
    // The same walk, which also stores the context sets that wait in the
    // nodes it reaches (ContextAnalysisRules.hpp), and those of the
    // unreached nodes it passes over.
    void computeReachabilityUsesAndContexts(ca::core::TreeNode const* start, ca::core::TreeNode const* stop,
                                            ca::core::SymbolTable const& symbols);
    // Marks the list from start and everything below it unreached; with
    // first set, start begins a region. Functions and comments are passed
    // over; an already unreached node ends the walk of its list.
    void markUnreached(ca::core::TreeNode const* start, bool first);

    KnownBooleanValue equalsToKnownBooleanValue(ca::core::TreeNode const* expression) const;
    // Whether no break of the list can be reached (a list walk ends at an
    // unreached statement).
    bool noReachableBreak(ca::core::TreeNode const* list) const;
    // Whether some statement of the list never passes control on.
    bool notReturnControlToCaller(ca::core::TreeNode const* list) const;
    // Whether control never passes from the node to its next sibling.
    bool notReturnControlToNext(ca::core::TreeNode const* node) const;

    // Takes the sets of an earlier analysis of the same tree when every
    // answer it read through definition links is still the same: the walk
    // would then repeat itself step by step. False when the walk must run.
    bool reuse(ReachabilityAnalysis const& earlier);

private:
    // An answer that may change once definition links exist: the value of
    // a condition that is a name, or whether a call of error returns.
    struct LinkRead {
        ca::core::TreeNode const* node;
        bool condition;
        int answer;
    };

    // The walk of computeReachability; with kMark, marks uses on the way,
    // with kContexts, stores the context sets too.
    template <bool kMark, bool kContexts>
    void walk(ca::core::TreeNode const* start, ca::core::TreeNode const* stop, ca::core::SymbolTable const* symbols);
    // Whether a clause condition of the IF has a known value, so that
    // afterBelow may mark a clause unreached.
    bool hasKnownClause(ca::core::TreeNode const* ifStatement) const;

    // Steps of computeReachability at a node whose lists below are done: the
    // clauses a known condition cuts, and the statements after one that
    // never passes control on.
    void afterBelow(ca::core::TreeNode const* node);
    // getKnownBooleanValue and isNonReturningCall, noting the answers that
    // definition links may change.
    KnownBooleanValue knownValue(ca::core::TreeNode const* condition) const;
    bool nonReturning(ca::core::TreeNode const* node) const;
    // The answer of notReturnControlToNext for every kind but IF and SWITCH.
    std::optional<bool> decidedAlone(ca::core::TreeNode const* node) const;

    NodeSet unreached_;
    NodeSet firstUnreached_;
    std::unordered_set<ca::astapi::Node const*> unreachedSyntax_;
    std::unordered_set<ca::astapi::Node const*> firstUnreachedSyntax_;
    mutable std::vector<LinkRead> linkReads_;
};

// Knows a condition only from its literal form.
class ReachabilityAnalysisBeforeUseDef : public ReachabilityAnalysis {
public:
    explicit ReachabilityAnalysisBeforeUseDef(ca::core::TreeNode const* root);
    // Empty until the top-level statements are given to analyzeStatement,
    // in order.
    ReachabilityAnalysisBeforeUseDef() = default;
    // One top-level statement after the ones before it: the statements of a
    // list in turn give the result of the list.
    void analyzeStatement(ca::core::TreeNode const* statement) { computeReachability(statement, statement->next); }
    // The same, and the use flags of the statement's reached identifiers,
    // as markReachableUses over it afterwards would give.
    void analyzeStatement(ca::core::TreeNode const* statement, ca::core::SymbolTable const& symbols) {
        computeReachabilityMarkingUses(statement, statement->next, symbols);
    }
    // The same, and the context sets of the statement's nodes, as a
    // ContextAnalysis over the file gives them. Throws
    // FatalInternalException for a FOR or PARFOR without its loop header.
    void analyzeStatementAndContexts(ca::core::TreeNode* statement, ca::core::SymbolTable const& symbols);
    KnownBooleanValue getKnownBooleanValue(ca::core::TreeNode const* condition) const override;
};

// Also follows a condition variable to the value assigned to it.
class ReachabilityAnalysisAfterUseDef : public ReachabilityAnalysis {
public:
    explicit ReachabilityAnalysisAfterUseDef(ca::core::TreeNode const* root);
    // The same result; takes the sets of the earlier analysis of the same
    // tree where no answer it read has changed.
    ReachabilityAnalysisAfterUseDef(ca::core::TreeNode const* root, ReachabilityAnalysis const& earlier);
    KnownBooleanValue getKnownBooleanValue(ca::core::TreeNode const* condition) const override;
};

}  // namespace ca::reachability
