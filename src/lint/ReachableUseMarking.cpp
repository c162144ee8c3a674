// The marking pass of the use-definition stage: UP and FULL on the
// identifiers of reachable code, from their symbols and their use.
#include <boost/container/small_vector.hpp>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "core/NodeEnums.hpp"
#include "lint/Lint.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "stage/StageContext.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
namespace idUse = ca::core::idUse;
namespace useFlag = ca::core::useFlag;

// Which children the walk enters below a node of this kind.
enum class Descent { Both, RightOnly, None, Methods, Identifier };

constexpr Descent descentByKind(TKIND kind) {
    switch (kind) {
        case TKIND::ID:
            return Descent::Identifier;
        case TKIND::ANON:
            return Descent::RightOnly;
        case TKIND::METHODS:
            return Descent::Methods;
        case TKIND::IF:
        case TKIND::ELSE:
        case TKIND::ELSEIF:
        case TKIND::SWITCH:
        case TKIND::WHILE:
        case TKIND::BREAK:
        case TKIND::RETURN:
        case TKIND::GLOBAL:
        case TKIND::PERSISTENT:
        case TKIND::TRY:
        case TKIND::CATCH:
        case TKIND::CONTINUE:
        case TKIND::FUNCTION:
        case TKIND::FOR:
        case TKIND::PARFOR:
        case TKIND::LP:
        case TKIND::LB:
        case TKIND::LC:
        case TKIND::AT:
        case TKIND::DOTLP:
        case TKIND::CASE:
        case TKIND::OTHERWISE:
        case TKIND::TRANS:
        case TKIND::DOTTRANS:
        case TKIND::NOT:
        case TKIND::INT:
        case TKIND::DOUBLE:
        case TKIND::CHARVECTOR:
        case TKIND::BANG:
        case TKIND::EQUALS:
        case TKIND::CLASSDEF:
        case TKIND::QUEST:
        case TKIND::CELL:
        case TKIND::SUBSCR:
        case TKIND::CALL:
        case TKIND::EXPR:
        case TKIND::PRINT:
        case TKIND::ANONID:
        case TKIND::DCALL:
        case TKIND::UMINUS:
        case TKIND::UPLUS:
        case TKIND::ATBASE:
        case TKIND::ROW:
        case TKIND::ETC:
        case TKIND::PARENS:
        case TKIND::IFHEAD:
        case TKIND::SPMD:
        case TKIND::HEX:
        case TKIND::BINARY:
            return Descent::Both;
        default:
            // The binary operators PLUS ... NE, COLON and DOT among them.
            if (kind >= TKIND::PLUS && kind <= TKIND::NE) return Descent::Both;
            return Descent::None;
    }
}

// One entry per kind, so the walk decides with one load.
struct DescentTable {
    Descent byKind[ca::core::kKindCount];
    constexpr DescentTable() : byKind() {
        for (unsigned k = 0; k < ca::core::kKindCount; ++k) byKind[k] = descentByKind(static_cast<TKIND>(k));
    }
};
constexpr DescentTable kDescent;

Descent descentOf(TKIND kind) {
    auto const k = static_cast<unsigned>(kind);
    return k < ca::core::kKindCount ? kDescent.byKind[k] : Descent::None;
}

bool isWholeValueUse(idUse::IdUse use) {
    switch (use) {
        case idUse::InVar:
        case idUse::Global:
        case idUse::Pers:
        case idUse::VarAsg:
        case idUse::VarFor:
        case idUse::VarDefInFcn:
        case idUse::CatchDef:
            return true;
        default:
            return false;
    }
}

}  // namespace

void markReachableStatements(ca::stage::StageContext& context, TreeNode* node, TreeNode* stop) {
    markReachableStatements(context, context.analyses.reachability.get(), node, stop);
}

void markReachableStatements(ca::stage::StageContext& context,
                             ca::reachability::ReachabilityAnalysis const* reachability, TreeNode* node,
                             TreeNode* stop) {
    ca::core::SymbolTable const& symbols = context.symbols;
    struct Pending {
        TreeNode* node;
        TreeNode* stop;
    };
    boost::container::small_vector<Pending, 64> lists{{node, stop}};
    auto push = [&lists](Pending p) {
        if (p.node->isNull()) return;
        // Taken only after the rest of the current list: time to arrive.
        ca::core::walk::prefetchNode(p.node);
        lists.push_back(p);
    };
    while (!lists.empty()) {
        auto const [first, end] = lists.back();
        lists.pop_back();
        // The flags do not depend on the order of the walk: the lists below a
        // node wait on the stack.
        for (TreeNode* x = first; !x->isNull() && x != end; x = x->next) {
            ca::core::walk::prefetchNode(x->next);
            if (reachability && reachability->isUnreached(x)) continue;
            switch (descentOf(x->getKind())) {
                case Descent::Identifier: {
                    std::uint32_t const k = x->getValue();
                    if (k < symbols.getRecordCount()) {
                        auto const& c = symbols.getRecord(k).idClassification;
                        if (c.test(ca::core::IdClassification::CHUsed) || c.test(ca::core::IdClassification::CHSet))
                            x->addUseFlags(useFlag::UP);
                    }
                    if (isWholeValueUse(x->getIdUse())) x->addUseFlags(useFlag::FULL);
                    break;
                }
                case Descent::Both:
                    push({x->left, ca::core::nullNode()});
                    push({x->right, ca::core::nullNode()});
                    break;
                case Descent::RightOnly:
                    push({x->right, ca::core::nullNode()});
                    break;
                case Descent::Methods:
                    for (TreeNode* m = x->right; !m->isNull(); m = m->next) {
                        if (m->is(TKIND::FUNCTION)) {
                            push({m->left, ca::core::nullNode()});
                            push({m->right, ca::core::nullNode()});
                        } else if (m->is(TKIND::PROTO)) {
                            push({m->left, ca::core::nullNode()});
                        }
                    }
                    break;
                case Descent::None:
                    break;
            }
        }
    }
}
