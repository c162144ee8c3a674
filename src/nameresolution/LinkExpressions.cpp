// Linking of names and expressions: the one place where an identifier joins
// a record, the walks of read and assigned expressions, validations, and the
// function handles bound once every scope is complete. The walks keep their
// work on explicit stacks: expression depth costs no native stack.
#include <algorithm>

#include "core/Accessors.hpp"
#include "core/Printers.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/Clues.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/Trace.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;
namespace u = idUse;

std::string narrow(std::u16string_view text) { return ca::text::toUtf8(text); }

void SymbolTable::writeEnterTrace(char const* operation, TreeNode const* node, std::uint32_t scope) const {
    WideStream s;
    s << u"enter " << ca::text::fromAscii(operation) << u"( ";
    printNodeText(s, node);
    s << ca::text::format(u"  <%3d>, %d, ", {std::int64_t{node->getSerial()}, std::int64_t{static_cast<std::int32_t>(scope)}});
    s << node->getIdUse() << u" )";
    traceText(narrow(s.str()));
}

namespace {

bool isDefinitionOfFunctionClassOrMethod(u::IdUse use) {
    switch (use) {
    case u::FunDef:
    case u::SubfunDef:
    case u::NestDef:
    case u::ClassDef:
    case u::ClassSubDef:
    case u::NestClassDef:
    case u::MethDef:
        return true;
    default:
        return false;
    }
}

// Function, class and method definitions each form a group.
int definitionGroup(u::IdUse use) {
    switch (use) {
    case u::FunDef:
    case u::SubfunDef:
    case u::NestDef:
        return 1;
    case u::ClassDef:
    case u::ClassSubDef:
    case u::NestClassDef:
        return 2;
    case u::MethDef:
        return 3;
    default:
        return 0;
    }
}

bool setsClueAtOnce(u::IdUse use) {
    return use == u::ClassDef || use == u::ClassSubDef || use == u::NestClassDef || use == u::ClassRef ||
           use == u::EventDef || use == u::EnumDef;
}

bool parentIsDot(TreeNode const* n) {
    return n->getParent()->is(TKIND::DOT) || n->getParent()->is(TKIND::DOTLP);
}

// Doubles the room of a work stack; its new start.
template <class Item>
[[gnu::noinline]] Item* growRoom(std::vector<Item>& room) {
    room.resize(room.size() * 2);
    return room.data();
}

}  // namespace

std::uint32_t SymbolTable::link_name(TreeNode* n, std::uint32_t s, u::IdUse use) {
    if (!n->is(TKIND::ID)) {
        if (n->is(TKIND::IGNORED)) return 0;
        if (!n->is(TKIND::CHARVECTOR) && !n->is(TKIND::STRING)) throwBrokenInvariant();
    }
    traceEnter("link_name", n, s);
    // A scope with no record yet keeps the records now made in it beside it.
    if (s != fresh_.scope && s < count_ && records_[s].CH == kNoSymbol) startFresh(s);
    HashedName const name = hashedName(n);
    std::uint32_t const found = findHashedInScope(name, s);
    // A further occurrence of a name in its scope, as most are, joins the
    // record here; linkFound, kept apart so that this path stays short,
    // does everything else.
    if (found != kNoSymbol && found < count_ && !traceOn() && !isDefinitionOfFunctionClassOrMethod(use) &&
        n->nextOccurrence.isNull() && n->getIdUse() == u::None) {
        n->idUse = use;
        n->value = found;
        addOccurrence(found, n);
        SymbolRecord& r = records_[found];
        r.declarations = declarations::add(r.declarations, use);
        return found;
    }
    // The first occurrence of a name in its scope, as the rest are.
    if (found == kNoSymbol && !traceOn() && n->getIdUse() == u::None) return linkNew(n, s, use, name);
    return linkFound(n, s, use, name, found);
}

[[gnu::always_inline]] inline std::uint32_t SymbolTable::linkNew(TreeNode* n, std::uint32_t s, u::IdUse use,
                                                                 HashedName const& name) {
    std::uint32_t const index = newChildRecord(n, s, name);
    SymbolRecord& r = record(index);
    n->idUse = use;
    r.declarations = declarations::add(r.declarations, use);
    r.vcosClassification |= ca::nameresolution::idUseToVcosClassification(use);
    if (setsClueAtOnce(use)) r.clue = clue::fromIdUse(use);
    return index;
}

std::uint32_t SymbolTable::linkFound(TreeNode* n, std::uint32_t s, u::IdUse use, HashedName const& name,
                                     std::uint32_t found) {
    bool redefinition = false;
    if (found != kNoSymbol) {
        if (traceOn()) traceText("    found entry " + std::to_string(found));
        if (!isNull(n->getNextOccurrence()) || n->getIdUse() != u::None) {
            if (traceOn()) traceText("    second entry for " + narrow(n->getText().view()));
            throwBrokenInvariant();
        }
        SymbolRecord& r = record(found);
        bool sameGroup = false;
        if (isDefinitionOfFunctionClassOrMethod(use)) {
            for (TreeNode const* o = r.head; !isNull(o) && !sameGroup; o = o->getNextOccurrence())
                sameGroup = definitionGroup(o->getIdUse()) == definitionGroup(use);
        }
        if (!sameGroup) {
            n->idUse = use;
            n->value = found;
            addOccurrence(found, n);
            r.declarations = declarations::add(r.declarations, use);
            return found;
        }
        if (!r.idClassification.test(IdClassification::Redef)) addDiagnostic(linkDiagnostic::REDEF, {n, ends(found).lastLinked});
        r.idClassification.insert(IdClassification::Redef);
        redefinition = true;
    }
    if (n->getIdUse() != u::None) throwBrokenInvariant();
    std::uint32_t const index = newChildRecord(n, s, name);
    if (traceOn()) traceText("    created entry " + std::to_string(index));
    SymbolRecord& r = record(index);
    if (redefinition) r.idClassification.insert(IdClassification::Redef);
    n->idUse = use;
    r.declarations = declarations::add(r.declarations, use);
    r.vcosClassification |= ca::nameresolution::idUseToVcosClassification(use);
    if (setsClueAtOnce(use)) r.clue = clue::fromIdUse(use);
    return index;
}

void SymbolTable::link_expr1(TreeNode* expression, std::uint32_t s) {
    // An entry either walks its node or (deferred) links the class name of
    // an ATBASE once the operands before it are done.
    if (expression->is(TKIND::ID)) {
        traceEnter("link_expr1", expression, s);
        link_name(expression, s, u::VarUse);
        return;
    }
    // A leaf that is no name links nothing: it is not walked unless the
    // trace shows it (a leaf CALL or DCALL still reaches its fault).
    bool const traced = traceOn();
    TKIND const kind = expression->getKind();
    if ((expression->left.bits() | expression->right.bits()) == 0 && !traced && kind != TKIND::CALL &&
        kind != TKIND::DCALL)
        return;
    // The stack lives in the kept vector's room, its top in locals: a push
    // reloads no vector ends after the stores into nodes (link_name does
    // not walk expressions, so nothing else uses the room meanwhile).
    std::vector<ExprItem>& room = exprWork_;
    if (room.size() < 64) room.resize(64);
    ExprItem* stack = room.data();
    std::size_t capacity = room.size();
    std::size_t used = 0;
    // The helpers are forced inline: a closure called out of line keeps
    // the stack's top in memory and is built anew at every call.
    auto push = [&](ExprItem item) __attribute__((always_inline)) {
        if (used == capacity) [[unlikely]] {
            stack = growRoom(room);
            capacity = room.size();
        }
        stack[used++] = item;
    };
    // walkList pushes the nodes of a list after its first, so that they
    // come off in order, and returns the first (null if none) to be walked
    // at once: the last list a node gives would come off next anyway.
    // pushList pushes the first as well.
    auto walkList = [&, traced](TreeNode* first) __attribute__((always_inline)) -> TreeNode* {
        std::size_t const at = used;
        TreeNode* head = nullptr;
        for (TreeNode* x = first; !isNull(x); x = x->getNext()) {
            // Both links are read as words: no child is fetched.
            TKIND const k = x->getKind();
            if ((x->left.bits() | x->right.bits()) == 0 && !traced && k != TKIND::ID && k != TKIND::CALL &&
                k != TKIND::DCALL)
                continue;
            if (head == nullptr)
                head = x;
            else
                push({x, false});
        }
        if (used - at > 1) std::reverse(stack + at, stack + used);
        return head;
    };
    auto pushList = [&](TreeNode* first) __attribute__((always_inline)) {
        if (TreeNode* head = walkList(first)) push({head, false});
    };
    TreeNode* e = expression;
    for (;;) {
        if (e == nullptr) {
            if (used == 0) break;
            ExprItem const item = stack[--used];
            if (item.deferred) {
                link_name(item.node, 0, u::ClassRef);
                continue;
            }
            e = item.node;
        }
        traceEnter("link_expr1", e, s);
        TreeNode* then = nullptr;
        TreeNode* left = e->getLeft();
        switch (e->getKind()) {
        case TKIND::ID:
            link_name(e, s, u::VarUse);
            break;
        case TKIND::LP:
            pushList(e->getRight());
            if (left->is(TKIND::ID)) {
                link_name(left, s, u::VarUseIx);
                if (hasColonArgument(e->getRight())) left->idUse = u::VarIxCol;
            } else {
                then = walkList(left);
            }
            break;
        case TKIND::CELL:
            pushList(e->getRight());
            if (left->is(TKIND::ID))
                link_name(left, s, u::VarUseCell);
            else
                then = walkList(left);
            break;
        case TKIND::DOT:
            if (left->is(TKIND::ID))
                link_name(left, s, u::VarDot);
            else
                then = walkList(left);
            break;
        case TKIND::DOTLP:
            pushList(e->getRight());
            if (left->is(TKIND::ID))
                link_name(left, s, u::VarDot);
            else
                then = walkList(left);
            break;
        case TKIND::AT: {
            TreeNode* operand = unary::getOperand(e);
            if (operand->is(TKIND::ID)) {
                operand->idUse = u::FunUseAt;
                pendingReferences_.push_back({s, operand, false});
            } else {
                then = walkList(operand);
            }
            break;
        }
        case TKIND::ATBASE:
            if (!isNull(e->getRight())) push({e->getRight(), true});
            then = walkList(left);
            break;
        case TKIND::QUEST:
            break;
        case TKIND::CALL:
        case TKIND::DCALL:
            throwBrokenInvariant();
        default:
            pushList(e->getRight());
            then = walkList(left);
            break;
        }
        e = then;
    }
}

void SymbolTable::link_expr_lhs(TreeNode* target, std::uint32_t s) {
    // One name alone, as most targets are, needs no stack.
    if (target->is(TKIND::ID) && target->next.isNull()) {
        traceEnter("link_expr_lhs", target, s);
        link_name(target, s, u::VarAsg);
        return;
    }
    // An entry walks a target list from its node on, or (deferred) use-links
    // the indices of a target once the targets before them are done.
    std::vector<ExprItem>& work = lhsWork_;
    work.clear();
    work.push_back({target, false});
    auto useLink = [this, s](TreeNode* first) {
        for (TreeNode* x = first; !isNull(x); x = x->getNext()) link_expr1(x, s);
    };
    while (!work.empty()) {
        ExprItem const item = work.back();
        work.pop_back();
        if (item.deferred) {
            useLink(item.node);
            continue;
        }
        TreeNode* x = item.node;
        if (isNull(x)) continue;
        traceEnter("link_expr_lhs", x, s);
        TreeNode* left = x->getLeft();
        if (x->is(TKIND::LB)) {
            work.push_back({left, false});
            continue;
        }
        work.push_back({x->getNext(), false});
        switch (x->getKind()) {
        case TKIND::ID:
            link_name(x, s, u::VarAsg);
            break;
        case TKIND::LP:
            x->setKind(TKIND::SUBSCR);
            if (!left->is(TKIND::ID)) {
                work.push_back({x->getRight(), true});
                work.push_back({left, false});
                break;
            }
            if (parentIsDot(x)) {
                link_name(left, s, u::VarAsgIdxDot);
            } else {
                link_name(left, s, u::VarAsgIx);
                if (hasColonArgument(x->getRight())) left->idUse = u::VarAsgIxCol;
            }
            useLink(x->getRight());
            break;
        case TKIND::CELL:
            if (!left->is(TKIND::ID)) {
                work.push_back({x->getRight(), true});
                work.push_back({left, false});
                break;
            }
            link_name(left, s, parentIsDot(x) ? u::VarAsgIdxDot : u::VarAsgCell);
            useLink(x->getRight());
            break;
        case TKIND::DOT:
            if (left->is(TKIND::ID))
                link_name(left, s, u::VarAsgDot);
            else
                work.push_back({left, false});
            break;
        case TKIND::DOTLP:
            if (!left->is(TKIND::ID)) {
                work.push_back({x->getRight(), true});
                work.push_back({left, false});
                break;
            }
            link_name(left, s, u::VarAsgDot);
            useLink(x->getRight());
            break;
        case TKIND::SUBSCR:
            throw FatalInternalException();
        case TKIND::NOT:
            if (isNull(left)) throw FatalInternalException();
            [[fallthrough]];
        default:
            // Each child is a target list of its own: its siblings follow it.
            if (!isNull(x->getRight())) work.push_back({x->getRight(), false});
            if (!isNull(left)) work.push_back({left, false});
            break;
        }
    }
}

void SymbolTable::linkValidation(TreeNode* v, std::uint32_t nameScope, std::uint32_t variableScope) {
    if (!v->is(TKIND::PROPTYPEDECL)) throw FatalInternalException();
    TreeNode* declaredClass = validation::getClass(v);
    if (!isNull(declaredClass)) link_name(declaredClass, nameScope, u::ClassRef);
    for (TreeNode* validator = validation::getValidators(v); !isNull(validator); validator = validator->getNext()) {
        TreeNode* function = validator;
        if (validator->is(TKIND::LP)) {
            for (TreeNode* a = validator->getRight(); !isNull(a); a = a->getNext()) {
                TreeNode* arg = a->is(TKIND::NAMEVALUE) ? a->getRight() : a;
                if (arg->is(TKIND::ID))
                    link_name(arg, variableScope, u::VarUse);
                else if (arg->is(TKIND::DOT) && arg->getLeft()->is(TKIND::ID))
                    link_name(arg->getLeft(), variableScope, u::VarDot);
            }
            function = validator->getLeft();
        }
        while (function->is(TKIND::DOT)) function = function->getLeft();
        if (!function->is(TKIND::ID)) throw FatalInternalException();
        link_name(function, nameScope, u::ValidatorDec);
    }
}

void SymbolTable::bindPendingReferences() {
    // Indexes, not references: binding may add records.
    for (std::size_t k = 0; k < pendingReferences_.size(); ++k) {
        PendingReference const p = pendingReferences_[k];
        TreeNode* n = p.node;
        clue::Clue const use = clue::fromIdUse(n->getIdUse());
        std::uint32_t r = findNodeInScope(n, p.scope);
        if (r == kNoSymbol || clue::combine(record(r).clue, use) == clue::Err) {
            r = kNoSymbol;
            if (p.scope != 0) {
                std::uint32_t const outer = findInEnclosingScopes(n, use, p.scope);
                if (outer != kNoSymbol && clue::combine(record(outer).clue, use) != clue::Err) r = outer;
            }
        }
        if (r != kNoSymbol) {
            n->value = r;
            addOccurrence(r, n);
            finalizeRecord(r);
            continue;
        }
        if (p.nameExists) continue;
        finalizeRecord(newChildRecord(n, p.scope));
    }
}

}  // namespace ca::core
