// The legacy flat tree: one self-contained record per ordinary core node, in
// serial order, with links into the same array.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/TreeNode.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/LineColumnMap.hpp"

namespace ca::clients {

using NodeKind = std::uint32_t;
using IdType = std::uint32_t;

// Records own nothing but their string. The links are raw pointers to other records, so the vector
// holding them must not reallocate, insert or erase once links are set: that would leave them
// pointing at freed or shifted records.
class ASTNode {
public:
    ASTNode() = default;
    // The links are copied as they stand, so a copied record still points into the array of the
    // original, and a copied vector has to be relinked before the first one goes away. Declaring
    // the copy operations also suppresses the implicit moves, so moving a record copies its
    // string.
    ASTNode(ASTNode const&) = default;
    ASTNode& operator=(ASTNode const&) = default;
    ~ASTNode() = default;

    NodeKind getNodeKind() const { return nodeKind_; }
    std::uint64_t getNodePosition() const { return nodePosition_; }
    std::uint64_t getLine() const { return line_; }
    std::uint64_t getColumn() const { return column_; }
    std::uint64_t getLineForMatchingEnd() const { return lineForMatchingEnd_; }
    std::uint64_t getColumnForMatchingEnd() const { return columnForMatchingEnd_; }
    bool getFunctionHasEnd() const { return functionHasEnd_; }
    bool getIsUplevel() const { return isUplevel_; }
    bool getIsGlobal() const { return isGlobal_; }
    bool getIsPersistent() const { return isPersistent_; }
    ASTNode const* getTrueParent() const { return trueParent_; }
    std::uint64_t getLeftLeafCodePosition() const { return leftLeafCodePosition_; }
    std::uint64_t getRightLeafCodePosition() const { return rightLeafCodePosition_; }
    // An unset index reads as 0, the same as a stored serial of 0.
    std::uint64_t getRightSemanticLeafIndex() const { return rightSemanticLeafIndex_; }
    std::uint64_t getRightTreeLeafIndex() const { return rightTreeLeafIndex_; }
    std::uint64_t getSymbolTableIndex() const { return symbolTableIndex_; }
    IdType getIdType() const { return idType_; }
    std::uint64_t getSerialNumber() const { return serialNumber_; }
    std::uint64_t getValue() const { return value_; }
    ASTNode const* getLeft() const { return left_; }
    ASTNode const* getRight() const { return right_; }
    ASTNode const* getNext() const { return next_; }
    ASTNode const* getParent() const { return parent_; }
    ASTNode const* getIdDefinition() const { return idDefinition_; }
    // Returns a fresh copy on each call. getSize gives the length without that copy, counted in
    // UTF-16 code units: a character outside the basic plane counts as 2.
    std::u16string getString() const { return string_; }
    std::size_t getSize() const { return string_.size(); }

    // The tests that read idType_ are all false for its default 0. For 4, isMethod and
    // isFunctionOrMethod hold and isFunction does not.
    bool isVariable() const { return idType_ == 1; }
    bool isClass() const { return idType_ == 2; }
    bool isFunction() const { return idType_ == 3; }
    bool isMethod() const { return idType_ == 4; }
    bool isFunctionOrMethod() const { return idType_ == 3 || idType_ == 4; }
    bool isIdOrCellmark() const;

    // Code positions are stored unchanged, unlike the two leaf indexes below, which are shifted by
    // one.
    void setLeftLeafCodePosition(std::uint64_t p) { leftLeafCodePosition_ = p; }
    void setRightLeafCodePosition(std::uint64_t p) { rightLeafCodePosition_ = p; }
    // The arguments are numbers (serial + 1); the serial is stored.
    void setRightSemanticLeafIndex(std::uint64_t n) { rightSemanticLeafIndex_ = n - 1; }
    // Passing 5 stores 4. The subtraction is unsigned, so passing 0 stores the largest 64-bit
    // value, not the default 0.
    void setRightTreeLeafIndex(std::uint64_t n) { rightTreeLeafIndex_ = n - 1; }
    // Independent of parent_: setting this one leaves the ordinary parent link as it was.
    void setTrueParent(ASTNode const* p) { trueParent_ = p; }

    void fillNode(ca::core::TreeNode const* node, ca::astapi::LineColumnMap const& lines,
                  ca::utils::CodeManager const& code, ca::core::SymbolTable const& symbols,
                  std::vector<ASTNode>& all);

private:
    void setIdState(ca::core::TreeNode const* node, ca::core::SymbolTable const& symbols, std::vector<ASTNode>& all);
    void setPosition(ca::core::TreeNode const* node);
    void setSpecialCaseState(ca::core::TreeNode const* node, ca::astapi::LineColumnMap const& lines,
                             ca::utils::CodeManager const& code, ca::core::SymbolTable const& symbols);
    void setTreeLinks(ca::core::TreeNode const* node, std::vector<ASTNode>& all);

    // The defaulted constructor relies on these initialisers alone. A plain field added without
    // one would be indeterminate in a default-initialised local record.
    NodeKind nodeKind_ = 109;
    std::uint64_t nodePosition_ = 0;
    std::uint64_t line_ = 0;
    std::uint64_t column_ = 0;
    std::uint64_t lineForMatchingEnd_ = 0;
    std::uint64_t columnForMatchingEnd_ = 0;
    bool functionHasEnd_ = false;
    bool isUplevel_ = false;
    bool isGlobal_ = false;
    bool isPersistent_ = false;
    ASTNode const* trueParent_ = nullptr;
    std::uint64_t leftLeafCodePosition_ = 0;
    std::uint64_t rightLeafCodePosition_ = 0;
    std::uint64_t rightSemanticLeafIndex_ = 0;
    std::uint64_t rightTreeLeafIndex_ = 0;
    std::uint64_t symbolTableIndex_ = 0;
    IdType idType_ = 0;
    std::uint64_t serialNumber_ = 0;
    std::uint64_t value_ = 0;
    // Null means no link. The pointers are const, so a record reached through another one can be
    // read but not changed.
    ASTNode const* left_ = nullptr;
    ASTNode const* right_ = nullptr;
    ASTNode const* next_ = nullptr;
    ASTNode const* parent_ = nullptr;
    ASTNode const* idDefinition_ = nullptr;
    std::u16string string_;
};

// The closing position p moved before a line break it stands on (a CR LF or
// LF CR pair counts once).
std::uint32_t adjustClosingPosition(ca::utils::CodeManager const& code, std::uint32_t p);

// The records of the first count nodes of the serial table. When a record
// cannot be built (an inconsistent link or position), the result is empty
// and *failed, when given, is set.
std::shared_ptr<std::vector<ASTNode>> buildASTNodeVector(std::vector<ca::core::TreeNode*> const& nodes,
                                                         std::uint32_t count, ca::astapi::LineColumnMap const& lines,
                                                         ca::utils::CodeManager const& code,
                                                         ca::core::SymbolTable const& symbols,
                                                         bool* failed = nullptr);

}  // namespace ca::clients

namespace zizudavirudo {

// A cheap handle on a shared vector. Copies share the same records, which therefore stay in place
// and keep their links valid. Iterators and node pointers taken from a tree last only while some
// owner still holds the vector.
class BasicTree {
public:
    using const_iterator = std::vector<ca::clients::ASTNode>::const_iterator;

    // Gives a tree without a vector: begin equals end, the count is 0 and the root is null.
    BasicTree() = default;
    // A null vector is accepted and acts like an empty one. The error flag is kept as given,
    // whatever the vector holds, so a tree without nodes can still report a syntax error.
    BasicTree(std::shared_ptr<std::vector<ca::clients::ASTNode>> nodes, bool hasSyntaxError)
        : hasSyntaxError_(hasSyntaxError), nodes_(std::move(nodes)) {}
    BasicTree(BasicTree const&) = default;
    BasicTree& operator=(BasicTree const&) = default;
    ~BasicTree() = default;

    // Without a vector, begin and end both come from the one static empty vector. Iterators of two
    // different containers may not be compared, so the two methods must choose their source by the
    // same test.
    const_iterator begin() const { return nodes_ ? nodes_->cbegin() : empty().cbegin(); }
    const_iterator end() const { return nodes_ ? nodes_->cend() : empty().cend(); }
    std::size_t getNumberOfNodes() const { return nodes_ ? nodes_->size() : 0; }
    // The root is the first record in serial order. The emptiness test has to come before front(),
    // which is undefined on an empty vector.
    ca::clients::ASTNode const* getRootNode() const {
        return nodes_ && !nodes_->empty() ? &nodes_->front() : nullptr;
    }
    bool hasSyntaxError() const { return hasSyntaxError_; }

private:
    static std::vector<ca::clients::ASTNode> const& empty() {
        // Built once, on the first call, and kept until the program ends, so iterators into it
        // outlive any tree. The language makes this initialisation thread-safe.
        static std::vector<ca::clients::ASTNode> const none;
        return none;
    }

    bool hasSyntaxError_ = false;
    // The tree hands out const access only, but whoever supplied the pointer can still change the
    // vector through its own copy, and resizing it there would invalidate iterators and links
    // here.
    std::shared_ptr<std::vector<ca::clients::ASTNode>> nodes_;
};

}  // namespace zizudavirudo
