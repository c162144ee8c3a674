#include "analyses/flow/ReachabilityAnalysis.hpp"

namespace ca::reachability {

ReachabilityAnalysisBeforeUseDef::ReachabilityAnalysisBeforeUseDef(ca::core::TreeNode*) {}
ReachabilityAnalysisAfterUseDef::ReachabilityAnalysisAfterUseDef(ca::core::TreeNode*) {}

}  // namespace ca::reachability
