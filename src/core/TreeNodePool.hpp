// The block pool that hands out the core nodes of one file. Nodes are never
// freed one by one; clear() releases them all together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

    // Frees every block and owned text; the next request allocates afresh.
    void clear();
    // Allocates one block of default-constructed nodes and makes it current.
    void addNodeBlock();
    // The next free node with no field set; TooManyNodesAllocatedException
    // when a block beyond kMaxBlocks would be needed.
    TreeNode* allocateNode();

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

    std::uint64_t getBlockCount() const { return blockCount_; }
    std::uint64_t getNodeCount() const { return nodeCount_; }
    const ca::utils::CodeManager* getCodeManager() const { return code_; }
    const ca::astapi::LineColumnMap* getLineColumnMap() const { return lineMap_; }

private:
    struct Block {
        std::unique_ptr<Block> older;
        TreeNode nodes[kNodesPerBlock];
    };

    void freeBlocks();

    const ca::utils::CodeManager* code_;
    const ca::astapi::LineColumnMap* lineMap_;
    TreeNode* blockEnd_ = nullptr;
    TreeNode* nextFree_ = nullptr;
    std::uint64_t blockCount_ = 0;
    std::uint64_t nodeCount_ = 0;
    std::unique_ptr<Block> blocks_;  // newest first
    std::vector<std::unique_ptr<std::u16string>> ownedTexts_;
};

}  // namespace ca::core
