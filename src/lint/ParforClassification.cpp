// The classification of the variables of a parfor loop (index, broadcast,
// reduction, temporary, sliced, unknown) and the messages of each class.
#include <limits>
#include <unordered_set>

#include "core/Accessors.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "lint/DefinitionUses.hpp"
#include "lint/Lint.hpp"
#include "lint/OperatorAnalyzer.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/DefinitionDiagnostics.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::core::IdClassification;
using ca::core::TKIND;
using ca::core::TreeNode;
namespace idUse = ca::core::idUse;
using F = ParforFlag;

bool hasAny(ParforFlags f, std::initializer_list<ParforFlag> list) {
    for (ParforFlag x : list)
        if (f.test(x)) return true;
    return false;
}

// A class is decided on what the occurrences do together, so one assignment anywhere in the loop
// is enough to keep the variable from being a broadcast.
ParforFlags unionOf(VLPFOR::Variable const& v) {
    ParforFlags all;
    for (Occurrence const& o : v) all |= o.flags;
    return all;
}

// The class goes on every occurrence, which lets isSliceIndex learn the class of a symbol from its
// first occurrence alone.
void addToAll(VLPFOR::Variable& v, ParforFlags f) {
    for (Occurrence& o : v) o.flags |= f;
}

// Uses after the loop that count for a value leaving it.
bool isLaterUse(idUse::IdUse u) {
    // OutVar counts because the caller receives the value at the end of the function. The dot
    // assignments count because they change one part and keep the rest of the old value. A plain
    // VarAsg falls to the default: it replaces the value and needs nothing from the loop.
    switch (u) {
        case idUse::OutVar:
        case idUse::Global:
        case idUse::Pers:
        case idUse::VarIxCol:
        case idUse::VarAsgDot:
        case idUse::VarDot:
        case idUse::VarUse:
        case idUse::VarUseIx:
        case idUse::VarUseCell:
        case idUse::VarAsgIdxDot:
            return true;
        default:
            return false;
    }
}

// A negative literal is not covered, since its sign is a UMINUS node above the literal; isConstant
// in isSliceIndex handles that form itself.
bool isIntegerLiteral(TreeNode const* n) { return n->is(TKIND::INT) || n->is(TKIND::HEX) || n->is(TKIND::BINARY); }

// The index list of an indexed occurrence: the right of the node it hangs on.
TreeNode const* indexList(Occurrence const& o) { return o.node->backLink->right; }

}  // namespace

// The place and the name are separate because PFUNK is put on the loop while it names the
// variable.
void VLPFOR::reportName(ca::astapi::StringId const& id, TreeNode const* at, TreeNode const* named) {
    report(ca::messaging::makeBuiltinMessageItemWithArgument(*dictionary_, id, ca::core::getNodeText(named)), at);
}

void VLPFOR::reportNameAndLine(ca::astapi::StringId const& id, TreeNode const* at, TreeNode const* line) {
    // Callers pass u1 or u2 of reportVariableMessages. Each is set in the same walk that sets the
    // flag guarding the message, so null here means that the flags and the nodes no longer agree.
    if (line == nullptr) throw ca::utils::FatalInternalException();
    report(ca::core::makeMessageItem(*dictionary_, id, ca::core::getNodeText(at),
                                     ca::messaging::toU16String(line->getPosition().getLine())),
           at);
}

// Runs before reportVariableMessages, whose branches and slice tests read the class flags written
// here. The class comes from the union of the flags, and the first test that fits wins, so the
// order of the tests matters.
void VLPFOR::classifyVariables(ca::core::SymbolTable const& symbols) {
    for (Variable& v : variables_) {
        TreeNode const* first = v.front().node;
        if (isUnreached(first)) return;
        ParforFlags const all = unionOf(v);
        // The value of an identifier serves as an index into the symbol records; one beyond the
        // count has no record, and the global and persistent messages are passed over.
        if (first->value < symbols.getRecordCount()) {
            auto const& c = symbols.getRecord(first->value).idClassification;
            if (c.test(IdClassification::GLO) || c.test(IdClassification::PER)) {
                // A global or persistent that the loop sets gets PFGP. One that is only read gets
                // PFGV if it is global and no message if it is persistent.
                if (hasAny(all, {F::INDEX, F::Set, F::SetX, F::SetRed})) reportName(ca::ids::msg::PFGP(), first, first);
                else if (c.test(IdClassification::GLO)) reportName(ca::ids::msg::PFGV(), first, first);
            }
        }
        std::size_t reductions = 0;
        for (Occurrence const& o : v)
            if (o.flags.test(F::SetRed)) ++reductions;
        ParforFlags kind;
        if (all.test(F::INDEX)) {
            kind.insert(F::INDEX);
        } else if (!hasAny(all, {F::Set, F::SetX, F::SetRed})) {
            kind.insert(F::BROAD);
        } else if (all.test(F::SetRed) && !hasAny(all, {F::Set, F::SetX, F::UseX, F::INDEX}) &&
                   v.size() == 2 * reductions) {
            reduceCheck(v, kind, symbols);
        } else if (all.test(F::Set)) {
            kind.insert(F::TEMP);
        } else if (all.test(F::Use)) {
            kind.insert(F::UNK);
        } else {
            // Reached when the variable is changed but has neither a plain Set nor a plain Use.
            // The class is provisional: sliceChecks turns it into UNK if the indexing does not
            // fit.
            kind.insert(F::SLICE);
        }
        addToAll(v, kind);
    }
}

// The first SetRed occurrence fixes the operator, and later ones are compared with it. If all
// agree the variable becomes REDN. Otherwise it becomes TEMP with IRE beside it, and IRE later
// silences the temporary messages, as PFRNC has already told the user.
void VLPFOR::reduceCheck(Variable& v, ParforFlags& kind, ca::core::SymbolTable const& symbols) {
    bool agree = true;
    ca::parfor::OperatorAnalyzer reduction;
    bool firstSeen = false;
    for (Occurrence const& o : v) {
        if (!o.flags.test(F::SetRed)) continue;
        if (!firstSeen) {
            firstSeen = true;
            reduction.analyze(o.node);
            if (reduction.isVariableFunctionCall(symbols)) {
                // Only the variable of the called symbol can be the callee.
                if (Variable const* w = findVariable(reduction.getId().function)) {
                    Occurrence const& f = w->front();
                    if (reduction.isCallOf(f.node) && hasAny(f.flags, {F::Set, F::SetX, F::SetRed}))
                        reportName(ca::ids::msg::PFRFH(), f.node, f.node);
                }
            }
        } else if (!reduction.isSameOperator(o.node)) {
            reportName(ca::ids::msg::PFRNC(), o.node, o.node);
            agree = false;
            kind.insert(F::IRE);
        }
    }
    kind.insert(agree ? F::REDN : F::TEMP);
}

// Tells whether a definition that d stands for lies strictly between lo and hi. With lo 0 and hi
// 99, positions 1 to 98 count and 99 does not. A JOIN merges the definitions of several paths, and
// one branch inside the range is enough.
bool VLPFOR::isDefinedBetween(TreeNode const* d, std::uint32_t lo, std::uint32_t hi) const {
    if (d->isNull()) return false;
    if (!d->is(TKIND::JOIN)) return ca::lint::isDefinitionUse(d->idUse) && lo < d->getPos() && d->getPos() < hi;
    // JOINs may share branches: each is looked at once.
    std::vector<TreeNode const*> work{d};
    // Besides saving work, the set ends the walk if JOINs lead back to each other, as they can
    // where control flow loops.
    std::unordered_set<TreeNode const*> seen;
    while (!work.empty()) {
        TreeNode const* n = work.back();
        work.pop_back();
        if (n->isNull()) continue;
        if (n->is(TKIND::JOIN)) {
            if (!seen.insert(n).second) continue;
            work.push_back(n->right);
            work.push_back(n->left);
            continue;
        }
        if (ca::lint::isDefinitionUse(n->idUse) && lo < n->getPos() && n->getPos() < hi) return true;
    }
    return false;
}

// Accepts an index list in which one subscript is the loop index, alone or with a fixed offset,
// and the others keep their value during the loop. With index i and broadcast k, (i, k) and (i +
// 1, :) pass, while (k, 3) fails for lack of i and (i, i) for having it twice.
bool VLPFOR::isSliceIndex(Occurrence const& o) const {
    // Relies on the loop index being the first entry of variables_.
    std::uint32_t const loopSymbol = variables_.front().front().node->value;
    auto flagsOfSymbol = [this](TreeNode const* id, ParforFlags& out) {
        Variable const* w = findVariable(id->value);
        if (!w) return false;
        out = w->front().flags;
        return true;
    };
    auto isBroadcast = [&](TreeNode const* id) {
        ParforFlags f;
        return id->is(TKIND::ID) && flagsOfSymbol(id, f) && f.test(F::BROAD);
    };
    auto isConstant = [&](TreeNode const* n) {
        if (isIntegerLiteral(n)) return true;
        if (n->is(TKIND::UMINUS)) return isIntegerLiteral(ca::core::unary::getOperand(n));
        return isBroadcast(n);
    };
    TreeNode const* list = indexList(o);
    if (list->isNull()) return false;
    bool seen = false;
    for (TreeNode const* a = list; !a->isNull(); a = a->next) {
        switch (a->kind) {
            case TKIND::PLUS:
            case TKIND::MINUS: {
                TreeNode const* other;
                // The index may stand on either side, so i - 1 and 1 - i both pass. In i + i the
                // other operand is the index itself, neither a literal nor a broadcast, and the
                // list is refused.
                if (a->left->is(TKIND::ID) && a->left->value == loopSymbol) other = a->right;
                else if (a->right->is(TKIND::ID) && a->right->value == loopSymbol) other = a->left;
                else return false;
                if (seen) return false;
                seen = true;
                if (!isIntegerLiteral(other) && !isBroadcast(other)) return false;
                break;
            }
            case TKIND::COLON: {
                // A bare colon takes the whole dimension and leaves seen as it is, so another
                // subscript must still bring the loop index.
                if (a->left->isNull() && a->right->isNull()) break;
                TreeNode const* p = a->left;
                TreeNode const* q = a->right;
                if (isConstant(p) && isConstant(q)) return true;
                return p->is(TKIND::COLON) && isConstant(p->left) && isConstant(p->right) && isConstant(q);
            }
            case TKIND::ID: {
                if (a->value == loopSymbol) {
                    if (seen) return false;
                    seen = true;
                    break;
                }
                ParforFlags f;
                // The index of a nested loop is accepted as a subscript of its own, but not as the
                // offset in a PLUS or MINUS, where isBroadcast is asked.
                if (!flagsOfSymbol(a, f) || !hasAny(f, {F::BROAD, F::INDEX_NEST})) return false;
                break;
            }
            case TKIND::INT:
            case TKIND::HEX:
            case TKIND::BINARY:
                break;
            // The word end inside an index is a call without arguments; every other call is
            // refused, since its value could change between iterations.
            case TKIND::CALL:
                if (ca::core::call::getFunction(a)->idKey == ca::core::IdKey::K_end &&
                    ca::core::call::getArguments(a)->isNull())
                    break;
                return false;
            default:
                return false;
        }
    }
    return seen;
}

// Gathers on the first occurrence how values enter and leave the loop, then picks messages by
// class. The flags must be complete before the chain of branches, because sliceChecks and
// broadcastChecks read them from there.
void VLPFOR::reportVariableMessages(ca::core::SymbolTable const& symbols) {
    for (Variable& v : variables_) {
        Occurrence& head = v.front();
        TreeNode const* first = head.node;
        // Values from before the loop.
        for (Occurrence const& o : v) {
            TreeNode const* d = o.node->definition;
            if (d->isNull()) {
                auto const u = o.node->idUse;
                // No definition is known for this read, so the value is taken to come from
                // outside. LOE is set without SBefore, which stands for a definition actually
                // found ahead of the loop.
                if (u != idUse::VarAsg && u != idUse::VarFor && u != idUse::VarAsgIdxDot) head.flags.insert(F::LOE);
            } else if (isDefinedBetween(d, 0, start_ - 1)) {
                head.flags.insert(F::LOE);
                head.flags.insert(F::SBefore);
            }
        }
        // Uses after the loop that a definition in the loop reaches, and
        // whether a definition outside the loop reaches such a use too.
        TreeNode const* u1 = nullptr;
        TreeNode const* u2 = nullptr;
        bool const recorded = first->value < symbols.getRecordCount();
        if (recorded) {
            // The walk covers the symbol's whole occurrence chain and skips what lies within the
            // loop. It can stop at u2, because by then u1 and both flags are set.
            for (TreeNode const* q = symbols.getRecord(first->value).head; !q->isNull() && u2 == nullptr;
                 q = q->nextOccurrence) {
                std::uint32_t const p = q->getPos();
                if (q->value != first->value || (p >= start_ && p <= end_) || !isLaterUse(q->idUse)) continue;
                TreeNode const* d = q->definition;
                if (!isDefinedBetween(d, start_, end_)) continue;
                head.flags.insert(F::UAfter);
                if (u1 == nullptr) u1 = q;
                // For a use after the loop, only definitions between the loop and that use matter:
                // with end_ 200 and a use at 260, one at 230 counts. A use placed ahead of the
                // loop is reached by going round an enclosing loop, so a definition anywhere
                // behind end_ may reach it and the bound is open.
                std::uint32_t const h = p >= end_ ? p : std::numeric_limits<std::uint32_t>::max();
                if (isDefinedBetween(d, 0, start_ - 1) || isDefinedBetween(d, end_, h)) {
                    head.flags.insert(F::OtherSReachUAfter);
                    u2 = q;
                }
            }
            auto const& c = symbols.getRecord(first->value).idClassification;
            if (c.test(IdClassification::CHUsed) || c.test(IdClassification::CHSet)) head.flags.insert(F::Up);
        }
        ParforFlags const f = head.flags;
        // A script shares the workspace of its caller, so a variable may get its value or be read
        // elsewhere; messages about missing values or uses would be unfounded there.
        bool const script = inScript(first);
        if (f.test(F::INDEX)) {
            if (f.test(F::UAfter)) {
                if (f.test(F::OtherSReachUAfter)) reportNameAndLine(ca::ids::msg::PFUIXW(), first, u2);
                else reportNameAndLine(ca::ids::msg::PFUIXE(), first, u1);
            }
        } else if (f.test(F::REDN)) {
            if (!f.test(F::Up) && !f.test(F::SBefore) && !script) reportName(ca::ids::msg::PFRIN(), first, first);
            if (!f.test(F::UAfter) && !f.test(F::Up) && !script) reportName(ca::ids::msg::PFRUS(), first, first);
        } else if (f.test(F::TEMP)) {
            if (f.test(F::LOE) && !f.test(F::IRE)) reportName(ca::ids::msg::PFTIN(), first, first);
            if (f.test(F::UAfter) && !f.test(F::Up) && !f.test(F::IRE)) {
                if (f.test(F::OtherSReachUAfter)) reportNameAndLine(ca::ids::msg::PFTUSW(), first, u2);
                else reportNameAndLine(ca::ids::msg::PFTUSE(), first, u1);
            }
        } else if (f.test(F::SLICE)) {
            sliceChecks(v);
        } else if (f.test(F::BROAD)) {
            broadcastChecks(v);
        } else if (f.test(F::UNK)) {
            reportName(ca::ids::msg::PFUNK(), loop_, first);
        }
    }
}

// Confirms the provisional SLICE class. Each occurrence must have a valid slice index, and the
// index must match that of the first occurrence. p1 and p2 hold the last occurrence that breaks
// each rule, so there is at most one message per rule.
void VLPFOR::sliceChecks(Variable& v) {
    Occurrence& head = v.front();
    TreeNode const* first = head.node;
    TreeNode const* p1 = nullptr;
    TreeNode const* p2 = nullptr;
    if (head.flags.test(F::NPX) || !isSliceIndex(head)) {
        p1 = first;
    } else {
        TreeNode const* index = indexList(head);
        for (Occurrence const& o : v) {
            if (!isSliceIndex(o)) {
                p1 = o.node;
                head.flags.insert(F::NPX);
            }
            if (!ca::core::isSameLeaf(indexList(o), index)) {
                p2 = o.node;
                head.flags.insert(F::INX);
            }
        }
    }
    if (p1) reportName(ca::ids::msg::PFPIE(), p1, p1);
    if (p2) reportName(ca::ids::msg::PFSAME(), p2, p2);
    if (p1 || p2) {
        // All occurrences change class together, to keep the first one representative. PFUNK is
        // reported here because the caller has already chosen its SLICE branch.
        for (Occurrence& o : v) {
            o.flags.erase(F::SLICE);
            o.flags.insert(F::UNK);
        }
        reportName(ca::ids::msg::PFUNK(), loop_, first);
    }
    ParforFlags const f = head.flags;
    if (head.flags.test(F::SetX) && !f.test(F::UAfter) && !f.test(F::Up) && !inScript(first))
        reportName(ca::ids::msg::PFOUS(), first, first);
}

// PFBNS is given at most once per variable, at the first occurrence that is not sliced like the
// head; occurrences typed as parallel pool constants are exempt.
void VLPFOR::broadcastChecks(Variable& v) {
    Occurrence const& head = v.front();
    TreeNode const* first = head.node;
    ParforFlags const f = head.flags;
    if (!f.test(F::SBefore) && !f.test(F::Up) && !inScript(first)) reportName(ca::ids::msg::PFIIN(), first, first);
    if (ca::utils::getIdValueKind(first) == 0 || !f.test(F::UseX)) return;
    auto pooled = [](TreeNode const* n) { return n->dataType == ca::core::DT_PARALLEL_POOL_CONSTANT; };
    if (!isSliceIndex(head) && !pooled(first)) {
        reportName(ca::ids::msg::PFBNS(), first, first);
        return;
    }
    TreeNode const* index = indexList(head);
    for (Occurrence const& o : v) {
        if (pooled(o.node)) continue;
        if (!isSliceIndex(o) || !ca::core::isSameLeaf(indexList(o), index)) {
            reportName(ca::ids::msg::PFBNS(), o.node, o.node);
            return;
        }
    }
}
