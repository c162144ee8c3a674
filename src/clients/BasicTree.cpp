/*
 * Flattens the engine's linked parse nodes into one vector whose elements point at each other.
 * Each node's serial number is its index there, which lets a link be turned into an element
 * address before that element is filled. buildASTNodeVector sizes the vector, computes the extents
 * and then fills the elements one by one; any standard exception on the way empties the result.
 */
#include "clients/BasicTree.hpp"

#include <stdexcept>

#include "clients/NodeExtents.hpp"
#include "core/TreeUtils.hpp"
#include "platform/base/Exception.hpp"

namespace ca::clients {

using ca::core::isNull;
using ca::core::TreeNode;

bool ASTNode::isIdOrCellmark() const {
    return !string_.empty() && (nodeKind_ == static_cast<NodeKind>(TKIND::ID) ||
                                nodeKind_ == static_cast<NodeKind>(TKIND::CELLMARK));
}

// Moves a position that sits on a line break to just before it, taking CR LF or LF CR as one
// break. Positions count from 1: in "ab", CR, LF, position 4 becomes 2, and in a text of a single
// LF, 1 becomes 0. Zero, positions past the end and other characters come back unchanged.
std::uint32_t adjustClosingPosition(ca::utils::CodeManager const& code, std::uint32_t p) {
    if (p == 0 || p > code.length) return p;
    char16_t const c = code.getCharacter(p);
    if (c != u'\n' && c != u'\r') return p;
    --p;
    if (p >= 1) {
        char16_t const before = code.getCharacter(p);
        if ((c == u'\n' && before == u'\r') || (c == u'\r' && before == u'\n')) --p;
    }
    return p;
}

// The order matters: setPosition zeroes the matching-end fields that setSpecialCaseState may then
// set, and setIdState zeroes the symbol index and type in the same way.
void ASTNode::fillNode(TreeNode const* node, ca::astapi::LineColumnMap const& lines,
                       ca::utils::CodeManager const& code, ca::core::SymbolTable const& symbols,
                       std::vector<ASTNode>& all) {
    serialNumber_ = node->serial;
    nodeKind_ = node->is(TKIND::IGNORED) ? 52u : static_cast<NodeKind>(node->getKind());
    string_ = node->getText().str();
    setIdState(node, symbols, all);
    setPosition(node);
    setSpecialCaseState(node, lines, code, symbols);
    setTreeLinks(node, all);
}

void ASTNode::setIdState(TreeNode const* node, ca::core::SymbolTable const& symbols, std::vector<ASTNode>& all) {
    idDefinition_ = nullptr;
    TreeNode const* d = node->getDefinition();
    if (!isNull(d)) {
        bool const inRange = d->serial < all.size();
        // A definition must lie inside the vector unless it is a JOIN, which must lie outside.
        // With 10 elements, serial 4 links to element 4 and a JOIN with serial 12 leaves the link
        // null; a JOIN with serial 4 or another kind with serial 12 throws.
        if (inRange == d->is(TKIND::JOIN)) throw ca::utils::FatalInternalException();
        if (inRange) idDefinition_ = &all[d->serial];
    }
    symbolTableIndex_ = 0;
    idType_ = 0;
    value_ = 0;
    if (node->is(TKIND::ID)) {
        // A value beyond the records leaves the three flags alone but is still stored in value_.
        if (node->getValue() < symbols.getRecordCount()) {
            auto const& set = symbols.getRecord(node->getValue()).idClassification;
            isUplevel_ = set.test(ca::core::IdClassification::CHUsed) || set.test(ca::core::IdClassification::CHSet);
            isGlobal_ = set.test(ca::core::IdClassification::GLO);
            isPersistent_ = set.test(ca::core::IdClassification::PER);
        }
        value_ = node->getValue();
    }
}

void ASTNode::setPosition(TreeNode const* node) {
    ca::core::NodePosition const p = node->getPosition();
    nodePosition_ = p.getPosition();
    line_ = p.getLine();
    column_ = p.getColumn();
    lineForMatchingEnd_ = columnForMatchingEnd_ = 0;
}

void ASTNode::setSpecialCaseState(TreeNode const* node, ca::astapi::LineColumnMap const& lines,
                                  ca::utils::CodeManager const& code, ca::core::SymbolTable const& symbols) {
    switch (node->getKind()) {
    case TKIND::DUAL: case TKIND::INT: case TKIND::DOUBLE: case TKIND::CHARVECTOR: case TKIND::BANG:
    case TKIND::ANONID: case TKIND::FIELD: case TKIND::CELLMARK: case TKIND::COMMENT: case TKIND::STRING:
    case TKIND::HEX: case TKIND::BINARY:
        return;
    case TKIND::ID: {
        std::uint32_t const s = node->getValue();
        // Index 0 stands for no symbol, so the index and the type keep the zeros from setIdState.
        if (s == 0 || s >= symbols.getRecordCount()) return;
        symbolTableIndex_ = s;
        ca::core::SymbolRecord const& r = symbols.getRecord(s);
        using ca::core::VcosClassification;
        switch (r.clue) {
        case ca::core::clue::Fd:
        case ca::core::clue::Fu:
            // A function name gets type 4 if it is marked as a method or prototype, else 3.
            // Variables get 1 and classes 2; whatever matches none of the cases stays 0.
            idType_ = r.vcosClassification.test(VcosClassification::Method) ||
                              r.vcosClassification.test(VcosClassification::Proto)
                          ? 4
                          : 3;
            break;
        case ca::core::clue::Vd:
        case ca::core::clue::Va:
        case ca::core::clue::Vu:
            idType_ = 1;
            break;
        case ca::core::clue::Cd:
            if (r.vcosClassification.test(VcosClassification::Class)) idType_ = 2;
            break;
        default:
            break;
        }
        return;
    }
    default:
        break;
    }
    functionHasEnd_ = node->isClosedFunction();
    // For the kinds that get this far, the value is read as a source position, with 0 meaning that
    // there is no matching end to record.
    std::uint32_t p = node->getValue();
    if (p == 0) return;
    if (ca::core::blockKindOfNode(node->getKind()) == 0 && node->isMock()) {
        if (p > code.length) throw ca::utils::FatalInternalException();
        p = adjustClosingPosition(code, p);
    }
    auto const [line, column] = lines.mapPositionToLineAndColumn(p);
    lineForMatchingEnd_ = line;
    columnForMatchingEnd_ = column;
}

void ASTNode::setTreeLinks(TreeNode const* node, std::vector<ASTNode>& all) {
    auto element = [&all](TreeNode const* n) -> ASTNode const* {
        if (isNull(n)) return nullptr;
        // Checked before indexing, since a link may lead to a node beyond the part being
        // flattened. The exception reaches buildASTNodeVector, which gives up the whole tree.
        if (n->serial >= all.size()) throw std::out_of_range("invalid vector subscript");
        return &all[n->serial];
    };
    left_ = element(node->getLeft());
    right_ = element(node->getRight());
    next_ = element(node->getNext());
    parent_ = element(node->getBackLink());
}

std::shared_ptr<std::vector<ASTNode>> buildASTNodeVector(std::vector<TreeNode*> const& nodes, std::uint32_t count,
                                                         ca::astapi::LineColumnMap const& lines,
                                                         ca::utils::CodeManager const& code,
                                                         ca::core::SymbolTable const& symbols, bool* failed) {
    if (failed) *failed = false;
    // Keeps the loop within the node list if the caller's count is larger.
    if (count > nodes.size()) count = static_cast<std::uint32_t>(nodes.size());
    // Given its full size at once, because elements store addresses of other elements and any
    // growth could move them.
    auto all = std::make_shared<std::vector<ASTNode>>(count);
    try {
        NodeExtents const x = computeNodeExtents(nodes, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            ASTNode& e = (*all)[i];
            e.fillNode(nodes[i], lines, code, symbols, *all);
            e.setLeftLeafCodePosition(x.start[i]);
            e.setRightLeafCodePosition(x.end[i]);
            // Parents are stored as index plus one, so that 0 can mean none: a 3 here refers to
            // element 2.
            if (x.parent[i] != 0) e.setTrueParent(&(*all)[x.parent[i] - 1]);
            e.setRightSemanticLeafIndex(x.ownLast[i]);
            e.setRightTreeLeafIndex(x.chainLast[i]);
        }
    } catch (std::exception const&) {
        // A tree that cannot be built whole is not handed out in part.
        all->clear();
        if (failed) *failed = true;
    }
    return all;
}

}  // namespace ca::clients
