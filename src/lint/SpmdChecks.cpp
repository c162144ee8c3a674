// The spmd checks: the number of worker arguments, and what an spmd body may
// not contain, found by a second walk over the body on an explicit stack.
#include "lint/SpmdChecks.hpp"

#include <vector>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "core/Accessors.hpp"
#include "core/LiteralTests.hpp"
#include "core/TreeUtils.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::IdClassification;
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::makeBuiltinMessageItem;
using ca::messaging::makeBuiltinMessageItemWithArgument;
namespace idUse = ca::core::idUse;

class SpmdWalk {
public:
    explicit SpmdWalk(ca::stage::StageContext& context) : context_(context) {}

    void run(TreeNode const* body) {
        statements(body);
        while (!work_.empty()) {
            Work const w = work_.back();
            work_.pop_back();
            switch (w.step) {
                case Step::Statements:
                    walkList(w.node);
                    break;
                case Step::Expression:
                    expressionNode(w.node);
                    break;
                case Step::Nested:
                    report(ca::ids::msg::SPNST(), w.node);
                    break;
            }
        }
    }

private:
    enum class Step { Statements, Expression, Nested };
    struct Work {
        Step step;
        TreeNode const* node;
    };

    void statements(TreeNode const* first) {
        if (!first->isNull()) work_.push_back({Step::Statements, first});
    }
    void expression(TreeNode const* first) {
        if (!first->isNull()) work_.push_back({Step::Expression, first});
    }

    void report(ca::astapi::StringId const& id, TreeNode const* at) {
        context_.out.addItem(makeBuiltinMessageItem(context_.dictionary, id), at);
    }
    void reportWithText(ca::astapi::StringId const& id, TreeNode const* at) {
        context_.out.addItem(makeBuiltinMessageItemWithArgument(context_.dictionary, id, ca::core::getNodeText(at)),
                             at);
    }

    // One statement list; the pending work of a statement runs in its order:
    // the parts are pushed last first.
    void walkList(TreeNode const* first) {
        std::vector<Work> list;
        for (TreeNode const* t = first; !t->isNull(); t = t->next) {
            if (auto const& r = context_.analyses.reachability; r && r->isUnreached(t)) break;
            if (!statement(t, list)) break;
        }
        for (auto it = list.rbegin(); it != list.rend(); ++it) work_.push_back(*it);
    }

    // False when the rest of the list is not examined.
    bool statement(TreeNode const* t, std::vector<Work>& list) {
        auto check = [&list](TreeNode const* e) {
            if (!e->isNull()) list.push_back({Step::Expression, e});
        };
        auto walk = [&list](TreeNode const* b) {
            if (!b->isNull()) list.push_back({Step::Statements, b});
        };
        switch (t->kind) {
            case TKIND::IF:
                walk(ca::core::ifStatement::getFirstClause(t));
                break;
            case TKIND::ELSE:
            case TKIND::OTHERWISE:
                walk(ca::core::statement::getBody(t));
                break;
            case TKIND::ELSEIF:
            case TKIND::IFHEAD:
                check(ca::core::conditional::getCondition(t));
                walk(t->right);
                break;
            case TKIND::SWITCH:
            case TKIND::CASE:
                check(t->left);
                walk(t->right);
                break;
            case TKIND::WHILE:
                check(ca::core::loop::getControl(t));
                walk(t->right);
                break;
            case TKIND::FOR:
                check(ca::core::loop::getRange(t));
                walk(t->right);
                break;
            case TKIND::PARFOR:
                check(ca::core::loop::getRange(t));
                walk(t->right);
                list.push_back({Step::Nested, t});
                break;
            case TKIND::SPMD:
                check(t->left);
                walk(t->right);
                list.push_back({Step::Nested, t});
                break;
            case TKIND::TRY:
                walk(t->left);
                walk(t->right);
                break;
            case TKIND::CATCH:
                check(t->left);
                walk(t->right);
                break;
            case TKIND::EXPR:
            case TKIND::PRINT:
                check(t->left);
                break;
            case TKIND::DCALL:
                call(t);
                break;
            case TKIND::BREAK:
            case TKIND::CONTINUE: {
                TreeNode const* loop = t->getEnclosingLoop();
                if (loop->isNull() || !loop->getContext().test(ca::core::CX_SPMD)) report(ca::ids::msg::SPBRK(), t);
                return false;
            }
            case TKIND::RETURN:
            case TKIND::GLOBAL:
            case TKIND::PERSISTENT:
            case TKIND::FUNCTION:
            case TKIND::CLASSDEF:
            case TKIND::PROPERTIES:
            case TKIND::METHODS:
            case TKIND::EVENTS:
            case TKIND::ENUMERATION:
            case TKIND::PROTO:
                reportWithText(ca::ids::msg::SPRET(), t);
                break;
            case TKIND::LP:
            case TKIND::CALL:
                throw ca::utils::FatalInternalException();
            default:
                break;
        }
        return true;
    }

    void expressionNode(TreeNode const* first) {
        for (TreeNode const* n = first; !n->isNull(); n = n->next) {
            if (n->is(TKIND::CALL)) {
                call(n);
            } else if (n->is(TKIND::ID) && n->value < context_.symbols.getRecordCount()) {
                auto const& k = context_.symbols.getRecord(n->value).idClassification;
                if (k.test(IdClassification::GLO) || k.test(IdClassification::PER)) globalUse(n);
            }
            expression(n->right);
            expression(n->left);
        }
    }

    void globalUse(TreeNode const* n) {
        switch (n->idUse) {
            case idUse::Global:
            case idUse::Pers:
            case idUse::VarAsg:
            case idUse::VarFor:
            case idUse::VarAsgCell:
            case idUse::VarAsgIx:
            case idUse::VarAsgIxCol:
            case idUse::VarAsgDot:
            case idUse::VarDefInFcn:
            case idUse::CatchDef:
            case idUse::VarAsgIdxDot:
                reportWithText(ca::ids::msg::SPGP(), n);
                break;
            case idUse::VarIxCol:
            case idUse::VarDot:
            case idUse::VarUse:
            case idUse::VarUseIx:
            case idUse::VarUseCell:
            case idUse::VarSave:
                reportWithText(ca::ids::msg::SPGV(), n);
                break;
            default:
                break;
        }
    }

    void call(TreeNode const* k) {
        if (!k->is(TKIND::CALL) && !k->is(TKIND::DCALL)) throw ca::utils::FatalInternalException();
        TreeNode const* f = ca::core::call::getFunction(k);
        TreeNode const* a = ca::core::call::getArguments(k);
        if (f->value < context_.symbols.getRecordCount() &&
            context_.symbols.getRecord(f->value).clue == ca::core::clue::Fd) {
            if (context_.symbols.getRecord(f->value).idClassification.test(IdClassification::IsChild))
                reportWithText(ca::ids::msg::SPNF(), f);
            return;
        }
        switch (f->idKey) {
            case IdKey::K_evalin:
            case IdKey::K_assignin:
                if (a->isNull()) return;
                if (ca::core::isQuotedTextOfForm(a, u"base")) report(ca::ids::msg::SPEVB(), f);
                else if (ca::core::isQuotedTextOfForm(a, u"caller")) report(ca::ids::msg::SPEVC(), f);
                return;
            case IdKey::K_save:
                for (TreeNode const* x = a; !x->isNull(); x = x->next)
                    if (ca::core::isQuotedTextOfForm(x, u"-fromstruct")) return;
                report(ca::ids::msg::SPSV(), f);
                return;
            default:
                return;
        }
    }

    ca::stage::StageContext& context_;
    std::vector<Work> work_;
};

}  // namespace

void lintSpmd(ca::stage::StageContext& context, TreeNode* spmd) {
    TreeNode const* a = ca::core::spmd::getArguments(spmd);
    if (!a->isNull() && ca::core::countSiblings(a) >= 3) context.out.addItem(
        makeBuiltinMessageItem(context.dictionary, ca::ids::msg::SPDEC3()), spmd);
    TreeNode const* body = ca::core::statement::getBody(spmd);
    if (!body->isNull()) SpmdWalk(context).run(body);
}

}  // namespace ca::lint
