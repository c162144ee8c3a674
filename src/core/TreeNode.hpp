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
#include "core/NodeText.hpp"
#include "core/StringReference.hpp"
#include "core/TreeKind.hpp"

namespace ca::core {

namespace detail {
inline const ca::utils::StringReference noText{};
// The side table of alternate texts, one per thread, keyed by node address.
const ca::utils::StringReference& alternateTextOf(const TreeNode* n);
void storeAlternateText(const TreeNode* n, ca::utils::StringReference s);
// Drops this thread's entries (alternate and long texts) of the nodes in
// [begin, end).
void forgetAlternateTexts(const void* begin, const void* end);
}

// Bits of `nodeFlags`: the node flags, then the bits that hold
// alternateText and the use-flag word.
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
    // Set by setAlternateText: the text lives in a side table (few nodes
    // have one), so a node made at the same address later never sees it.
    AlternateText = 11,
    // useFlag::USE1, USE2, FULL and UP.
    Use1 = 12,
    Use2 = 13,
    UseFull = 14,
    UseUp = 15,
};
constexpr unsigned kNodeFlagCount = 16;
using NodeFlags = ca::utils::EnumSet<NodeFlag, kNodeFlagCount>;

// One node is one cache line: the pool places nodes on 64-byte boundaries.
class alignas(64) TreeNode {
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
    NodeText text;
    NodePosition position;
    ContextSet contextSet;
    std::uint32_t serial = 0;
    NodeFlags nodeFlags;  // also alternateText's presence and the use flags
    idUse::IdUse idUse = idUse::None;
    DataType dataType = DT_UNKNOWN;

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
    ca::utils::StringReference getText() const { return text.get(); }
    // The alternate name; empty when none is set.
    const ca::utils::StringReference& getAlternateText() const {
        return hasAlternateText() ? detail::alternateTextOf(this) : detail::noText;
    }
    bool hasAlternateText() const { return nodeFlags.bits() & kAlternateTextBit; }
    // The node's name: the alternate text when it is set, else `text`.
    ca::utils::StringReference getName() const {
        return hasAlternateText() ? detail::alternateTextOf(this) : text.get();
    }
    ContextSet getContext() const { return contextSet; }
    // The useFlag word (USE1, USE2, FULL, UP).
    std::uint32_t getUseFlags() const {
        const std::uint32_t b = nodeFlags.bits();
        return (b >> 12 & 3u) | (b >> 9 & 0x60u);
    }
    void setUseFlags(std::uint32_t f) {
        nodeFlags = NodeFlags((nodeFlags.bits() & ~kUseBits) | useBitsOf(f));
    }
    void addUseFlags(std::uint32_t f) { nodeFlags = NodeFlags(nodeFlags.bits() | useBitsOf(f)); }
    void clearUseFlags(std::uint32_t f) { nodeFlags = NodeFlags(nodeFlags.bits() & ~useBitsOf(f)); }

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
            nodeFlags.erase(NodeFlag::AlternateText);
            return;
        }
        detail::storeAlternateText(this, s);
        nodeFlags.insert(NodeFlag::AlternateText);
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

private:
    static constexpr std::uint32_t kAlternateTextBit = 1u << static_cast<unsigned>(NodeFlag::AlternateText);
    static constexpr std::uint32_t kUseBits = 0xFu << static_cast<unsigned>(NodeFlag::Use1);
    // The flag bits of useFlag bits 0, 1, 5 and 6.
    static constexpr std::uint32_t useBitsOf(std::uint32_t f) { return (f & 3u) << 12 | (f & 0x60u) << 9; }
};

// Links count the offset of a node in its region in 4-byte units.
static_assert(alignof(TreeNode) >= 4);
static_assert(sizeof(TreeNode) == 64);

namespace walk {
// Asks for the cache line of a node that a walk reaches soon; tree walks
// are bound by memory latency, not by their own work.
inline void prefetchNode(const TreeNode* n) { __builtin_prefetch(n); }
}  // namespace walk

// The shared null node.
inline TreeNode* nullNode() { return &detail::nullNodeObject; }
inline bool isNull(const TreeNode* n) { return n == &detail::nullNodeObject; }
inline bool isNull(NodeLink n) { return n.isNull(); }

}  // namespace ca::core
