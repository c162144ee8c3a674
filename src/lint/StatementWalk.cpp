// The statement walk of the lint stage: every reached statement to its
// rules, with the expression-statement and assignment rules that live in it.
#include <vector>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "analyses/flow/UseDefinitionMessages.hpp"
#include "core/Accessors.hpp"
#include "core/Prefetch.hpp"
#include "lint/CallChecks.hpp"
#include "lint/ClassdefChecks.hpp"
#include "lint/ExpressionWalk.hpp"
#include "lint/Lint.hpp"
#include "lint/LoopChecks.hpp"
#include "lint/MissingCommas.hpp"
#include "lint/SpmdChecks.hpp"
#include "lint/StatementChecks.hpp"
#include "lint/StatementRules.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::lint::lintExpression;

void checkInputs(ca::stage::StageContext& context, TreeNode* function) {
    TreeNode* inputs = ca::core::function::getInputs(function);
    TreeNode* name = ca::core::function::getName(function);
    if (inputs->isNull() || name->isNull()) return;
    ca::usedef::AnnotationQuery const annotations = [&context](TreeNode const* n, ca::core::VcosAnnotation a) {
        auto const& vcos = context.analyses.vcos;
        return vcos && vcos->hasAnnotation(n, a);
    };
    ca::usedef::reportUnusedVariables(context, inputs, name, ca::core::function::getArgumentsBlocks(function),
                                      annotations);
}

// The walk keeps its pending work on an explicit stack: statement lists
// still to walk and the checks that run once a block's body is walked.
class StatementWalk {
public:
    explicit StatementWalk(ca::stage::StageContext& context) : context_(context) {}

    void run(TreeNode* first, TreeNode* stop) {
        work_.push_back({Step::List, first, stop});
        while (!work_.empty()) {
            // Field by field: the entry was often pushed just now, and a wide
            // load across its separate stores would wait for them.
            Work const& top = work_.back();
            Work const w{top.step, top.node, top.stop};
            work_.pop_back();
            switch (w.step) {
                case Step::List:
                    list(w.node, w.stop);
                    break;
                case Step::Switch:
                    ca::lint::lintSwitchCases(context_, w.node);
                    break;
                case Step::Loop:
                    ca::lint::lintForLoop(context_, w.node);
                    break;
                case Step::Spmd:
                    ca::lint::lintSpmd(context_, w.node);
                    break;
            }
        }
    }

private:
    enum class Step { List, Switch, Loop, Spmd };
    struct Work {
        Step step;
        TreeNode* node;
        TreeNode* stop;  // the list ends here (the null node: at its end)
    };

    // The reached statements of a list from first up to stop, in order. A
    // statement that pushes work leaves the rest of its list waiting below
    // it; the others are followed by their siblings at once.
    void list(TreeNode* first, TreeNode* stop) {
        auto const* reachability = context_.analyses.reachability.get();
        for (TreeNode* s = first; !s->isNull() && s != stop; s = s->next) {
            stream_.visit(s);
            if (reachability && reachability->isUnreached(s)) continue;
            if (!pushesNoWork(s)) {
                work_.push_back({Step::List, s->next, stop});
                statement(s);
                return;
            }
            statement(s);
        }
    }
    static bool pushesNoWork(TreeNode const* s) {
        switch (s->kind) {
            case TKIND::EXPR:
            case TKIND::PRINT:
            case TKIND::DCALL:
            case TKIND::BREAK:
            case TKIND::RETURN:
            case TKIND::CONTINUE:
            case TKIND::BANG:
            case TKIND::PROTO:
                return true;
            default:
                return false;
        }
    }

    // Pushed work runs last in, first out: a block pushes its check after
    // the body first, its parts in reverse order after.
    void walk(TreeNode* first) {
        if (!first->isNull()) work_.push_back({Step::List, first, nullptr});
    }
    void after(Step step, TreeNode* s) { work_.push_back({step, s, nullptr}); }

    void statement(TreeNode* s) {
        switch (s->kind) {
            case TKIND::IF:
                walk(ca::core::ifStatement::getFirstClause(s));
                break;
            case TKIND::IFHEAD:
            case TKIND::ELSEIF: {
                TreeNode* condition = ca::core::conditional::getCondition(s);
                while (condition->is(TKIND::PARENS)) condition = ca::core::parens::getExpression(condition);
                lintExpression(context_, condition);
                walk(s->right);
                break;
            }
            case TKIND::ELSE:
            case TKIND::OTHERWISE:
                walk(ca::core::statement::getBody(s));
                break;
            case TKIND::SWITCH:
                lintExpression(context_, s->left);
                after(Step::Switch, s);
                walk(s->right);
                break;
            case TKIND::CASE:
            case TKIND::WHILE:
                lintExpression(context_, s->left);
                walk(s->right);
                break;
            case TKIND::FOR:
            case TKIND::PARFOR:
                lintExpression(context_, ca::core::loop::getRange(s));
                after(Step::Loop, s);
                walk(s->right);
                break;
            case TKIND::SPMD:
                lintExpression(context_, s->left);
                after(Step::Spmd, s);
                walk(s->right);
                break;
            case TKIND::TRY:
                walk(s->right);
                walk(s->left);
                break;
            case TKIND::CATCH:
                lintExpression(context_, s->left);
                walk(s->right);
                break;
            case TKIND::FUNCTION: {
                TreeNode* outputs = ca::core::function::getOutputs(s);
                if (!outputs->isNull()) ca::lint::reportMissingCommas(context_, outputs);
                checkInputs(context_, s);
                walk(ca::core::function::getBody(s));
                break;
            }
            case TKIND::CLASSDEF:
                ca::lint::checkValueClassMethods(context_, s);
                ca::lint::lintClassdef(context_, s);
                break;
            case TKIND::GLOBAL:
            case TKIND::PERSISTENT:
                ca::lint::lintCommandSyntax(context_, s);
                walk(s->right);
                walk(s->left);
                break;
            case TKIND::DCALL:
                ca::lint::lintfun(context_, s);
                lintExpression(context_, s->left);
                lintExpression(context_, s->right);
                break;
            case TKIND::EXPR:
            case TKIND::PRINT:
                ca::lint::lintExpressionStatement(context_, s);
                break;
            case TKIND::BREAK:
            case TKIND::RETURN:
            case TKIND::CONTINUE:
            case TKIND::BANG:
            case TKIND::PROTO:
                break;
            case TKIND::LP:
            case TKIND::CALL:
            case TKIND::PROPERTIES:
            case TKIND::METHODS:
            case TKIND::EVENTS:
            case TKIND::ENUMERATION:
                throw ca::utils::FatalInternalException();
            default:
                walk(s->right);
                walk(s->left);
                break;
        }
    }

    ca::stage::StageContext& context_;
    std::vector<Work> work_;
    // The nodes of a statement lie just before it, and the walk meets them
    // long after they were made: the stream asks for the lines ahead, eight
    // for each statement, which spans several nodes.
    ca::core::StreamAhead<8> stream_;
};

}  // namespace

void lintStatements(ca::stage::StageContext& context, TreeNode* first) {
    StatementWalk(context).run(first, ca::core::nullNode());
}

void lintStatement(ca::stage::StageContext& context, TreeNode* statement) {
    StatementWalk(context).run(statement, statement->next);
}

void lintStatementRun(ca::stage::StageContext& context, TreeNode* first, TreeNode* stop) {
    StatementWalk(context).run(first, stop);
}
