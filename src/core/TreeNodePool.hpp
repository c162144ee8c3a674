// The block pool that hands out the core nodes of one file. Nodes are never
// freed one by one; clear() releases them all together.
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
    // Allocates one block of kNodesPerBlock nodes and makes it current.
    void addNodeBlock();
    // The next free node with no field set; TooManyNodesAllocatedException
    // when a block beyond the block limit would be needed.
    TreeNode* allocateNode() { return new (takeNode()) TreeNode; }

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

    std::uint64_t getBlockCount() const { return blockCount_; }
    std::uint64_t getNodeCount() const { return nodeCount_; }
    const ca::utils::CodeManager* getCodeManager() const { return code_; }
    const ca::astapi::LineColumnMap* getLineColumnMap() const { return lineMap_; }

private:
    // Nodes are constructed when they are handed out, and never destroyed.
    static_assert(std::is_trivially_destructible_v<TreeNode>);

    struct Block {
        Block* older;
        alignas(TreeNode) unsigned char storage[kNodesPerBlock * sizeof(TreeNode)];
        TreeNode* nodes() { return reinterpret_cast<TreeNode*>(storage); }
    };

    // Memory for a run of blocks, mapped in one piece.
    struct Chunk {
        unsigned char* base;
        std::size_t size;
    };
    // As many blocks as fill 8 MB, so that a chunk is whole large pages and
    // the memory taken follows the node size.
    static constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
    static constexpr std::size_t kBlocksPerChunk = kChunkBytes / sizeof(Block);
    static_assert(kBlocksPerChunk > 0);
    // Chunks kept mapped over clear(): files of up to this many blocks reuse
    // memory that is already in place.
    static constexpr std::size_t kRetainedChunks = 2;

    // Raw storage of the next node; the counts advanced.
    TreeNode* takeNode() {
        if (nextFree_ == blockEnd_ || blocks_ == nullptr) [[unlikely]]
            addBlockForNode();
        ++nodeCount_;
        return nextFree_++;
    }
    // addNodeBlock unless the pool is full (TooManyNodesAllocatedException).
    void addBlockForNode();
    void releaseChunks(std::size_t keep);
    static Chunk mapChunk(bool largePages);
    static void unmapChunk(const Chunk& c);

    const ca::utils::CodeManager* code_;
    const ca::astapi::LineColumnMap* lineMap_;
    TreeNode* blockEnd_ = nullptr;
    TreeNode* nextFree_ = nullptr;
    std::uint64_t blockCount_ = 0;
    std::uint64_t nodeCount_ = 0;
    std::uint64_t blockLimit_ = kMaxBlocks;
    Block* blocks_ = nullptr;  // newest first, linked through `older`
    std::vector<std::unique_ptr<std::u16string>> ownedTexts_;
    std::vector<Chunk> chunks_;
    std::size_t chunkIndex_ = 0;  // chunk the next block is carved from
    std::size_t chunkBlocks_ = 0; // blocks already carved from it
};

inline TreeNode* TreeNodePool::newTreeNode(TKIND kind, std::uint32_t value, TreeNode* left, TreeNode* right,
                                           std::uint32_t position, std::uint32_t length) {
    TreeNode* n = new (takeNode()) TreeNode;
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
    return n;
}

}  // namespace ca::core
