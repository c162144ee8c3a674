// The lint stage's entry points. Of the statement checks only the unused-input
// check of every function and method runs yet.
#include "lint/Lint.hpp"

#include "lint/ClassdefChecks.hpp"

#include <vector>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "analyses/flow/UseDefinitionMessages.hpp"
#include "core/Accessors.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;

void checkInputs(ca::stage::StageContext& context, TreeNode* function, ca::usedef::AnnotationQuery const& annotations) {
    TreeNode* inputs = ca::core::function::getInputs(function);
    TreeNode* name = ca::core::function::getName(function);
    // A function without inputs has nothing to report, and the name node is handed on to the
    // report as well, so both must exist.
    if (inputs->isNull() || name->isNull()) return;
    ca::usedef::reportUnusedVariables(context, inputs, name, ca::core::function::getArgumentsBlocks(function),
                                      annotations);
}

}  // namespace

void lintStatements(ca::stage::StageContext& context, TreeNode* root) {
    // Without the vcos analysis every query answers false. The lambda holds the context by
    // reference and must not outlive this call.
    ca::usedef::AnnotationQuery const annotations = [&context](TreeNode const* n, ca::core::VcosAnnotation a) {
        auto const& vcos = context.analyses.vcos;
        return vcos && vcos->hasAnnotation(n, a);
    };
    auto const& reachability = context.analyses.reachability;
    // Functions stand in the top-level list and in function and method bodies.
    std::vector<TreeNode*> lists{root};
    // Bodies wait on a stack, so a list is finished before the bodies found in it: for f and g
    // side by side, both are checked first, then g's body, then f's.
    while (!lists.empty()) {
        TreeNode* first = lists.back();
        lists.pop_back();
        for (TreeNode* x = first; !x->isNull(); x = x->next) {
            // An unreached function is skipped together with its body, but the walk goes on with
            // its next sibling. With no reachability analysis every statement counts as reached.
            if (reachability && reachability->isUnreached(x)) continue;
            if (x->is(TKIND::FUNCTION)) {
                checkInputs(context, x, annotations);
                lists.push_back(ca::core::function::getBody(x));
            } else if (x->is(TKIND::CLASSDEF)) {
                // A class pushes no list here, so its contents are left to these two calls.
                ca::lint::checkValueClassMethods(context, x);
                ca::lint::lintClassdef(context, x);
            }
        }
    }
}

void runParforAnalyses(ca::stage::StageContext&) {}
void lintUseSet(ca::stage::StageContext&) {}
void dumpParforLoop(VLPFOR const&, ca::core::WideStream&, ca::core::SymbolTable const&) {}
