// Unused inputs, preallocations never used, and the names a test harness
// reserves.
#include "analyses/flow/UseDefinitionMessages.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "core/Accessors.hpp"
#include "core/LiteralTests.hpp"
#include "core/ParamNameList.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"

namespace ca::usedef {

using ca::core::IdClassification;
using ca::core::IdKey;
using ca::core::isNull;
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::core::VcosClassification;
namespace idUse = ca::core::idUse;
namespace useFlag = ca::core::useFlag;

namespace {

void report(ca::stage::StageContext& context, ca::astapi::StringId const& id, TreeNode const* at) {
    auto item = ca::messaging::makeBuiltinMessageItem(context.dictionary, id);
    if (item) context.out.addItem(std::move(item), at);
}

// The index is tested before the record is read, so a value beyond the symbol table answers false
// instead of reading past it.
bool hasClassification(ca::core::SymbolTable const& symbols, std::uint32_t k, IdClassification c) {
    return k < symbols.getRecordCount() && symbols.getRecord(k).idClassification.test(c);
}

bool hasVcos(ca::core::SymbolTable const& symbols, std::uint32_t k, VcosClassification c) {
    return k < symbols.getRecordCount() && symbols.hasVcosClassification(k, c);
}

}  // namespace

// Walks the input list once and gives each input at most one message: the tests run from the most
// specific case to the plain INUSD, and the first that applies ends that input. It reads the USE1
// marks, so the links of the function must be complete before the call.
void reportUnusedVariables(ca::stage::StageContext& context, TreeNode* firstInput, TreeNode* name,
                           TreeNode* argumentsBlock, AnnotationQuery const& hasAnnotation) {
    ca::core::SymbolTable const& symbols = context.symbols;
    std::uint32_t const fn = name->getValue();
    bool const isCtor = hasVcos(symbols, fn, VcosClassification::Ctor);
    // With an empty query every annotation counts as absent: a constructor's object is then not
    // passed over, and a static method can get MANU.
    auto annotated = [&](TreeNode const* n, ca::core::VcosAnnotation a) { return hasAnnotation && hasAnnotation(n, a); };
    for (TreeNode* p = firstInput; !isNull(p); p = p->next) {
        if (p->is(TKIND::IGNORED)) continue;
        // An ATBASE node wraps the identifier in its left child. The tests below read the
        // identifier q, while the position in the list is judged by the wrapper p.
        TreeNode* q = p->is(TKIND::ATBASE) ? p->left : p;
        std::uint32_t const k = q->getValue();
        if (q->getUseFlags() & useFlag::USE1) continue;
        if (hasClassification(symbols, k, IdClassification::CHUsed)) continue;
        if (isCtor && annotated(q, ca::core::VA_OBJ)) continue;
        // Tested ahead of the method rule, so a method whose only input is an unused varargin gets
        // VANUS, not MANU.
        if (q->getIdKey() == IdKey::K_varargin) {
            report(context, ca::ids::msg::VANUS(), q);
            continue;
        }
        if (context.switches.testHarness &&
            (q->getIdKey() == IdKey::K_test || q->getIdKey() == IdKey::K_testparams ||
             (q->getIdKey() == IdKey::K_point && fn == 1)))
            continue;
        // MANU needs the input to be the whole list. With two unused inputs (obj, x), obj has a
        // next node and x is not the first, so both go on to the messages below.
        if (hasVcos(symbols, fn, VcosClassification::Method) && p == firstInput && isNull(p->next) &&
            name->getIdKey() != IdKey::K_delete && !annotated(name, ca::core::VA_Static) && !isCtor) {
            report(context, ca::ids::msg::MANU(), q);
            continue;
        }
        // With an ARGUMENTS block the message moves to the occurrence inside the block's
        // signature, found along the occurrence chain, as INUSA. Without such an occurrence it
        // stays on the input as INUSD. Neither offers the replacement by ~.
        if (!isNull(argumentsBlock)) {
            TreeNode const* declared = q;
            while (!isNull(declared) && declared->getIdUse() != idUse::ArgumentSignature)
                declared = declared->getNextOccurrence();
            report(context, isNull(declared) ? ca::ids::msg::INUSD() : ca::ids::msg::INUSA(),
                   isNull(declared) ? q : declared);
            continue;
        }
        report(context, ca::ids::msg::INUSD(), q);
        auto fix = ca::messaging::makeBuiltinFixItem(context.dictionary, ca::ids::fix::TWIDf());
        if (fix) {
            context.out.addItem(std::move(fix));
            context.out.replaceToken(q, u"~");
        }
    }
}

namespace {

bool isUnusedPreallocation(ca::stage::StageContext const& context, TreeNode const* x) {
    // The tests on the node itself first: most identifiers are not targets.
    if ((x->getUseFlags() & useFlag::USE1) || !ca::utils::hasPreallocationShape(x)) return false;
    ca::core::SymbolTable const& symbols = context.symbols;
    std::uint32_t const s = x->getValue();
    // Index 0 stands for no symbol, so it is refused along with values beyond the table.
    if (s == 0 || s >= symbols.getRecordCount()) return false;
    auto const& k = symbols.getRecord(s).idClassification;
    if (k.test(IdClassification::Redef) || k.test(IdClassification::CHSet) || k.test(IdClassification::CHUsed))
        return false;
    if (context.params.contains(symbols.getName(s))) return false;
    if (ca::utils::isUsedLater(x)) return false;
    // A target with a sibling after it in its list is not reported.
    if (x->is(TKIND::ID) && x->getIdUse() == idUse::VarAsg && !isNull(x->next)) return false;
    // The variable has to occur again later: a preallocation followed by no further occurrence
    // gets no PREALL.
    return ca::core::isNextOccurrenceLater(x);
}

}  // namespace

void reportPreallocation(ca::stage::StageContext& context, TreeNode* root) {
    // The use-definition stage collected every node of the shape; without one
    // still unused the walk below cannot report anything.
    std::vector<TreeNode*> const& candidates = context.work.preallocationCandidates;
    // An empty candidate list also returns here, since none_of is true for it.
    if (std::none_of(candidates.begin(), candidates.end(),
                     [](TreeNode const* x) { return !(x->getUseFlags() & useFlag::USE1); }))
        return;
    ca::reachability::ReachabilityAnalysis const* reachability = context.analyses.reachability.get();
    // A stack of list heads replaces recursion, so deep nesting costs no call depth. Children wait
    // until the current list is finished: for siblings A and B of the default kind, B's left and
    // right lists are taken before A's.
    boost::container::small_vector<TreeNode*, 64> lists{root};
    auto push = [&lists](TreeNode* n) {
        if (!isNull(n)) lists.push_back(n);
    };
    while (!lists.empty()) {
        TreeNode* first = lists.back();
        lists.pop_back();
        for (TreeNode* x = first; !isNull(x); x = x->next) {
            ca::core::walk::prefetchNode(x->next);
            // Passes over the node with everything below it; its siblings are still visited.
            if (reachability && reachability->isUnreached(x)) continue;
            switch (x->getKind()) {
                case TKIND::WHILE:
                    push(x->left);
                    push(x->right);
                    break;
                // Pushed last, the inputs are walked before the body.
                case TKIND::FUNCTION:
                    push(ca::core::function::getBody(x));
                    push(ca::core::function::getInputs(x));
                    break;
                // Only METHODS blocks are entered; the class's other blocks are not searched.
                case TKIND::CLASSDEF:
                    for (TreeNode* b = ca::core::classdef::getBody(x); !isNull(b); b = b->next)
                        if (b->is(TKIND::METHODS)) push(ca::core::methodsBlock::getFirstMethod(b));
                    break;
                case TKIND::CELLMARK:
                case TKIND::COMMENT:
                case TKIND::BLKCOM:
                    break;
                case TKIND::JOIN:
                    throw ca::utils::FatalInternalException();
                case TKIND::ID:
                    if (isUnusedPreallocation(context, x)) report(context, ca::ids::msg::PREALL(), x);
                    break;
                case TKIND::CHARVECTOR:
                case TKIND::STRING:
                    // A nonzero value means the text names a variable and is tested like an
                    // identifier. With 0 it is an ordinary literal and is walked like any other
                    // node.
                    if (x->getValue() != 0) {
                        if (isUnusedPreallocation(context, x)) report(context, ca::ids::msg::PREALL(), x);
                        break;
                    }
                    [[fallthrough]];
                default:
                    // Right goes on first so that left is popped first.
                    push(x->right);
                    push(x->left);
                    break;
            }
        }
    }
}

bool isTestHarnessName(ca::stage::StageContext const& context, TreeNode const* node) {
    // Answered before the mode is tested, so a null node never throws, even outside test-harness
    // mode.
    if (isNull(node)) return false;
    if (!node->is(TKIND::ID) || !context.switches.testHarness) throw ca::utils::FatalInternalException();
    switch (node->getIdKey()) {
        case IdKey::K_loopsetup:
        case IdKey::K_loopcleanup:
        case IdKey::K_setup:
        case IdKey::K_cleanup:
        case IdKey::K_unitsetup:
        case IdKey::K_unitcleanup:
            return true;
        default:
            break;
    }
    std::u16string_view const text = node->getText().view();
    // These words match as case-sensitive prefixes, unlike the whole names above: smokeLogin and
    // smoke itself answer true, Smoke answers false.
    for (std::u16string_view word : {u"smoke", u"lvlOne", u"lvlTwo", u"lvlThree"})
        if (text.size() >= word.size() && text.substr(0, word.size()) == word) return true;
    return false;
}

}  // namespace ca::usedef
