// The use and set checks over the symbol records: outputs never set, unused
// globals and persistents, uncalled local functions, names used but never
// defined, and variables shared with nested functions but never read.
#include <array>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "analyses/flow/UseDefinitionMessages.hpp"
#include "core/CodeManager.hpp"
#include "core/ParamNameList.hpp"
#include "core/TreeUtils.hpp"
#include "lint/Lint.hpp"
#include "lint/LintParts.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/Clues.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"

namespace {

using ca::core::IdClassification;
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::makeBuiltinFixItem;
using ca::messaging::makeBuiltinMessageItem;
namespace idUse = ca::core::idUse;
namespace clue = ca::core::clue;

bool isAssignmentTarget(idUse::IdUse use) {
    switch (use) {
        case idUse::VarAsg:
        case idUse::VarAsgCell:
        case idUse::VarAsgIx:
        case idUse::VarAsgIxCol:
        case idUse::VarAsgDot:
        case idUse::VarAsgIdxDot:
            return true;
        default:
            return false;
    }
}

// A value that must be kept alive by its variable: a cleanup object or a
// listener, made directly or indexed.
bool isKeptAliveValue(TreeNode const* v) {
    for (int k = 0; k < 2 && !v->isNull(); ++k) {
        if (ca::core::call::isCallTo(v, IdKey::K_onCleanup)) return true;
        if (ca::core::isStructFieldChain(v, {IdKey::K_event, IdKey::K_listener}) ||
            ca::core::isStructFieldChain(v, {IdKey::K_forgeqe, IdKey::K_scopedOverrideOhrOption}))
            return true;
        if (!v->is(TKIND::CALL) && !v->is(TKIND::SUBSCR) && !v->is(TKIND::LP) && !v->is(TKIND::CELL)) break;
        v = v->left;
    }
    return false;
}

bool assignsKeptAliveValue(TreeNode const* id) {
    if (!isAssignmentTarget(id->idUse)) return false;
    TreeNode const* t = id;
    while (t->parent->is(TKIND::SUBSCR) || t->parent->is(TKIND::CELL) || t->parent->is(TKIND::DOT) ||
           t->parent->is(TKIND::LB) || t->parent->is(TKIND::ROW)) {
        if (t->parent->left != t && !t->parent->is(TKIND::LB) && !t->parent->is(TKIND::ROW)) return false;
        t = t->parent;
    }
    TreeNode const* e = t->parent;
    if (!e->is(TKIND::EQUALS)) return false;
    return isKeptAliveValue(e->right);
}

char16_t characterAt(ca::stage::StageContext const& context, std::uint32_t p) {
    return p >= 1 && p <= context.code.length ? context.code.data[p - 1] : u'\0';
}

// Deletes the declared name, or the whole declaration with its line end
// when the name is its only one.
void removeDeclaration(ca::stage::StageContext& context, TreeNode const* d) {
    TreeNode const* statement = d->parent;
    bool const alone = d->next->isNull() && statement->left == d;
    if (!alone || (!statement->is(TKIND::GLOBAL) && !statement->is(TKIND::PERSISTENT))) {
        context.out.remove(d, 1);
        return;
    }
    std::uint32_t first = ca::core::subtreeFirstPosition(statement);
    std::uint32_t last = ca::core::subtreeLastPosition(statement);
    while (first > 1 && (characterAt(context, first - 1) == u' ' || characterAt(context, first - 1) == u'\t'))
        --first;
    bool const lineStart = first == 1 || characterAt(context, first - 1) == u'\n';
    std::uint32_t end = last;
    while (characterAt(context, end + 1) == u';' || characterAt(context, end + 1) == u',' ||
           characterAt(context, end + 1) == u' ' || characterAt(context, end + 1) == u'\t')
        ++end;
    if (lineStart) {
        if (characterAt(context, end + 1) == u'\r') ++end;
        if (characterAt(context, end + 1) == u'\n') ++end;
    }
    context.out.replacePosition(first, end, u"");
}

bool isDeclaringUse(idUse::IdUse use) { return use >= idUse::FunDef && use <= idUse::Pers; }

}  // namespace

namespace {

// Tables below this many records are scanned in order, and below this many
// records to walk are decided in order.
constexpr std::size_t kPartedRecords = 4096;
constexpr std::size_t kPartedChains = 1024;

void lintUseSet(ca::stage::StageContext& context, bool onAllCores) {
    ca::core::SymbolTable const& symbols = context.symbols;
    auto const* reachability = context.analyses.reachability.get();
    auto const* vcos = context.analyses.vcos.get();
    std::uint32_t const count = symbols.getRecordCount();
    auto unreached = [&](TreeNode const* n) { return reachability && reachability->isUnreached(n); };

    // Only outputs, globals, persistents, functions defined here and
    // variables are ever reported: other chains need no walk. A defined
    // variable that is neither an output, global, persistent nor shared
    // with a nested function is never reported either.
    auto reportable = [](ca::core::SymbolRecord const& record) {
        auto const& k = record.idClassification;
        if (record.head->isNull() || k.test(IdClassification::Redef)) return false;
        if (k.test(IdClassification::OUT) || k.test(IdClassification::GLO) || k.test(IdClassification::PER) ||
            record.clue == clue::Fd || record.clue == clue::Vu)
            return true;
        if (record.clue != clue::Vd && record.clue != clue::Va) return false;
        return k.test(IdClassification::CHUsed) || k.test(IdClassification::CHSet);
    };
    // A variable that is not global, persistent nor shared is reported only
    // when it is never set: its walk ends at the first reached setting.
    auto endsWhenSet = [](ca::core::SymbolRecord const& record) {
        auto const& k = record.idClassification;
        return (record.clue == clue::Vd || record.clue == clue::Va || record.clue == clue::Vu) &&
               !k.test(IdClassification::GLO) && !k.test(IdClassification::PER) &&
               !k.test(IdClassification::CHUsed) && !k.test(IdClassification::CHSet);
    };

    // The records lie in one array, their first occurrences all over the
    // tree: the scan and the chain walks ask for the first occurrence they
    // read a few records ahead. The scan notes the call that makes every
    // local function used or reachable by name, and the records to walk.
    std::span<ca::core::SymbolRecord const> const records = symbols.getRecords();
    constexpr std::uint32_t kAhead = 8;

    // A scan of records [begin, end): the records to walk, and the first of
    // the calls that count (only the first in the file counts).
    enum class Calls : std::uint8_t { None, LocalFunctions, DynamicCode };
    struct Scan {
        std::vector<std::uint32_t> walked;
        Calls calls = Calls::None;
    };
    auto scan = [&](std::uint32_t begin, std::uint32_t end, Scan& s) {
        for (std::uint32_t r = begin; r < end; ++r) {
            if (r + kAhead < end && records[r + kAhead].clue == clue::Fu)
                ca::core::walk::prefetchNode(records[r + kAhead].head);
            auto const& record = records[r];
            if (reportable(record)) s.walked.push_back(r);
            if (s.calls != Calls::None || record.clue != clue::Fu || record.head->isNull()) continue;
            switch (record.head->idKey) {
                case IdKey::K_localfunctions:
                    s.calls = Calls::LocalFunctions;
                    break;
                case IdKey::K_eval:
                case IdKey::K_evalc:
                case IdKey::K_evalin:
                case IdKey::K_feval:
                case IdKey::K_str2func:
                    s.calls = Calls::DynamicCode;
                    break;
                default:
                    break;
            }
        }
    };
    // The runs of a large table are scanned on every core and joined in order.
    Scan all;
    std::size_t const scans = onAllCores && count >= kPartedRecords ? ca::lint::partRuns(count - 1) : 0;
    if (scans < 2) {
        if (count > 1) scan(1, count, all);
    } else {
        std::vector<Scan> parts(scans);
        auto const bound = [&](std::size_t k) { return static_cast<std::uint32_t>(1 + k * (count - 1) / scans); };
        // Room made here, so that the helpers take no memory of their own.
        for (std::size_t k = 0; k < scans; ++k) parts[k].walked.reserve(bound(k + 1) - bound(k));
        ca::lint::walkPartsInOrder(context, scans, [&](ca::stage::StageContext&, std::size_t k) {
            scan(bound(k), bound(k + 1), parts[k]);
        });
        std::size_t total = 0;
        for (Scan const& part : parts) total += part.walked.size();
        all.walked.reserve(total);
        for (Scan const& part : parts) {
            all.walked.insert(all.walked.end(), part.walked.begin(), part.walked.end());
            if (all.calls == Calls::None) all.calls = part.calls;
        }
    }
    bool const callsLocalFunctions = all.calls == Calls::LocalFunctions;
    bool const callsDynamicCode = all.calls == Calls::DynamicCode;
    std::vector<std::uint32_t> const& walked = all.walked;

    // What the occurrences of one record tell.
    struct Chain {
        std::uint32_t r = 0;
        TreeNode* at = ca::core::nullNode();  // the next occurrence to read
        bool endsWhenSet = false;
        bool settled = false;  // set when endsWhenSet: nothing to report
        ca::core::IdClassificationSet u;
        TreeNode* firstReached = ca::core::nullNode();
        TreeNode* declaring = ca::core::nullNode();
        // A target whose value keeps itself alive counts as a use; the test
        // reads the target's surroundings, so it is made only when no other
        // occurrence is a use.
        boost::container::small_vector<TreeNode const*, 8> targets;
    };
    // The chains of walked[begin, end), decided into the context given.
    auto walkChains = [&](ca::stage::StageContext& context, std::size_t begin, std::size_t end) {
        auto report = [&](ca::astapi::StringId const& id, TreeNode const* at) {
            context.out.addItem(makeBuiltinMessageItem(context.dictionary, id), at);
        };
        auto decide = [&](Chain& chain) {
            std::uint32_t const r = chain.r;
            auto const& record = records[r];
            auto const& k = record.idClassification;
            ca::core::IdClassificationSet& u = chain.u;
            TreeNode* const firstReached = chain.firstReached;
            TreeNode* const declaring = chain.declaring;
            auto const& targets = chain.targets;
            if (!u.test(IdClassification::IsUsed)) {
                for (TreeNode const* t : targets) {
                    if (!assignsKeptAliveValue(t)) continue;
                    u.insert(IdClassification::IsUsed);
                    break;
                }
            }
            if (callsLocalFunctions && record.clue == clue::Fd) u.insert(IdClassification::IsUsed);
            bool const param = k.test(IdClassification::Param);
            bool const set = u.test(IdClassification::IsSet) || param ||
                             (vcos && vcos->hasAnnotation(record.head, ca::core::VA_CtorOut));
            bool const used = u.test(IdClassification::IsUsed) || param;
            TreeNode* d = declaring->isNull() ? firstReached : declaring;
            if (d->isNull()) return;

            if (k.test(IdClassification::OUT) && !set) {
                bool const exempt = d->getContext().test(ca::core::CX_PROTO) ||
                                    (context.switches.testHarness && record.P == 1 && d->idKey == IdKey::K_test);
                if (!exempt) report(ca::ids::msg::STOUT(), d);
                return;
            }
            bool const globalOrPersistent = k.test(IdClassification::GLO) || k.test(IdClassification::PER);
            if (globalOrPersistent && !used && !set) {
                report(ca::ids::msg::NUSED(), d);
                context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::NUSEDf()));
                removeDeclaration(context, d);
                return;
            }
            if (k.test(IdClassification::PER)) {
                if (used && !set) {
                    report(ca::ids::msg::PSET(), d);
                    return;
                }
                if (!used) {
                    report(ca::ids::msg::PUSE(), d);
                    context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::PUSEf()));
                    removeDeclaration(context, d);
                    return;
                }
            }
            if (globalOrPersistent) return;

            bool const variable = record.clue == clue::Vd || record.clue == clue::Va || record.clue == clue::Vu;
            bool const shared = k.test(IdClassification::CHUsed) || k.test(IdClassification::CHSet);
            if (!used) {
                if (set && record.clue == clue::Fd && !callsDynamicCode) {
                    bool exempt = context.switches.testHarness
                                      ? ca::usedef::isTestHarnessName(context, d)
                                      : record.vcosClassification.test(ca::core::VcosClassification::Method);
                    if (!exempt) report(ca::ids::msg::DEFNU(), d);
                }
            } else if (!set && variable && !context.params.contains(record.name)) {
                if (record.clue == clue::Vd || record.clue == clue::Va) {
                    if (shared && !k.test(IdClassification::ArgumentValidation)) report(ca::ids::msg::SVNODEF(), d);
                    return;
                }
                if (d->getContext().test(ca::core::CX_SCRIPT)) {
                    report(ca::ids::msg::SUSENS(), d);
                } else if (d->getContext().test(ca::core::CX_STATICWORKSPACE)) {
                    report(ca::ids::msg::USESWNS(), d);
                } else {
                    TreeNode const* first = symbols.firstOccurrenceWithClue(r, clue::Vu);
                    if (first->isNull() || first->getPosition().getLine() == 0)
                        throw ca::utils::FatalInternalException();
                    context.out.addItem(
                        ca::messaging::makeBuiltinMessageItemWithArgument(
                            context.dictionary, ca::ids::msg::USENS(),
                            ca::messaging::toU16String(first->getPosition().getLine())),
                        d);
                }
                return;
            }
            if (d->idUse == idUse::OutVar) d = d->nextOccurrence;
            if (variable && set && !used && !k.test(IdClassification::IN) && shared && !d->isNull())
                report(ca::ids::msg::SETNU(), d);
        };
        // The chains of a few records are read side by side, so that their
        // misses overlap; the records are then decided in their order.
        constexpr std::size_t kChains = 8;
        std::array<Chain, kChains> chains;
        for (std::size_t w = begin; w < end;) {
            std::size_t size = 0;
            for (; w < end && size < kChains; ++w) {
                if (w + kAhead < end) ca::core::walk::prefetchNode(records[walked[w + kAhead]].head);
                std::uint32_t const r = walked[w];
                Chain& c = chains[size++];
                c.r = r;
                c.at = records[r].head;
                c.u = {};
                c.firstReached = ca::core::nullNode();
                c.declaring = ca::core::nullNode();
                c.targets.clear();
                c.endsWhenSet = endsWhenSet(records[r]);
                c.settled = false;
            }
            for (bool more = true; more;) {
                more = false;
                for (std::size_t i = 0; i < size; ++i) {
                    Chain& c = chains[i];
                    TreeNode* const n = c.at;
                    if (n->isNull()) continue;
                    more = true;
                    c.at = n->nextOccurrence;
                    ca::core::walk::prefetchNode(c.at);
                    if (c.declaring->isNull() && isDeclaringUse(n->idUse)) c.declaring = n;
                    if (unreached(n)) continue;
                    if (c.firstReached->isNull()) c.firstReached = n;
                    c.u |= ca::nameresolution::idUseToIdClassification(n->idUse);
                    if (isAssignmentTarget(n->idUse)) c.targets.push_back(n);
                    if (c.endsWhenSet && c.u.test(IdClassification::IsSet)) {
                        c.settled = true;
                        c.at = ca::core::nullNode();
                    }
                }
            }
            for (std::size_t i = 0; i < size; ++i)
                if (!chains[i].settled) decide(chains[i]);
        }
    };
    // Each record is decided on its own: runs of records on every core give
    // the reports of the records in order.
    std::size_t const n = walked.size();
    std::size_t const runs = onAllCores && n >= kPartedChains ? ca::lint::partRuns(n) : 0;
    if (runs < 2) return walkChains(context, 0, n);
    ca::lint::walkPartsInOrder(context, runs, [&](ca::stage::StageContext& c, std::size_t k) {
        walkChains(c, k * n / runs, (k + 1) * n / runs);
    });
}

}  // namespace

void lintUseSet(ca::stage::StageContext& context) { lintUseSet(context, false); }

void lintUseSetOnAllCores(ca::stage::StageContext& context) { lintUseSet(context, true); }
