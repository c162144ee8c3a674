// The context rules of one node, shared by the stack walk over a file and
// the walks that carry each set in the node it is meant for.
#pragma once

#include <cstdint>

#include "core/Accessors.hpp"
#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"

namespace ca::context::rules {

using ca::core::TKIND;
using ca::core::TreeNode;

constexpr std::uint32_t bit(ca::core::Context c) { return 1u << static_cast<std::uint32_t>(c); }
template <class... C>
constexpr std::uint32_t bits(C... c) {
    return (0u | ... | bit(c));
}

// A set given to a node the walk has not reached yet waits in the node's
// own field, marked by kWaiting; kTop marks a top-level statement, whose set
// does not pass on to the statement after it. The contexts take the low 23
// bits. Nodes are made with the empty set, so a node holds kWaiting only
// once a step has given it a set.
inline constexpr std::uint32_t kWaiting = 1u << 31;
inline constexpr std::uint32_t kTop = 1u << 30;
static_assert(ca::core::kContextCount <= 30);

inline bool isNumberLiteral(TreeNode const* n) {
    return ca::core::isOneOf(n, {TKIND::INT, TKIND::DOUBLE, TKIND::HEX, TKIND::BINARY});
}

// first : -k : last with a numeric literal k.
inline bool countsDownByLiteral(TreeNode const* range) {
    if (!range->is(TKIND::COLON) || !range->left->is(TKIND::COLON)) return false;
    TreeNode const* step = range->left->right;
    return step->is(TKIND::UMINUS) && isNumberLiteral(step->left);
}

// Header, body and arguments blocks get fresh sets, widened by the flags of
// the function's record.
template <class Give>
void giveFunction(TreeNode const* n, ca::core::SymbolTable const& symbols, Give& give) {
    using namespace ca::core;  // the context names
    std::uint32_t h = bit(CX_FHEAD);
    std::uint32_t b = bits(CX_EFF, CX_FBODY);
    std::uint32_t a = 0;
    TreeNode const* name = function::getName(n);
    if (name->value != 0 && name->value < symbols.getRecordCount()) {
        auto const flags = symbols.getRecord(name->value).idClassification;
        std::uint32_t common = 0;
        if (flags.test(IdClassification::IsChild)) common |= bits(CX_NESTED, CX_STATICWORKSPACE);
        if (flags.test(IdClassification::HasChild)) common |= bit(CX_STATICWORKSPACE);
        h |= common;
        b |= common;
        a |= common;
        if (flags.test(IdClassification::Spmdf)) b |= bit(CX_SPMDF);
    }
    give(name, h);
    give(function::getInputs(n), h);
    give(function::getOutputs(n), h);
    give(function::getBody(n), b);
    give(function::getArgumentsBlocks(n), a);
}

// The property nodes keep the empty set; their name, default value and
// validation get S. A damaged block may hold other nodes, which are passed
// over.
template <class Give>
void giveProperties(TreeNode const* n, std::uint32_t s, Give& give) {
    for (TreeNode const* p = n->right; !p->isNull(); p = p->next) {
        if (!p->is(TKIND::EQUALS)) continue;
        TreeNode const* target = p->left;
        if (target->is(TKIND::ID)) give(target, s);
        else if (target->is(TKIND::ATBASE)) give(target->left, s);
        else if (target->is(TKIND::PROPTYPEDECL)) give(target->left->left, s);
        give(p->right, s);
        if (target->is(TKIND::PROPTYPEDECL)) give(target, s);
    }
}

// Stores the set p of a node (a comment keeps the empty set) and gives each
// node the context walk enters from it its set, through give(node or link,
// set), which passes over the null node. Throws FatalInternalException for
// a FOR or PARFOR without its loop header.
template <class Give>
[[gnu::always_inline]] inline void apply(TreeNode* n, std::uint32_t p, ca::core::SymbolTable const& symbols,
                                         Give& give) {
    using namespace ca::core;  // the context names
    constexpr std::uint32_t kEff = bit(CX_EFF);
    constexpr std::uint32_t kCondScalar = bits(CX_COND, CX_SCALAR);
    constexpr std::uint32_t kEffCondScalar = bits(CX_EFF, CX_COND, CX_SCALAR);
    // Stored before the kinds are told apart; the few kinds that store
    // another set store it over this one.
    n->setContext(ContextSet(p));
    std::uint32_t const s = p & ~bit(CX_TOPSUB);
    switch (n->kind) {
    case TKIND::CELLMARK:
    case TKIND::COMMENT:
    case TKIND::BLKCOM:
    case TKIND::BLKEND:
        n->setContext(ContextSet());
        break;
    case TKIND::IF:
        give(n->left, s | kEff);
        break;
    case TKIND::IFHEAD:
    case TKIND::ELSEIF:
        give(n->left, (s & ~kEff) | kCondScalar);
        give(n->right, s | kEff);
        break;
    case TKIND::ELSE:
    case TKIND::CASE:
    case TKIND::OTHERWISE:
        if (n->is(TKIND::CASE)) give(n->left, s & ~kEff);
        give(n->right, s | kEff);
        break;
    case TKIND::WHILE:
        give(n->left, (s & ~kEff) | kCondScalar);
        give(n->right, s | bits(CX_EFF, CX_LOOP));
        break;
    case TKIND::FOR:
    case TKIND::PARFOR: {
        TreeNode const* header = n->left;
        if (!header->is(TKIND::ETC)) throw ca::utils::FatalInternalException();
        give(header->left, s & ~kEff);
        give(header->right, s & ~kEff);
        if (n->is(TKIND::FOR)) {
            give(n->right, s | bits(CX_EFF, CX_LOOP) | (countsDownByLiteral(header->right) ? bit(CX_DOWNLOOP) : 0));
        } else {
            give(header->next, s & ~kEff);
            give(n->right, s | bits(CX_EFF, CX_LOOP, CX_STATICWORKSPACE, CX_TRANSPARENCY, CX_PFOR));
        }
        break;
    }
    case TKIND::SWITCH:
        give(n->left, s & ~kEff);
        give(n->right, s | bits(CX_EFF, CX_SWITCH));
        break;
    case TKIND::TRY:
        give(n->left, s | bits(CX_EFF, CX_TRY));
        give(n->right, s | bits(CX_EFF, CX_CATCH));
        break;
    case TKIND::CATCH:
        give(n->left, s & ~kEff);
        give(n->right, s);
        break;
    case TKIND::SPMD:
        give(n->left->left, s & ~kEff);
        give(n->right, s | bits(CX_EFF, CX_SPMD, CX_STATICWORKSPACE, CX_TRANSPARENCY));
        break;
    case TKIND::FUNCTION:
        // Its own lists get fresh sets.
        n->setContext(ContextSet(p & ~bit(CX_SCRIPT)));
        giveFunction(n, symbols, give);
        break;
    case TKIND::ARGUMENTS:
        give(n->right, s | bits(CX_ARGUMENTS, CX_STATICWORKSPACE, CX_TRANSPARENCY));
        break;
    case TKIND::ARGUMENT:
        give(argument::getName(n), s);
        give(argument::getFieldName(n), s);
        give(argument::getStructName(n), s);
        give(argument::getDefaultValue(n), s);
        give(argument::getValidation(n), s);
        break;
    case TKIND::CLASSDEF:
        n->setContext(ContextSet(p & ~bit(CX_SCRIPT)));
        give(n->right, s & ~bit(CX_SCRIPT));
        break;
    case TKIND::PROPERTIES:
        giveProperties(n, s, give);
        break;
    case TKIND::METHODS:
        give(methodsBlock::getFirstMethod(n), s | bit(CX_METHOD));
        break;
    case TKIND::PROTO: {
        std::uint32_t const h = (s | bits(CX_PROTO, CX_FHEAD)) & ~bits(CX_EFF, CX_METHOD);
        give(prototype::getName(n), h);
        give(prototype::getInputs(n), h);
        give(prototype::getOutputs(n), h);
        break;
    }
    case TKIND::PROPTYPEDECL:
        // Each node of the size list and each validator gets S; giving the
        // first of each list reaches the others as its siblings.
        give(validation::getClass(n), s);
        give(validation::getSize(n), s);
        give(validation::getValidators(n), s);
        break;
    case TKIND::EQUALS:
        give(n->left, s & ~kEff);
        give(n->right, s & ~kEff);
        break;
    case TKIND::EXPR:
        give(n->left, s | kEff);
        break;
    case TKIND::PRINT:
        give(n->left, n->left->is(TKIND::EQ) ? s | kEff : s & ~kEff);
        break;
    case TKIND::GLOBAL:
    case TKIND::PERSISTENT:
    case TKIND::NOT:
    case TKIND::AT:
    case TKIND::UMINUS:
    case TKIND::UPLUS:
        give(n->left, s & ~kEff);
        break;
    case TKIND::COLON:
        give(n->left, n->left->is(TKIND::COLON) ? s & ~bits(CX_EFF, CX_SCALAR) : (s & ~kEff) | bit(CX_SCALAR));
        give(n->right, (s & ~kEff) | bit(CX_SCALAR));
        break;
    case TKIND::AND:
    case TKIND::OR:
        give(n->left, s & ~kEff);
        give(n->right, s & ~kEff);
        break;
    case TKIND::ANDAND:
    case TKIND::OROR:
        give(n->left, (s & ~kEff) | kCondScalar);
        give(n->right, (s & ~kEff) | kCondScalar);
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
        give(n->left, s & ~bits(CX_EFF, CX_COND));
        give(n->right, s & ~bits(CX_EFF, CX_COND));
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
        give(n->left, s & ~kEffCondScalar);
        give(n->right, s & ~kEffCondScalar);
        break;
    case TKIND::ATBASE:
    case TKIND::NAMEVALUE:
        give(n->left, s);
        give(n->right, s);
        break;
    case TKIND::DOTLP:
        give(n->left, s & ~kEff);
        give(n->right, s & ~kEffCondScalar);
        break;
    case TKIND::DOT:
        give(n->left, s & ~kEffCondScalar);
        give(n->right, s & ~kCondScalar);
        break;
    case TKIND::CELL:
    case TKIND::SUBSCR:
        give(n->left, s & ~kEffCondScalar);
        give(n->right, (s & ~kEffCondScalar) | bits(CX_SUBSCR, CX_TOPSUB));
        break;
    case TKIND::LB:
    case TKIND::LC:
    case TKIND::ROW:
        give(n->left, s & ~bits(CX_EFF, CX_SCALAR));
        break;
    case TKIND::TRANS:
    case TKIND::QUEST:
        give(n->left, s & ~kEffCondScalar);
        break;
    case TKIND::ANON:
        give(n->right, (s & ~kEff) | bit(CX_ANON));
        break;
    case TKIND::PARENS:
        give(n->left, s);
        break;
    default:
        break;
    }
}

// Gives a waiting set: the node takes it once a walk reaches it.
struct Waiting {
    [[gnu::always_inline]] void operator()(TreeNode const* n, std::uint32_t set) const {
        if (!n->isNull()) const_cast<TreeNode*>(n)->setContext(ca::core::ContextSet(set | kWaiting));
    }
    // A link is tested before it is turned into an address.
    [[gnu::always_inline]] void operator()(ca::core::NodeLink n, std::uint32_t set) const {
        if (!n.isNull()) n.get()->setContext(ca::core::ContextSet(set | kWaiting));
    }
};

// The step of a walk that carries the sets in the nodes, at a node it
// reaches before the nodes below it and before the node's later siblings:
// the node takes the set that waits in it, if one does, passes it on to its
// next sibling, and gives the nodes below it theirs.
[[gnu::always_inline]] inline void step(TreeNode* n, ca::core::SymbolTable const& symbols) {
    std::uint32_t const w = n->getContext().bits();
    if (!(w & kWaiting)) [[unlikely]]
        return;
    Waiting give;
    std::uint32_t const p = w & ~(kWaiting | kTop);
    if (!(w & kTop)) give(n->next, p);
    apply(n, p, symbols, give);
}

// Whether apply at a node with neither child only stores the set it is
// given: true for every kind but those that store another set or read
// further than the two children.
constexpr bool onlyStoresAtLeaf(TKIND kind) {
    switch (kind) {
    case TKIND::CELLMARK:
    case TKIND::COMMENT:
    case TKIND::BLKCOM:
    case TKIND::BLKEND:
    case TKIND::FOR:
    case TKIND::PARFOR:
    case TKIND::SPMD:
    case TKIND::FUNCTION:
    case TKIND::ARGUMENT:
    case TKIND::CLASSDEF:
    case TKIND::PROPERTIES:
    case TKIND::METHODS:
    case TKIND::PROTO:
    case TKIND::PROPTYPEDECL:
        return false;
    default:
        return true;
    }
}

// step at a node with neither child of a kind onlyStoresAtLeaf holds, its
// next link read already.
[[gnu::always_inline]] inline void stepLeaf(TreeNode* n, ca::core::NodeLink next) {
    std::uint32_t const w = n->getContext().bits();
    if (!(w & kWaiting)) [[unlikely]]
        return;
    std::uint32_t const p = w & ~(kWaiting | kTop);
    if (!(w & kTop) && !next.isNull()) next.get()->setContext(ca::core::ContextSet(p | kWaiting));
    n->setContext(ca::core::ContextSet(p));
}

// The step at node and at every node below it (not its siblings), each
// before the nodes below it and its later siblings.
void stepSubtree(TreeNode* node, ca::core::SymbolTable const& symbols);

// Makes a top-level statement wait for the walk with the script's set.
inline void startStatement(TreeNode* statement) {
    statement->setContext(ca::core::ContextSet(bit(ca::core::CX_SCRIPT) | kWaiting | kTop));
}

}  // namespace ca::context::rules
