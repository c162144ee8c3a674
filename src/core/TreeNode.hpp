// The core parse-tree node: one plain record for every token and construct.
// No link is ever a null pointer: an absent child, sibling, parent or chain
// entry is the shared null node (nullNode()), which links to itself.
#pragma once

#include <cstdint>

#include "core/EnumSet.hpp"
#include "core/IdKey.hpp"
#include "core/NodeEnums.hpp"
#include "core/NodeLink.hpp"
#include "core/NodePosition.hpp"
#include "core/StringReference.hpp"
#include "core/TreeKind.hpp"

namespace ca::core {

namespace detail {
inline const ca::utils::StringReference noText{};
// The side table of alternate texts, one per thread, keyed by node address.
const ca::utils::StringReference& alternateTextOf(const TreeNode* n);
void storeAlternateText(const TreeNode* n, ca::utils::StringReference s);
// Drops this thread's entries of the nodes in [begin, end).
void forgetAlternateTexts(const void* begin, const void* end);
}

// Bits of `nodeFlags`.
enum class NodeFlag : std::uint32_t {
    Pragma = 0,
    ContinuationComment = 1,
    OuterVariable = 2,
    ClosedFunction = 3,
    NoComma = 4,
    TypeErr = 5,
    Mock = 6,
    EndIndex = 7,
    NonTrivialStmtInList = 8,
    ErrorOnFirstLineOfList = 9,
    ErrorInList = 10,
};
constexpr unsigned kNodeFlagCount = 11;
using NodeFlags = ca::utils::EnumSet<NodeFlag, kNodeFlagCount>;

class TreeNode {
public:
    struct SelfLinked {};

    constexpr TreeNode() = default;
    // The null node: every link points at the node itself (a link made
    // empty is the null node).
    constexpr explicit TreeNode(SelfLinked) {}

    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Fields, ordered so that they pack without holes: the links and kind
    // that the tree walks read come first.
    NodeLink left;
    NodeLink right;
    NodeLink next;
    NodeLink parent;
    NodeLink backLink;
    NodeLink nextOccurrence;
    NodeLink definition;
    TKIND kind = TKIND::NOKIND;
    IdKey idKey = IdKey::NO_MATCH;
    std::uint32_t value = 0;
    ca::utils::StringReference text;
    NodePosition position;
    ContextSet contextSet;
    std::uint32_t serial = 0;
    NodeFlags nodeFlags;
    idUse::IdUse idUse = idUse::None;
    DataType dataType = DT_UNKNOWN;
    std::uint8_t useFlags = 0;  // useFlag bits
    // Set by setAlternateText: the text lives in a side table (few nodes
    // have one), so a node made at the same address later never sees it.
    bool alternateTextSet = false;

    // Identity.
    bool isNull() const { return this == &detail::nullNodeObject; }
    TKIND getKind() const { return kind; }
    bool is(TKIND k) const { return kind == k; }

    // Links (plain reads; the null node stands for an absent node).
    TreeNode* getLeft() const { return left.get(); }
    TreeNode* getRight() const { return right.get(); }
    TreeNode* getNext() const { return next.get(); }
    TreeNode* getParent() const { return parent.get(); }
    TreeNode* getBackLink() const { return backLink.get(); }
    TreeNode* getNextOccurrence() const { return nextOccurrence.get(); }
    TreeNode* getDefinition() const { return definition.get(); }

    // Plain values.
    std::uint32_t getValue() const { return value; }
    IdKey getIdKey() const { return idKey; }
    idUse::IdUse getIdUse() const { return idUse; }
    DataType getDataType() const { return dataType; }
    std::uint32_t getSerial() const { return serial; }
    NodePosition getPosition() const { return position; }
    std::uint32_t getPos() const { return position.getPosition(); }
    const ca::utils::StringReference& getText() const { return text; }
    // The alternate name; empty when none is set.
    const ca::utils::StringReference& getAlternateText() const {
        return alternateTextSet ? detail::alternateTextOf(this) : detail::noText;
    }
    bool hasAlternateText() const { return alternateTextSet; }
    // The node's name: the alternate text when it is set, else `text`.
    const ca::utils::StringReference& getName() const {
        return alternateTextSet ? detail::alternateTextOf(this) : text;
    }
    ContextSet getContext() const { return contextSet; }
    std::uint32_t getUseFlags() const { return useFlags; }

    // Field setters.
    void setLeft(TreeNode* n) { left = n; }
    void setRight(TreeNode* n) { right = n; }
    void setNext(TreeNode* n) { next = n; }
    void setKind(TKIND k) { kind = k; }
    void setValue(std::uint32_t v) { value = v; }
    // Stores the value; a node built over an inserted token inherits Mock.
    void setValue(std::uint32_t v, const TreeNode* from) {
        value = v;
        if (from->isMock()) setMock();
    }
    void setPosition(NodePosition p) { position = p; }
    void setParent(TreeNode* n) { parent = n; }
    void setContext(ContextSet s) { contextSet = s; }
    // An empty text clears it, as if it had never been set.
    void setAlternateText(ca::utils::StringReference s) {
        if (s.empty()) {
            alternateTextSet = false;
            return;
        }
        detail::storeAlternateText(this, s);
        alternateTextSet = true;
    }

    // Node flags.
    bool hasFlag(NodeFlag f) const { return nodeFlags.test(f); }
    void setFlag(NodeFlag f) { nodeFlags.insert(f); }
    bool isPragma() const { return hasFlag(NodeFlag::Pragma); }
    bool isContinuationComment() const { return hasFlag(NodeFlag::ContinuationComment); }
    bool isOuterVariable() const { return hasFlag(NodeFlag::OuterVariable); }
    bool isClosedFunction() const { return hasFlag(NodeFlag::ClosedFunction); }
    bool isNoComma() const { return hasFlag(NodeFlag::NoComma); }
    bool isTypeErr() const { return hasFlag(NodeFlag::TypeErr); }
    bool isMock() const { return hasFlag(NodeFlag::Mock); }
    bool isEndIndex() const { return hasFlag(NodeFlag::EndIndex); }
    bool isNonTrivialStmtInList() const { return hasFlag(NodeFlag::NonTrivialStmtInList); }
    bool isErrorOnFirstLineOfList() const { return hasFlag(NodeFlag::ErrorOnFirstLineOfList); }
    bool isErrorInList() const { return hasFlag(NodeFlag::ErrorInList); }
    void setPragma() { setFlag(NodeFlag::Pragma); }
    void setContinuationComment() { setFlag(NodeFlag::ContinuationComment); }
    void setOuterVariable() { setFlag(NodeFlag::OuterVariable); }
    void setClosedFunction() { setFlag(NodeFlag::ClosedFunction); }
    void setNoComma() { setFlag(NodeFlag::NoComma); }
    void setTypeErr() { setFlag(NodeFlag::TypeErr); }
    void setMock() { setFlag(NodeFlag::Mock); }
    void setEndIndex() { setFlag(NodeFlag::EndIndex); }
    void clearEndIndex() { nodeFlags.erase(NodeFlag::EndIndex); }
    void setNonTrivialStmtInList() { setFlag(NodeFlag::NonTrivialStmtInList); }
    void setErrorOnFirstLineOfList() { setFlag(NodeFlag::ErrorOnFirstLineOfList); }
    void setErrorInList() { setFlag(NodeFlag::ErrorInList); }

    // The nearest WHILE, FOR or PARFOR above the node; the null node when the
    // walk reaches the null node or comes back to the node.
    TreeNode* getEnclosingLoop() const;
    // For a CALL or DCALL, its n-th argument from 1 (0 also gives the first);
    // the null node when there are fewer arguments or for any other kind.
    TreeNode* getCallArgument(std::uint32_t n) const;
    // Follows `left` (`right`) while it is not the null node.
    TreeNode* getLastLeftDescendant() const;
    TreeNode* getLastRightDescendant() const;
};

// Links count the offset of a node in its region in 4-byte units.
static_assert(alignof(TreeNode) >= 4);

namespace walk {
// Asks for the cache lines of a node that a walk reaches soon; tree walks
// are bound by memory latency, not by their own work.
inline void prefetchNode(const TreeNode* n) {
    const char* p = reinterpret_cast<const char*>(n);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + sizeof(TreeNode) - 1);
}
}  // namespace walk

// The shared null node.
inline TreeNode* nullNode() { return &detail::nullNodeObject; }
inline bool isNull(const TreeNode* n) { return n == &detail::nullNodeObject; }
inline bool isNull(NodeLink n) { return n.isNull(); }

}  // namespace ca::core
