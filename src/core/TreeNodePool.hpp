// The block pool that hands out the core nodes of one file. clear() releases
// them all together; reclaimUnmarked() returns the nodes a caller found
// unreachable to a free list that later requests take first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/TreeNode.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/LineColumnMap.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace ca::core {

class TreeNodePool {
public:
    static constexpr std::uint32_t kNodesPerBlock = 4000;
    static constexpr std::uint64_t kMaxBlocks = 2500;

    // Stores both (not owned) and allocates the first block.
    TreeNodePool(const ca::utils::CodeManager* code, const ca::astapi::LineColumnMap* lineMap);
    ~TreeNodePool();
    TreeNodePool(const TreeNodePool&) = delete;
    TreeNodePool& operator=(const TreeNodePool&) = delete;

    // Releases every block and owned text; the next request allocates afresh.
    // The memory of the first few blocks is kept for the next file.
    void clear();
    // The length in code units of the source about to be parsed, for this
    // file only (until clear()): a large file has its node memory, the first
    // chunk's included, given large pages and populated further ahead.
    void expectSource(std::size_t units);
    // Carves the next block of node memory (kNodesPerBlock nodes, fewer at
    // the end of a chunk) and makes it current.
    void addNodeBlock();
    // The next free node with no field set; TooManyNodesAllocatedException
    // when a block beyond the block limit would be needed.
    TreeNode* allocateNode() { return new (takeNode()) TreeNode; }

    // Counts one node against the limit without handing one out (for a node
    // that is made later by makeChargedNode); throws as allocateNode would.
    void chargeNode() {
        if (chargedLeft_ == 0) [[unlikely]]
            chargeBlock();
        --chargedLeft_;
        ++nodeCount_;
    }
    // As n calls of chargeNode.
    void chargeNodes(std::uint64_t n) {
        while (n > chargedLeft_) {
            n -= chargedLeft_;
            nodeCount_ += chargedLeft_;
            chargedLeft_ = 0;
            chargeBlock();
        }
        chargedLeft_ -= n;
        nodeCount_ += n;
    }
    // Nodes that may still be counted before the limit.
    std::uint64_t chargeableNodes() const {
        return chargedLeft_ + (blockLimit_ > blockCount_ ? (blockLimit_ - blockCount_) * kNodesPerBlock : 0);
    }
    // What the count against the limit stands at; setting one taken earlier
    // undoes the counts since.
    struct ChargeState {
        std::uint64_t blocks;
        std::uint64_t left;
        std::uint64_t nodes;
    };
    ChargeState getChargeState() const { return {blockCount_, chargedLeft_, nodeCount_}; }
    void setChargeState(const ChargeState& s) {
        blockCount_ = s.blocks;
        chargedLeft_ = s.left;
        nodeCount_ = s.nodes;
    }
    // Called with context when a count would pass the limit, before the
    // exception: true when it made room (the count is tried again). Null for
    // none.
    void setLimitHandler(bool (*handler)(void*), void* context) {
        limitHandler_ = handler;
        limitContext_ = context;
    }
    // As allocateNode, for a node already counted by chargeNode. A
    // short-lived node (one that is likely dropped soon) takes reclaimed
    // memory first. Every other node is carved in order, so that nodes made
    // one after another stay close together for the walks, except that it
    // takes the reclaimed nodes that short-lived ones will not need.
    TreeNode* allocateChargedNode(bool shortLived) { return new (takeSlot(shortLived)) TreeNode; }
    // As newNode (kind, left, right, position), for a short-lived node.
    TreeNode* newShortLivedNode(TKIND kind, TreeNode* left, TreeNode* right, std::uint32_t position) {
        chargeNode();
        TreeNode* n = new (takeSlot(true)) TreeNode;
        fillNode(n, kind, 0, left, right, position, 0);
        return n;
    }
    // Sets the fields of a node as newTreeNode does, the node's memory
    // anywhere (for a node outside the pool).
    void fillNode(TreeNode* n, TKIND kind, std::uint32_t value, TreeNode* left, TreeNode* right,
                  std::uint32_t position, std::uint32_t length) const;

    // A collection: beginMarking(), markNode() for every node still in use,
    // then reclaimUnmarked(). Every node handed out, not reclaimed and not
    // marked goes to the free list; the caller guarantees that nothing refers
    // to those any more. markNode is true when the node was not marked yet;
    // FatalInternalException for a node that is not this pool's.
    // Nodes sealed by sealMarked() start marked in every later collection,
    // until dropSealed() or clear().
    void beginMarking();
    // Seals every node marked so far in this collection.
    void sealMarked();
    // Forgets the sealed nodes and every mark of this collection.
    void dropSealed();
    // For checks: exchanges this collection's marks with `marks` (as many
    // words as the marks, else FatalInternalException).
    void swapMarks(std::vector<std::uint64_t>& marks);
    const std::vector<std::uint64_t>& markWords() const { return markBits_; }
    bool isMarked(const TreeNode* n) const {
        const std::uint64_t index = placeOf(n);
        return (markBits_[index >> 6] >> (index & 63)) & 1u;
    }
    bool markNode(const TreeNode* n) {
        const std::uint64_t index = placeOf(n);
        std::uint64_t& word = markBits_[index >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (index & 63);
        if (word & bit) return false;
        word |= bit;
        return true;
    }
    // Returns the nodes kept.
    std::uint64_t reclaimUnmarked();

    // Marks by link for a run of marking between beginMarking() and
    // reclaimUnmarked(), reading neither the node nor its chunk.
    class LinkMarker {
    public:
        explicit LinkMarker(TreeNodePool& pool)
            : starts_(pool.regionStartTable()), words_(pool.markBits_.data()), slots_(pool.slotCount_) {}
        // As markNode for the node of a link that is not null.
        bool mark(NodeLink link) {
            const std::uint32_t bits = link.bits();
            const std::uint32_t offset = bits & ((std::uint32_t{1} << detail::kOffsetBits) - 1);
            // In 4-byte units: 16 to a slot, the first one the header. The
            // region's start is far beyond every slot when the region is
            // none of this pool's; below 16, offset - 16 has its top bit set.
            const std::uint64_t index = starts_[bits >> detail::kOffsetBits] + (offset >> 4);
            if (((offset - 16) & 0x8000000Fu) != 0 || index >= slots_) [[unlikely]]
                throw ca::utils::FatalInternalException();
            std::uint64_t& word = words_[index >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (index & 63);
            if (word & bit) return false;
            word |= bit;
            return true;
        }

    private:
        const std::uint64_t* starts_;
        std::uint64_t* words_;
        std::uint64_t slots_;
    };

    // The general maker: the position is brought into the text and the length
    // cut at its end; the text is the source view of (position, length).
    TreeNode* newTreeNode(TKIND kind, std::uint32_t value, TreeNode* left, TreeNode* right, std::uint32_t position,
                          std::uint32_t length);
    TreeNode* newNode(TKIND kind, std::uint32_t value, std::uint32_t position) {
        return newTreeNode(kind, value, nullNode(), nullNode(), position, 0);
    }
    TreeNode* newNode(TKIND kind, std::uint32_t value, std::uint32_t position, std::uint32_t length) {
        return newTreeNode(kind, value, nullNode(), nullNode(), position, length);
    }
    TreeNode* newNode(TKIND kind, TreeNode* left, TreeNode* right, std::uint32_t position) {
        return newTreeNode(kind, 0, left, right, position, 0);
    }
    TreeNode* newNode(TKIND kind, TreeNode* left, TreeNode* right, std::uint32_t position, std::uint32_t length) {
        return newTreeNode(kind, 0, left, right, position, length);
    }
    // A node for an inserted token: as newNode (kind, value, position), Mock set.
    TreeNode* newLeafNode(TKIND kind, std::uint32_t value, std::uint32_t position);

    // Keeps a copy of the text; the view stays valid until clear().
    ca::utils::StringReference addString(const std::u16string& text);

    // Most blocks a file may take (kMaxBlocks unless lowered, for tests).
    void setBlockLimit(std::uint64_t blocks) { blockLimit_ = blocks < kMaxBlocks ? blocks : kMaxBlocks; }
    std::uint64_t getBlockLimit() const { return blockLimit_; }

    // Blocks and nodes counted against the limit: every node asked for,
    // whether its memory came fresh or from the free list.
    std::uint64_t getBlockCount() const { return blockCount_; }
    std::uint64_t getNodeCount() const { return nodeCount_; }
    // Reclaimed nodes not yet taken again: the untaken parts of the list.
    std::uint64_t getFreeNodeCount() const { return (shortEnd_ - freeNext_) + (spareEnd_ - spareNext_); }
    // Nodes in use now: handed out and not reclaimed.
    std::uint64_t getLiveNodeCount() const { return slotCount_ - getFreeNodeCount(); }
    // Node memory handed out so far, reclaimed memory taken again included.
    std::uint64_t getTakenCount() const { return takenCount_; }
    // Blocks of memory carved so far.
    std::uint64_t getMemoryBlockCount() const { return memoryBlocks_; }
    const ca::utils::CodeManager* getCodeManager() const { return code_; }
    const ca::astapi::LineColumnMap* getLineColumnMap() const { return lineMap_; }

private:
    // Nodes are constructed when they are handed out, and never destroyed.
    static_assert(std::is_trivially_destructible_v<TreeNode>);

    // Memory for a run of blocks, mapped in one piece.
    struct Chunk {
        unsigned char* base;
        std::size_t size;
        std::uint32_t region;  // number of its link region
    };
    // A chunk is 8 MB of 64-byte slots, aligned to its size: the first slot
    // holds the chunk's place in chunks_, so a node's chunk is found from its
    // address, and every other slot is a node. Blocks are carved from it in
    // order; the last one of a chunk is shorter.
    static constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
    static constexpr std::size_t kSlotShift = 6;
    static_assert(sizeof(TreeNode) == std::size_t{1} << kSlotShift);
    static constexpr std::size_t kChunkHeader = sizeof(TreeNode);
    static_assert(kChunkBytes == std::size_t{1} << detail::kRegionShift, "a chunk is one link region");
    // Chunks kept mapped over clear(): files of up to this many chunks reuse
    // memory that is already in place.
    static constexpr std::size_t kRetainedChunks = 2;

    // A node's place in carving order is below kMaxBlocks * kNodesPerBlock,
    // so 32 bits hold it.
    static constexpr std::uint64_t kNodesPerChunk = (kChunkBytes - kChunkHeader) / sizeof(TreeNode);
    static_assert(std::uint64_t{kMaxBlocks} * kNodesPerBlock <= 0xFFFFFFFFu);
    // The place in carving order of a node of this pool (from its address);
    // FatalInternalException for any other address.
    std::uint64_t placeOf(const TreeNode* n) const {
        const auto at = reinterpret_cast<std::uintptr_t>(n);
        const std::uintptr_t base = at & ~std::uintptr_t{kChunkBytes - 1};
        const std::uint32_t c = *reinterpret_cast<const std::uint32_t*>(base);
        // The header slot wraps round to a slot number beyond the chunk.
        const std::uint64_t slot = ((at - base) >> kSlotShift) - 1;
        const std::uint64_t index = c * kNodesPerChunk + slot;
        if (c >= chunks_.size() || reinterpret_cast<std::uintptr_t>(chunks_[c].base) != base ||
            (at & (sizeof(TreeNode) - 1)) != 0 || slot >= kNodesPerChunk || index >= slotCount_) [[unlikely]]
            throw ca::utils::FatalInternalException();
        return index;
    }
    TreeNode* nodeAt(std::uint64_t index) const {
        return reinterpret_cast<TreeNode*>(chunks_[index / kNodesPerChunk].base + kChunkHeader) +
               index % kNodesPerChunk;
    }

    // Raw storage of the next node, counted against the limit.
    TreeNode* takeNode() {
        chargeNode();
        return takeSlot(false);
    }
    // Raw storage: a reclaimed node from the part of the free list kept for
    // short-lived nodes or from the spare part for the others, else the next
    // node of the block.
    TreeNode* takeSlot(bool shortLived) {
        ++takenCount_;
        if (shortLived) {
            if (freeNext_ != shortEnd_) return takeFreeSlot(freeNext_++);
            ++shortLivedCarved_;
        } else if (spareNext_ != spareEnd_) [[unlikely]] {
            return takeFreeSlot(spareNext_++);
        }
        if (nextFree_ == blockEnd_) [[unlikely]]
            addNodeBlock();
        ++slotCount_;
        return nextFree_++;
    }
    // The free list's node at `at`; the list alone says which nodes are
    // free, so taking one writes nothing else.
    TreeNode* takeFreeSlot(std::size_t at) {
        TreeNode* n = freeSlots_[at];
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(n, sizeof(TreeNode));
#endif
        return n;
    }
    // Lists a reclaimed node, closed to reads until it is taken.
    void addFreeSlot(TreeNode* n) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(n, sizeof(TreeNode));
#endif
        freeSlots_.push_back(n);
    }
    // One more block counted against the limit (TooManyNodesAllocatedException
    // when the pool is full).
    void chargeBlock();
    void releaseChunks(std::size_t keep);
    // Maps one more chunk at the end of chunks_.
    void appendChunk();
    // Before a large file's first node: frees the first chunk's first large
    // page unless it is wholly in memory, so that it can take a large page.
    void clearFirstPage();
    // Updates expectedBytes_ from how far into the source the node at
    // `last`, the latest one carved, lies; `carved` is the node memory
    // carved up to it.
    void reviseExpectedBytes(const TreeNode* last, std::uint64_t carved);
    // Asks for the large pages before targetPage (in pages from the start of
    // the first chunk) that lie ahead of the carving point to be populated,
    // mapping the next chunk if the limit lets nodes reach it.
    void populateUpTo(std::uint64_t targetPage);
    static Chunk mapChunk(bool largePages);
    // The chunk at base, numbered and closed to reads; unmapped on failure.
    static Chunk numberChunk(unsigned char* base, std::size_t size);
    static void unmapChunk(const Chunk& c);

    const ca::utils::CodeManager* code_;
    const ca::astapi::LineColumnMap* lineMap_;
    TreeNode* blockEnd_ = nullptr;
    TreeNode* nextFree_ = nullptr;
    std::uint64_t blockCount_ = 0;       // counted against the limit
    std::uint64_t chargedLeft_ = 0;      // nodes left in the last counted block
    std::uint64_t nodeCount_ = 0;        // counted against the limit
    std::uint64_t memoryBlocks_ = 0;     // carved
    std::uint64_t slotCount_ = 0;        // nodes carved from blocks
    std::uint64_t takenCount_ = 0;
    // Reclaimed nodes in carving order, ascending, so that nodes
    // made one after another lie close together. Short-lived nodes take
    // [freeNext_, shortEnd_): about as many as they asked for since the
    // collection before. The others take the rest, the nodes reclaimed
    // nearest the end of the carved memory, from spareNext_ on.
    std::vector<TreeNode*> freeSlots_;
    std::size_t freeNext_ = 0;
    std::size_t shortEnd_ = 0;
    std::size_t spareNext_ = 0;
    std::size_t spareEnd_ = 0;              // freeSlots_.size()
    std::uint64_t shortLivedCarved_ = 0;    // short-lived nodes carved since the last collection
    // One bit per carved node. Between collections the marks are exactly the
    // seals, so a collection starts without copying them; only the words
    // with a node that is not sealed (open words) can change, and each
    // collection's work is in proportion to those.
    std::vector<std::uint64_t> markBits_;  // marked in this collection
    std::vector<std::uint64_t> sealBits_;  // sealed
    std::vector<std::uint64_t> fullWords_; // one bit per word of sealBits_: all 64 sealed
    bool marking_ = false;                 // between beginMarking and reclaimUnmarked
    bool anySealed_ = false;
    // Calls f(w) for every open word w, ascending.
    template <class F>
    void forEachOpenWord(F f) const;
    std::uint64_t blockLimit_ = kMaxBlocks;
    bool (*limitHandler_)(void*) = nullptr;
    void* limitContext_ = nullptr;
    std::vector<std::unique_ptr<std::u16string>> ownedTexts_;
    std::vector<Chunk> chunks_;
    // By link region number, the place in carving order of the node before
    // the first one of this pool's chunk there, modulo 2^64 (kNoRegionStart:
    // none of this pool's). Made for the first marking by link: a pool whose
    // files never need one (small files) takes no memory for it.
    static constexpr std::uint64_t kNoRegionStart = std::uint64_t{1} << 62;
    std::unique_ptr<std::uint64_t[]> regionStarts_;
    const std::uint64_t* regionStartTable();
    std::size_t chunkIndex_ = 0;  // chunk the next block is carved from
    std::size_t chunkCarved_ = 0; // nodes already carved from it
    std::uint64_t populatedPages_ = 0;  // large pages already asked for or passed
    std::uint64_t expectedUnits_ = 0;   // source length given for this file, 0 for none
    std::uint64_t expectedBytes_ = 0;   // node memory the file is expected to fill at least
    std::uint64_t reachedUnits_ = 0;    // furthest source position of a node carved so far
    bool projected_ = false;            // expectedBytes_ follows the nodes' positions
    bool populating_ = false;           // a request may be pending
};

inline TreeNode* TreeNodePool::newTreeNode(TKIND kind, std::uint32_t value, TreeNode* left, TreeNode* right,
                                           std::uint32_t position, std::uint32_t length) {
    TreeNode* n = new (takeNode()) TreeNode;
    fillNode(n, kind, value, left, right, position, length);
    return n;
}

inline void TreeNodePool::fillNode(TreeNode* n, TKIND kind, std::uint32_t value, TreeNode* left, TreeNode* right,
                                   std::uint32_t position, std::uint32_t length) const {
    n->right = right;
    n->kind = kind;
    n->left = left;
    n->value = value;
    std::uint32_t start = position;
    std::uint32_t stored = 0;
    if (lineMap_ != nullptr) {
        // The position and its last character brought into the text (1 for
        // an empty text); an empty text has no character to view.
        const std::uint32_t textLength = lineMap_->textLength();
        if (textLength == 0) {
            start = 1;
        } else {
            start = position < 1 ? 1 : (position > textLength ? textLength : position);
            if (length != 0) {
                const std::uint64_t last = std::uint64_t{start} + length - 1;
                stored = static_cast<std::uint32_t>((last > textLength ? textLength : last) + 1 - start);
            }
        }
    }
    n->position = NodePosition(start, lineMap_);
    if (code_ != nullptr) {
        // Never view past the buffer, even if the map and the buffer disagree.
        if (start == 0 || start > code_->length) stored = 0;
        else if (stored > code_->length - start + 1) stored = code_->length - start + 1;
        n->text = code_->makeStringReference(start, stored);
    }
}

}  // namespace ca::core
