// The tree builder's driver: the table from core serial number to syntax
// node, the walk over the core nodes, and the Program root.
#include <algorithm>

#include "ast/Numbering.hpp"
#include "ast/TreeBuilderSupport.hpp"
#include "core/Accessors.hpp"
#include "core/CodeManager.hpp"
#include "core/TextUtils.hpp"
#include "core/TreeUtils.hpp"

namespace ca::ast {

using core::TreeNode;
using lf::astapi::Range;
using astapi::Node;
using astapi::NodeKind;
using K = TKIND;
using namespace buildsupport;

// ------------------------------------------------------------ lookups --

Node* TreeBuilder::slot(const TreeNode* node) const {
    // An absent node gives null. Any other node must be the very one that the table holds under
    // its serial, so a node from a different parse fails here instead of yielding an unrelated
    // syntax node.
    if (absent(node)) return nullptr;
    const std::uint32_t s = node->serial;
    if (s >= core_.size() || core_[s] != node) fail();
    return nodes_[s];
}

void TreeBuilder::store(const TreeNode* core, Node* node) { nodes_.at(core->serial) = node; }

void TreeBuilder::setParent(Node* child, Node* parent) {
    if (child) child->parent = parent;
}

// Comments share the sibling chain but are passed over. Siblings without a syntax node give null,
// which setParent ignores.
void TreeBuilder::setParentOfList(const TreeNode* first, Node* parent) {
    for (const TreeNode* c = first; !absent(c); c = c->next) {
        if (isCommentKind(c)) continue;
        setParent(slot(c), parent);
    }
}

void TreeBuilder::copyContext(const TreeNode* core, const Node* node) { nodeData(*node).Context = core->getContext(); }

void TreeBuilder::copyFlags(const TreeNode* core, const Node* node) { nodeData(*node).coreFlags = core->nodeFlags.bits(); }

// Lets a core node stand for its child's syntax node, so two serials map to one node. The contexts
// are merged with |= because the node already carries the child's own; a plain copy would lose
// them.
void TreeBuilder::reuseChildNode(const TreeNode* child, const TreeNode* core) {
    Node* n = lookup<Node>(child);
    store(core, n);
    if (n) nodeData(*n).Context |= core->getContext();
}

// The node's text as a view of the tree's own copy of the source.
std::u16string_view TreeBuilder::sourceView(const TreeNode* core) const {
    if (core->text.size() == 0) return {};
    return factory_->makeSourceReference(pos(core), core->text.size());
}

// ---------------------------------------------------------------- walk --

std::shared_ptr<AST> TreeBuilder::buildAstFromParseTree(std::span<const TreeNode* const> coreNodes,
                                                        std::uint32_t fileType,
                                                        std::shared_ptr<const utils::CodeManager> code,
                                                        std::shared_ptr<const astapi::LineColumnMap> lines,
                                                        std::shared_ptr<const context::ContextAnalysis> contexts) {
    // The contexts pointer, unlike these two, may be null.
    if (!code || !lines) fail();
    contextAnalysis_ = std::move(contexts);
    code_ = code;
    // This is a view, not a copy: the caller's table must stay alive as long as slot() is used,
    // including through getNode and getIdentifier after the build.
    core_ = coreNodes;
    nodes_.assign(coreNodes.size(), nullptr);
    comments_.clear();
    firstPositions_.clear();
    const std::u16string_view text(code->data ? code->data : u"", code->length);
    factory_ = std::make_unique<NodeFactory>(text, std::move(lines), code);

    // Serials are in pre-order, so going downwards builds children before their parent. With a
    // parent at 4 and children at 5 and 6 the order is 6, 5, 4, and the parent's builder finds
    // both children in nodes_.
    for (std::size_t i = coreNodes.size(); i-- > 0;) {
        const TreeNode* c = coreNodes[i];
        if (is(c, K::BLKCOM) || (is(c, K::COMMENT) && absent(c->next) && is(c->parent, K::BLKCOM))) {
            const TreeNode* outer = c;
            while (is(outer->parent, K::BLKCOM)) outer = outer->parent;
            if (!is(outer, K::BLKCOM)) fail();
            buildBlockComment(outer);
            // The outermost block must lie at or before the current index. Otherwise the jump
            // below would move the walk forwards again.
            if (outer->serial > i || core_[outer->serial] != outer) fail();
            // For an outer block at 7 whose last comment is at 12, the walk meets 12, builds the
            // whole block and continues at 6, as the loop condition decrements once more.
            i = outer->serial;  // every node from the block comment to c is consumed
            continue;
        }
        buildOne(c);
    }

    buildProgram(coreNodes);
    std::stable_sort(comments_.begin(), comments_.end(), [](const astapi::Comment* a, const astapi::Comment* b) {
        return a->getPosition() < b->getPosition();
    });
    auto comments = factory_->copyRange(comments_);
    // Numbering starts from the Program, so it has to follow buildProgram.
    numberTree(*program_);
    // The factory moves into the AST, which from now on keeps the nodes alive. The pointers left
    // in nodes_ are usable only while that AST exists.
    return std::make_shared<AST>(std::move(factory_), program_, fileType, comments);
}

void TreeBuilder::buildOne(const TreeNode* c) {
    const unsigned k = static_cast<unsigned>(c->kind);
    if (k <= 1 || k > 108) return;
    // The first group that returns a node wins. Null means "not mine" and passes the core node on,
    // as buildProperty does for some EQUALS nodes.
    Node* n = buildStatementKinds(c);
    if (!n) n = buildDeclarationKinds(c);
    if (!n) n = buildExpressionKinds(c);
    if (n) store(c, n);
}

// ---------------------------------------------------------------- program --

void TreeBuilder::buildProgram(std::span<const TreeNode* const> coreNodes) {
    auto& f = *factory_;
    const std::uint32_t length = code_->length;
    // Empty text gives a Program at 0 with closing position 0. Text of 120 characters gives 1 to
    // 120, whether or not there are core nodes.
    if (length == 0) {
        program_ = f.constructNode<ProgramImpl>(Range<Node>(), 0u);
        program_->setClosingPosition(0);
    } else if (!coreNodes.empty()) {
        const TreeNode* first = coreNodes.front();
        program_ = f.constructNode<ProgramImpl>(collectNodes<Node>(first), 1u);
        program_->setClosingPosition(length);
        setParentOfList(first, program_);
    } else {
        program_ = f.constructNode<ProgramImpl>(Range<Node>(), 1u);
        program_->setClosingPosition(length);
    }
    program_->setFileName(f.copyStringRef(code_->fileName));
    program_->setFileStem(f.copyStringRef(code_->fileStem));
}

const astapi::Identifier* TreeBuilder::getIdentifier(const TreeNode* node) const {
    if (!core::isNameOrText(node)) fail();
    const Node* n = slot(node);
    if (!n) return nullptr;
    if (n->getKind() == NodeKind::EndIndex) return nullptr;
    // The table entry of a name can be a node that wraps its Identifier, so that is unwrapped
    // first. A literal without an identifier leaves n null and ends in fail().
    if (const auto* e = lf::astapi::nodeCast<astapi::Enumerator>(n)) n = &e->getIdentifier();
    else if (const auto* cv = lf::astapi::nodeCast<astapi::CharVectorLiteral>(n)) n = cv->getIdentifier().get();
    else if (const auto* s = lf::astapi::nodeCast<astapi::StringLiteral>(n)) n = s->getIdentifier().get();
    const auto* id = n ? lf::astapi::nodeCast<astapi::Identifier>(n) : nullptr;
    if (!id) fail();
    return id;
}

}  // namespace ca::ast
