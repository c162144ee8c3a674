// Filling the code lookup: the pre-order walk of the tree, the pass over the
// symbol records, and the trace of each node on channel 8.
#include "rulesystem/CodeLookupImpl.hpp"

#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "core/Loggers.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Text.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

constexpr std::uint32_t kLookupTraceChannel = 8;

bool isAbsent(const TreeNode* n) { return n == nullptr || n->isNull(); }

// One trace line per call; with the channel off it costs one bit test.
void traceNode(foundation::log::basic_diagnostic_logger& logger, const TreeNode* node) {
    if (!logger.isEnabled(kLookupTraceChannel)) return;
    std::string const line = "tree node: num=" + std::to_string(node->getSerial()) +
                       " pos=" + std::to_string(node->getPos()) + " kind='" +
                       ca::text::toUtf8(ca::core::nodeKindDisplayText(node->getKind())) + "' text='" +
                       ca::text::toUtf8(node->getText().view()) + "'";
    logger.write(kLookupTraceChannel, line);
}

}  // namespace

CodeLookupImpl::CodeLookupImpl(const TreeNode* root, const ca::core::SymbolTable* symbols,
                               std::shared_ptr<ca::context::ContextAnalysis> contexts,
                               std::shared_ptr<ca::vcos::VcosAnalysis> vcos, ca::core::ParamNameList params,
                               const ca::vcos::VcosAnalyzer* analyzer)
    : root_(root),
      symbols_(symbols),
      params_(std::move(params)),
      contexts_(std::move(contexts)),
      vcos_(std::move(vcos)),
      analyzer_(analyzer) {
    indexTree();
    indexSymbols();
}

// Pre-order: a node, its whole left subtree, its whole right subtree, then
// its next sibling. The pending links wait on a heap stack, so the depth of
// the tree never reaches the thread's stack.
void CodeLookupImpl::indexTree() {
    if (isAbsent(root_)) return;
    auto& logger = ca::globals::rulesystemLogger();
    std::vector<const TreeNode*> pending{root_};
    while (!pending.empty()) {
        const TreeNode* node = pending.back();
        pending.pop_back();
        traceNode(logger, node);
        switch (node->getKind()) {
        case TKIND::CALL:
        case TKIND::DCALL: {
            auto const key = ca::core::call::getFunction(node)->getIdKey();
            if (key != ca::core::IdKey::NO_MATCH) {
                calls_.append(key, node);
                traceNode(logger, node);
            }
            break;
        }
        case TKIND::CLASSDEF:
            classdefs_.append(node);
            traceNode(logger, node);
            break;
        case TKIND::DOT:
            if (ca::core::isOutermostDot(node)) {
                auto const key = ca::core::dot::getField(node)->getIdKey();
                if (key != ca::core::IdKey::NO_MATCH) {
                    fields_.append(key, node);
                    traceNode(logger, node);
                }
            }
            break;
        case TKIND::FUNCTION:
        case TKIND::PROTO:
            functions_.append(node);
            traceNode(logger, node);
            break;
        default:
            break;
        }
        if (!isAbsent(node->getNext())) pending.push_back(node->getNext());
        if (!isAbsent(node->getRight())) pending.push_back(node->getRight());
        if (!isAbsent(node->getLeft())) pending.push_back(node->getLeft());
    }
}

// For each record, in index order, the first ID node of its occurrences.
void CodeLookupImpl::indexSymbols() {
    if (symbols_ == nullptr) return;
    auto& logger = ca::globals::rulesystemLogger();
    for (auto const& record : symbols_->getRecords()) {
        for (const TreeNode* n = record.head; !isAbsent(n); n = n->getNextOccurrence()) {
            if (n->getKind() == TKIND::ID) {
                identifiers_.append(n);
                traceNode(logger, n);
                break;
            }
        }
    }
}

}  // namespace ca::rulesystem
