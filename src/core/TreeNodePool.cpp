#include "core/TreeNodePool.hpp"

namespace ca::core {

TreeNodePool::TreeNodePool(const ca::utils::CodeManager* code, const ca::astapi::LineColumnMap* lineMap)
    : code_(code), lineMap_(lineMap) {
    addNodeBlock();
}

TreeNodePool::~TreeNodePool() { freeBlocks(); }

void TreeNodePool::freeBlocks() {
    // Iteratively, so that a long block list cannot exhaust the stack.
    while (blocks_) blocks_ = std::move(blocks_->older);
}

void TreeNodePool::clear() {
    freeBlocks();
    ownedTexts_.clear();
    // No pointer into a freed block is kept.
    blockEnd_ = nullptr;
    nextFree_ = nullptr;
    blockCount_ = 0;
    nodeCount_ = 0;
}

void TreeNodePool::addNodeBlock() {
    std::unique_ptr<Block> block(new Block);  // default-initialised: no zeroing pass
    block->older = std::move(blocks_);
    blocks_ = std::move(block);
    nextFree_ = blocks_->nodes;
    blockEnd_ = blocks_->nodes + kNodesPerBlock;
    ++blockCount_;
}

TreeNode* TreeNodePool::allocateNode() {
    if (nextFree_ == blockEnd_ || !blocks_) {
        if (blockCount_ >= kMaxBlocks) throw TooManyNodesAllocatedException();
        addNodeBlock();
    }
    ++nodeCount_;
    return nextFree_++;
}

TreeNode* TreeNodePool::newTreeNode(TKIND kind, std::uint32_t value, TreeNode* left, TreeNode* right,
                                    std::uint32_t position, std::uint32_t length) {
    TreeNode* n = allocateNode();
    n->right = right;
    n->kind = kind;
    n->left = left;
    n->value = value;
    std::uint32_t start = position;
    std::uint32_t stored = 0;
    if (lineMap_ != nullptr) {
        start = lineMap_->boundsCheckPositionAndOffset(0, position);
        // An empty text has no character to view, whatever the length.
        if (length != 0 && lineMap_->textLength() != 0) {
            const std::uint32_t end = lineMap_->boundsCheckPositionAndOffset(start, std::int64_t{length} - 1);
            stored = end + 1 - start;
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

TreeNode* TreeNodePool::newLeafNode(TKIND kind, std::uint32_t value, std::uint32_t position) {
    TreeNode* n = newNode(kind, value, position);
    n->setMock();
    return n;
}

ca::utils::StringReference TreeNodePool::addString(const std::u16string& text) {
    ownedTexts_.push_back(std::make_unique<std::u16string>(text));
    const std::u16string& copy = *ownedTexts_.back();
    return ca::utils::StringReference(copy.data(), copy.size());
}

}  // namespace ca::core
