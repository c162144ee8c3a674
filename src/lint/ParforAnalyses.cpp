// The parfor analysis objects; their analyses are not built yet.
#include "analyses/flow/ContextAnalysis.hpp"
#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "core/Accessors.hpp"
#include "lint/Lint.hpp"

VLPFOR::VLPFOR(ca::core::TreeNode const* loop, ca::messaging::MSG_OUT* out, MessageDictionary const* dictionary,
               std::shared_ptr<ca::context::ContextAnalysis> context,
               std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachability)
    : loop_(loop),
      start_(loop->getPos()),
      end_(loop->getValue()),
      context_(std::move(context)),
      reachability_(std::move(reachability)),
      out_(out),
      dictionary_(dictionary) {
    ParforFlags index;
    index.set(static_cast<std::size_t>(ParforFlag::INDEX));
    addOccurrence(ca::core::loop::getVariable(loop), index);
}

void VLPFOR::addOccurrence(ca::core::TreeNode const* id, ParforFlags flags) {
    for (auto& variable : variables_) {
        if (variable.front().node->getValue() != id->getValue()) continue;
        for (auto const& o : variable)
            if (o.node == id) return;
        variable.push_back({id, flags});
        return;
    }
    variables_.push_back({{id, flags}});
}

void runParforAnalyses(ca::stage::StageContext&) {}
void dumpParforLoop(VLPFOR const&, ca::core::WideStream&, ca::core::SymbolTable const&) {}
