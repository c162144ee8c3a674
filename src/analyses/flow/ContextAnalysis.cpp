// The context walk over the core tree and the context sets of syntax nodes.
#include "analyses/flow/ContextAnalysis.hpp"

#include <vector>

#include "ast/NodeImpl.hpp"
#include "core/Accessors.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"

namespace ca::context {

using ca::core::IdClassification;
using ca::core::TreeNode;
using namespace ca::core;  // the context names

namespace {

constexpr std::uint32_t bit(Context c) { return 1u << static_cast<std::uint32_t>(c); }
template <class... C>
constexpr std::uint32_t bits(C... c) {
    return (0u | ... | bit(c));
}

constexpr std::uint32_t kEff = bit(CX_EFF);
constexpr std::uint32_t kCondScalar = bits(CX_COND, CX_SCALAR);
constexpr std::uint32_t kEffCondScalar = bits(CX_EFF, CX_COND, CX_SCALAR);

bool isNumberLiteral(TreeNode const* n) {
    return isOneOf(n, {TKIND::INT, TKIND::DOUBLE, TKIND::HEX, TKIND::BINARY});
}

// first : -k : last with a numeric literal k.
bool countsDownByLiteral(TreeNode const* range) {
    if (!range->is(TKIND::COLON) || !range->left->is(TKIND::COLON)) return false;
    TreeNode const* step = range->left->right;
    return step->is(TKIND::UMINUS) && isNumberLiteral(step->left);
}

// CELLMARK, COMMENT, BLKCOM, BLKEND: one test, since the walk asks it of
// every node.
constexpr bool isCommentKind(TKIND k) {
    static_assert(static_cast<int>(TKIND::COMMENT) == static_cast<int>(TKIND::CELLMARK) + 1 &&
                  static_cast<int>(TKIND::BLKCOM) == static_cast<int>(TKIND::CELLMARK) + 2 &&
                  static_cast<int>(TKIND::BLKEND) == static_cast<int>(TKIND::CELLMARK) + 3);
    return static_cast<unsigned>(k) - static_cast<unsigned>(TKIND::CELLMARK) < 4u;
}

struct Pending {
    TreeNode const* node;
    std::uint32_t set;
};

class Walk {
public:
    explicit Walk(ca::core::SymbolTable const& symbols) : symbols_(symbols) { stack_.reserve(256); }

    // Depth first, in source order: a node's next sibling waits below its
    // children on the stack, with the set the node was given.
    void run(TreeNode const* root) {
        stack_.push_back({root, bit(CX_SCRIPT)});
        drain();
    }

    // One top-level statement and everything below it, as run reaches it,
    // while the next one is brought into cache.
    void runStatement(TreeNode const* n) {
        ca::core::walk::prefetchNode(n->right);
        visit(n, bit(CX_SCRIPT));
        drain();
    }

private:
    void drain() {
        while (!stack_.empty()) {
            Pending const p = stack_.back();
            stack_.pop_back();
            if (!p.node->next.isNull()) {
                TreeNode const* next = p.node->next;
                ca::core::walk::prefetchNode(next);
                stack_.push_back({next, p.set});
            }
            if (!p.node->right.isNull()) ca::core::walk::prefetchNode(p.node->right);
            visit(p.node, p.set);
        }
    }

    [[gnu::always_inline]] void push(TreeNode const* n, std::uint32_t set) {
        if (!n->isNull()) stack_.push_back({n, set});
    }
    // A link is tested before it is turned into an address.
    [[gnu::always_inline]] void push(ca::core::NodeLink n, std::uint32_t set) {
        if (!n.isNull()) stack_.push_back({n.get(), set});
    }

    [[gnu::always_inline]] void visit(TreeNode const* n, std::uint32_t p) {
        if (isCommentKind(n->kind)) return;
        if (n->is(TKIND::FUNCTION) || n->is(TKIND::CLASSDEF)) p &= ~bit(CX_SCRIPT);
        const_cast<TreeNode*>(n)->setContext(ContextSet(p));
        std::uint32_t const s = p & ~bit(CX_TOPSUB);
        switch (n->kind) {
        case TKIND::IF:
            push(n->left, s | kEff);
            break;
        case TKIND::IFHEAD:
        case TKIND::ELSEIF:
            push(n->left, (s & ~kEff) | kCondScalar);
            push(n->right, s | kEff);
            break;
        case TKIND::ELSE:
        case TKIND::CASE:
        case TKIND::OTHERWISE:
            if (n->is(TKIND::CASE)) push(n->left, s & ~kEff);
            push(n->right, s | kEff);
            break;
        case TKIND::WHILE:
            push(n->left, (s & ~kEff) | kCondScalar);
            push(n->right, s | bits(CX_EFF, CX_LOOP));
            break;
        case TKIND::FOR:
        case TKIND::PARFOR: {
            TreeNode const* header = n->left;
            if (!header->is(TKIND::ETC)) throw ca::utils::FatalInternalException();
            push(header->left, s & ~kEff);
            push(header->right, s & ~kEff);
            if (n->is(TKIND::FOR)) {
                push(n->right, s | bits(CX_EFF, CX_LOOP) | (countsDownByLiteral(header->right) ? bit(CX_DOWNLOOP) : 0));
            } else {
                push(header->next, s & ~kEff);
                push(n->right, s | bits(CX_EFF, CX_LOOP, CX_STATICWORKSPACE, CX_TRANSPARENCY, CX_PFOR));
            }
            break;
        }
        case TKIND::SWITCH:
            push(n->left, s & ~kEff);
            push(n->right, s | bits(CX_EFF, CX_SWITCH));
            break;
        case TKIND::TRY:
            push(n->left, s | bits(CX_EFF, CX_TRY));
            push(n->right, s | bits(CX_EFF, CX_CATCH));
            break;
        case TKIND::CATCH:
            push(n->left, s & ~kEff);
            push(n->right, s);
            break;
        case TKIND::SPMD:
            push(n->left->left, s & ~kEff);
            push(n->right, s | bits(CX_EFF, CX_SPMD, CX_STATICWORKSPACE, CX_TRANSPARENCY));
            break;
        case TKIND::FUNCTION:
            visitFunction(n);
            break;
        case TKIND::ARGUMENTS:
            push(n->right, s | bits(CX_ARGUMENTS, CX_STATICWORKSPACE, CX_TRANSPARENCY));
            break;
        case TKIND::ARGUMENT:
            push(argument::getName(n), s);
            push(argument::getFieldName(n), s);
            push(argument::getStructName(n), s);
            push(argument::getDefaultValue(n), s);
            push(argument::getValidation(n), s);
            break;
        case TKIND::CLASSDEF:
            push(n->right, s);
            break;
        case TKIND::PROPERTIES:
            visitProperties(n, s);
            break;
        case TKIND::METHODS:
            push(methodsBlock::getFirstMethod(n), s | bit(CX_METHOD));
            break;
        case TKIND::PROTO: {
            std::uint32_t const h = (s | bits(CX_PROTO, CX_FHEAD)) & ~bits(CX_EFF, CX_METHOD);
            push(prototype::getName(n), h);
            push(prototype::getInputs(n), h);
            push(prototype::getOutputs(n), h);
            break;
        }
        case TKIND::PROPTYPEDECL:
            // Each node of the size list and each validator gets S; pushing the
            // first of each list reaches the others as its siblings.
            push(validation::getClass(n), s);
            push(validation::getSize(n), s);
            push(validation::getValidators(n), s);
            break;
        case TKIND::EQUALS:
            push(n->left, s & ~kEff);
            push(n->right, s & ~kEff);
            break;
        case TKIND::EXPR:
            push(n->left, s | kEff);
            break;
        case TKIND::PRINT:
            push(n->left, n->left->is(TKIND::EQ) ? s | kEff : s & ~kEff);
            break;
        case TKIND::GLOBAL:
        case TKIND::PERSISTENT:
        case TKIND::NOT:
        case TKIND::AT:
        case TKIND::UMINUS:
        case TKIND::UPLUS:
            push(n->left, s & ~kEff);
            break;
        case TKIND::COLON:
            push(n->left, n->left->is(TKIND::COLON) ? s & ~bits(CX_EFF, CX_SCALAR) : (s & ~kEff) | bit(CX_SCALAR));
            push(n->right, (s & ~kEff) | bit(CX_SCALAR));
            break;
        case TKIND::AND:
        case TKIND::OR:
            push(n->left, s & ~kEff);
            push(n->right, s & ~kEff);
            break;
        case TKIND::ANDAND:
        case TKIND::OROR:
            push(n->left, (s & ~kEff) | kCondScalar);
            push(n->right, (s & ~kEff) | kCondScalar);
            break;
        case TKIND::PLUS:
        case TKIND::MINUS:
        case TKIND::EXP:
        case TKIND::LT:
        case TKIND::GT:
        case TKIND::LE:
        case TKIND::GE:
        case TKIND::EQ:
        case TKIND::NE:
            push(n->left, s & ~bits(CX_EFF, CX_COND));
            push(n->right, s & ~bits(CX_EFF, CX_COND));
            break;
        case TKIND::LP:
        case TKIND::MUL:
        case TKIND::DIV:
        case TKIND::LDIV:
        case TKIND::DOTMUL:
        case TKIND::DOTDIV:
        case TKIND::DOTLDIV:
        case TKIND::DOTEXP:
        case TKIND::DOTTRANS:
        case TKIND::CALL:
        case TKIND::DCALL:
            push(n->left, s & ~kEffCondScalar);
            push(n->right, s & ~kEffCondScalar);
            break;
        case TKIND::ATBASE:
        case TKIND::NAMEVALUE:
            push(n->left, s);
            push(n->right, s);
            break;
        case TKIND::DOTLP:
            push(n->left, s & ~kEff);
            push(n->right, s & ~kEffCondScalar);
            break;
        case TKIND::DOT:
            push(n->left, s & ~kEffCondScalar);
            push(n->right, s & ~kCondScalar);
            break;
        case TKIND::CELL:
        case TKIND::SUBSCR:
            push(n->left, s & ~kEffCondScalar);
            push(n->right, (s & ~kEffCondScalar) | bits(CX_SUBSCR, CX_TOPSUB));
            break;
        case TKIND::LB:
        case TKIND::LC:
        case TKIND::ROW:
            push(n->left, s & ~bits(CX_EFF, CX_SCALAR));
            break;
        case TKIND::TRANS:
        case TKIND::QUEST:
            push(n->left, s & ~kEffCondScalar);
            break;
        case TKIND::ANON:
            push(n->right, (s & ~kEff) | bit(CX_ANON));
            break;
        case TKIND::PARENS:
            push(n->left, s);
            break;
        default:
            break;
        }
    }

    // Header, body and arguments blocks get fresh sets, widened by the flags
    // of the function's record.
    void visitFunction(TreeNode const* n) {
        std::uint32_t h = bit(CX_FHEAD);
        std::uint32_t b = bits(CX_EFF, CX_FBODY);
        std::uint32_t a = 0;
        TreeNode const* name = function::getName(n);
        if (name->value != 0 && name->value < symbols_.getRecordCount()) {
            auto const flags = symbols_.getRecord(name->value).idClassification;
            std::uint32_t common = 0;
            if (flags.test(IdClassification::IsChild)) common |= bits(CX_NESTED, CX_STATICWORKSPACE);
            if (flags.test(IdClassification::HasChild)) common |= bit(CX_STATICWORKSPACE);
            h |= common;
            b |= common;
            a |= common;
            if (flags.test(IdClassification::Spmdf)) b |= bit(CX_SPMDF);
        }
        push(name, h);
        push(function::getInputs(n), h);
        push(function::getOutputs(n), h);
        push(function::getBody(n), b);
        push(function::getArgumentsBlocks(n), a);
    }

    // The property nodes keep the empty set; their name, default value and
    // validation get S. A damaged block may hold other nodes, which are
    // passed over.
    void visitProperties(TreeNode const* n, std::uint32_t s) {
        for (TreeNode const* p = n->right; !p->isNull(); p = p->next) {
            if (!p->is(TKIND::EQUALS)) continue;
            TreeNode const* target = p->left;
            if (target->is(TKIND::ID)) push(target, s);
            else if (target->is(TKIND::ATBASE)) push(target->left, s);
            else if (target->is(TKIND::PROPTYPEDECL)) push(target->left->left, s);
            push(p->right, s);
            if (target->is(TKIND::PROPTYPEDECL)) push(target, s);
        }
    }

    ca::core::SymbolTable const& symbols_;
    std::vector<Pending> stack_;
};

}  // namespace

ContextAnalysis::ContextAnalysis(TreeNode const* root, ca::core::SymbolTable const& symbols) {
    Walk walk(symbols);
    walk.run(root);
}

ContextAnalysis::ContextAnalysis(TreeNode const* root, ca::core::SymbolTable const& symbols,
                                 std::function<void(TreeNode const*)> const& afterEach) {
    Walk walk(symbols);
    for (TreeNode const* n = root; !n->isNull(); n = n->next) {
        ca::core::walk::prefetchNode(n->next);
        walk.runStatement(n);
        afterEach(n);
    }
}

ContextSet ContextAnalysis::getContext(ca::astapi::Node const& node) const {
    ca::ast::NodeData const* d = ca::ast::nodeDataOf(node);
    return d ? d->Context : ContextSet();
}

void ContextAnalysis::setContextSet(ca::astapi::Node& node, ContextSet const& set) const {
    ca::ast::NodeData* d = ca::ast::nodeDataOf(node);
    if (d && &d->Context != &set) d->Context = set;
}

}  // namespace ca::context
