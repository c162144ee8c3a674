// The name-resolution stage: the statement walk that opens a scope for every
// function, method and class, the uplevel links of nested functions, and the
// final pass that classifies, orders and checks every record.
#include <algorithm>

#include "core/Accessors.hpp"
#include "core/Loggers.hpp"
#include "core/ParamNameList.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/Clues.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/Trace.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;
namespace u = idUse;

namespace {

// linkClass skips these nodes among properties, events and enumeration members, where any other
// unexpected kind raises FatalInternalException.
bool isCommentOrMarker(TreeNode const* n) {
    return n->is(TKIND::CELLMARK) || n->is(TKIND::COMMENT) || n->is(TKIND::BLKCOM);
}

}  // namespace

// The walk gives names their records scope by scope; what needs complete scopes, such as uplevel
// links, function handles and clear arguments, waits for finishResolve.
void SymbolTable::resolveNames(TreeNode* root) {
    beginResolve();
    resolveNamesWithinScope(root, 0);
    finishResolve(root);
}

void SymbolTable::beginResolve() {
    tracing_ = coreTraceEnabled();
    // Record 0 is the file level, so the table must be empty here. With it alone count_ is 1,
    // which is how linkFunction and linkClass recognise the first definition of a file.
    if (newRecord(nullNode()) != 0) throw FatalInternalException();
}

// The walk of the list takes its statements one after the other, each with
// all it walks below it, so that one statement at a time does the same.
void SymbolTable::resolveStatement(TreeNode* statement) { resolveNamesFrom(statement, 0, true); }

// The order of the steps matters: uplevel links merge records, handles and clear arguments then
// look names up in the merged result, and finalPass comes last because it sorts and checks chains
// that the earlier steps still extend.
void SymbolTable::finishResolve(TreeNode* root) {
    dropFresh();
    // Asked before the uplevel links, because establishUplevel takes the name from a record it
    // merges outward. bindPendingReferences makes no new record for a handle whose name was
    // present at this point.
    for (PendingReference& p : pendingReferences_) p.nameExists = findNodeInScope(p.node, p.scope) != kNoSymbol;
    for (TreeNode* n = root; !isNull(n); n = n->getNext()) {
        if (n->is(TKIND::FUNCTION)) {
            linkFunctionUplevels(n);
        } else if (n->is(TKIND::CLASSDEF)) {
            // Methods sit two lists down, in the METHODS blocks of the class. A PROTO has no
            // nested functions to link and is passed over.
            for (TreeNode* block = n->getRight(); !isNull(block); block = block->getNext()) {
                if (!block->is(TKIND::METHODS)) continue;
                for (TreeNode* m = block->getRight(); !isNull(m); m = m->getNext())
                    if (m->is(TKIND::FUNCTION)) linkFunctionUplevels(m);
            }
        }
    }
    finalizeScope(0);
    bindPendingReferences();
    linkClearArguments();
    finalPass();
    // The chain ends are read while linking only.
    linkingDone_ = true;
    // A larger block is given up and a smaller one stays with the table. Either way finalPass must
    // be over, since it reads the last linked node of a record and updates the tails.
    if (ends_.capacity() > kKeptChainEnds) ends_.release();
}

// link_expr1 links one expression and leaves its siblings alone, so the list is stepped here. A
// null list links nothing.
void SymbolTable::useLinkList(TreeNode* first, std::uint32_t scope) {
    for (TreeNode* n = first; !isNull(n); n = n->getNext()) link_expr1(n, scope);
}

// The walk keeps its pending lists on a stack, so that statement nesting
// costs no native stack. Each WalkItem walks a list from its node on; what a
// statement walks below it is pushed above its list's continuation.
void SymbolTable::resolveNamesFrom(TreeNode* first, std::uint32_t scope, bool alone) {
    // The kept stack is taken and given back: a nested call makes its own.
    struct Kept {
        // The reference is bound before the vector is moved out, as members are initialised in the
        // order they are declared.
        std::vector<WalkItem>& home;
        std::vector<WalkItem> work;
        // Runs on a throw as well, so the room comes back cleared. When calls nest, the outer call
        // gives its vector back last and that one is kept.
        ~Kept() {
            work.clear();
            home = std::move(work);
        }
    } kept{walkWork_, std::move(walkWork_)};
    std::vector<WalkItem>& work = kept.work;
    work.clear();
    work.push_back({first, scope, false});
    // What is pushed last is walked first. For an if followed by a statement c, c is pushed before
    // the clauses, so the clauses and all below them are linked before c.
    auto walk = [&work](TreeNode* list, std::uint32_t s) {
        if (!isNull(list)) work.push_back({list, s, false});
    };
    while (!work.empty()) {
        WalkItem const item = work.back();
        work.pop_back();
        // linkFunction puts this item beneath the function's body, so it comes off when everything
        // inside the function has been walked.
        if (item.finalize) {
            finalizeScope(item.scope);
            continue;
        }
        TreeNode* n = item.node;
        std::uint32_t const s = item.scope;
        if (isNull(n)) continue;
        // Only the first node taken leaves its siblings out; the lists below it are walked in
        // full.
        if (alone)
            alone = false;
        else
            walk(n->getNext(), s);
        traceEnter("resolveNamesWithinScope", n, s);
        // An identifier key on any other node kind would mislead the choices
        // linkExpressionStatement and linkCommand make by that key.
        if (n->getIdKey() != IdKey::NO_MATCH && !n->is(TKIND::ID)) throw FatalInternalException();
        switch (n->getKind()) {
        case TKIND::IF:
            walk(ifStatement::getFirstClause(n), s);
            break;
        case TKIND::IFHEAD:
        case TKIND::ELSEIF:
            // The condition is linked at once while the body is only pushed, so names of the
            // condition join their records before those of the body.
            useLinkList(conditional::getCondition(n), s);
            walk(statement::getBody(n), s);
            break;
        case TKIND::ELSE:
            walk(statement::getBody(n), s);
            break;
        case TKIND::SWITCH:
            useLinkList(switchStatement::getExpression(n), s);
            walk(switchStatement::getFirstCase(n), s);
            break;
        case TKIND::CASE:
            useLinkList(caseClause::getValue(n), s);
            walk(statement::getBody(n), s);
            break;
        case TKIND::WHILE:
            useLinkList(conditional::getCondition(n), s);
            walk(statement::getBody(n), s);
            break;
        case TKIND::BREAK:
        case TKIND::RETURN:
        case TKIND::CONTINUE:
            break;
        case TKIND::GLOBAL:
            for (TreeNode* x = global::getFirstName(n); !isNull(x); x = x->getNext()) link_name(x, s, u::Global);
            break;
        case TKIND::PERSISTENT:
            for (TreeNode* x = persistent::getFirstName(n); !isNull(x); x = x->getNext()) link_name(x, s, u::Pers);
            break;
        case TKIND::CATCH: {
            TreeNode* id = catchClause::getIdentifier(n);
            if (!isNull(id)) link_name(id, s, u::CatchDef);
            walk(statement::getBody(n), s);
            break;
        }
        case TKIND::FUNCTION:
            linkFunction(n, s, work);
            break;
        case TKIND::FOR:
        case TKIND::PARFOR:
        case TKIND::DISTFOR: {
            TreeNode* header = n->getLeft();
            if (!header->is(TKIND::ETC)) throw FatalInternalException();
            TreeNode* variable = loop::getVariable(n);
            // A plain loop variable gets its own use kind; an indexed or dotted one is linked like
            // the target of an assignment.
            if (variable->is(TKIND::ID))
                link_name(variable, s, u::VarFor);
            else
                link_expr_lhs(variable, s);
            useLinkList(loop::getRange(n), s);
            // A parfor may carry one more operand beside its header, and it is read as an
            // expression.
            if (n->is(TKIND::PARFOR)) useLinkList(header->getNext(), s);
            walk(statement::getBody(n), s);
            break;
        }
        case TKIND::CLASSDEF:
            // A class is linked to its end within this call, its method bodies through nested
            // walks, whereas a function leaves its body on this stack.
            linkClass(n);
            break;
        case TKIND::EXPR:
        case TKIND::PRINT:
            linkExpressionStatement(n, s);
            break;
        case TKIND::DCALL:
            linkCommand(n, s);
            break;
        case TKIND::SPMD:
            useLinkList(spmd::getArguments(n), s);
            walk(statement::getBody(n), s);
            // Marks the function that contains the block; the file level is no function and gets
            // no mark.
            if (s != 0) record(s).idClassification.insert(IdClassification::Spmdf);
            break;
        case TKIND::ARGUMENT: {
            link_name(argument::getName(n), s, u::ArgumentSignature);
            TreeNode* structName = argument::getStructName(n);
            if (!isNull(structName)) link_name(structName, s, u::ClassRef);
            useLinkList(argument::getDefaultValue(n), s);
            // Here the class and validator names and the variables share the function's scope,
            // while for a property the former go to the file level. linkValidation throws on any
            // node that is not a PROPTYPEDECL.
            linkValidation(argument::getValidation(n), s, s);
            break;
        }
        default:
            // A kind with no case of its own has its children walked as statement lists. The right
            // one is pushed first so that the left one is walked first.
            walk(n->getRight(), s);
            walk(n->getLeft(), s);
            break;
        }
    }
}

// Links the name and the parameters at once and leaves the rest on the caller's stack. The
// function's own record doubles as the scope of its parameters and body.
void SymbolTable::linkFunction(TreeNode* f, std::uint32_t s, std::vector<WalkItem>& work) {
    idUse::IdUse use = u::NestDef;
    // count_ is read before link_name adds a record. In a function file holding main and then
    // helper, main sees 1 and becomes FunDef, while helper sees at least 2 and becomes SubfunDef.
    if (s == 0) use = (count_ == 1 && fileType_ == ca::FileType::FunctionFile) ? u::FunDef : u::SubfunDef;
    std::uint32_t const r = link_name(function::getName(f), s, use);
    // linkFunctionUplevels scans a body for nested functions only if its scope is in this set.
    if (s != 0) nestingScopes_.insert(s);
    // A name that is both output and input, as in function x = f(x), joins one record twice, which
    // checkDeclarations accepts.
    for (TreeNode* x = function::getOutputs(f); !isNull(x); x = x->getNext()) link_name(x, r, u::OutVar);
    for (TreeNode* x = function::getInputs(f); !isNull(x); x = x->getNext()) link_name(x, r, u::InVar);
    // The body is walked after the argument blocks and before the scope ends.
    work.push_back({nullNode(), r, true});
    if (!isNull(function::getBody(f))) work.push_back({function::getBody(f), r, false});
    TreeNode* blocks = function::getArgumentsBlocks(f);
    if (isNull(blocks)) return;
    // Argument blocks of a nested function are reported and their contents are not linked. The
    // body and the end of scope are already on the stack, so the function itself is still walked.
    if (s != 0) {
        addDiagnostic(linkDiagnostic::FVNST, {blocks});
        return;
    }
    std::vector<TreeNode*> lists;
    for (TreeNode* b = blocks; !isNull(b); b = b->getNext())
        if (b->is(TKIND::ARGUMENTS) && !isNull(argumentsBlock::getArguments(b)))
            lists.push_back(argumentsBlock::getArguments(b));
    // Pushed in reverse above the body: blocks A and B come off as A, B, the body, then the end of
    // the scope.
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) work.push_back({*it, r, false});
}

// Members go into the class record's scope k. Superclasses, property defaults, validators and
// enumeration arguments are linked at the file level instead, so their names do not mix with the
// members.
void SymbolTable::linkClass(TreeNode* d) {
    TreeNode* header = d->getLeft();
    std::uint32_t k = 0;
    if (!isNull(header)) {
        if (!header->is(TKIND::CEXPR)) throw FatalInternalException();
        TreeNode* name = header->getRight();
        TreeNode* superclasses = nullNode();
        if (name->is(TKIND::LT)) {
            superclasses = name->getRight();
            name = name->getLeft();
        }
        idUse::IdUse use = u::ClassSubDef;
        bool second = true;
        // In a class file the first definition is the main class and a later one is reported with
        // CLTWO. A script or a file of undetermined type may hold classes without that report, and
        // they still count as ClassSubDef.
        if (fileType_ == ca::FileType::ClassDefinitionFile && count_ == 1) {
            use = u::ClassDef;
            second = false;
        } else if (fileType_ == ca::FileType::Script || fileType_ == ca::FileType::Undetermined) {
            second = false;
        }
        if (second) addDiagnostic(linkDiagnostic::CLTWO, {name});
        k = link_name(name, 0, use);
        // The list leans left, so the names are linked from the last to the first: for A & B & C
        // the top AND gives C, the next gives B, and then A stands alone. The loop ends because an
        // ID has no left child.
        for (TreeNode* x = superclasses; !isNull(x);) {
            TreeNode* taken = x->is(TKIND::AND) ? x->getRight() : x;
            if (!taken->is(TKIND::ID)) throw FatalInternalException();
            link_name(taken, 0, u::ClassRef);
            x = x->getLeft();
        }
    }
    // Kept for the constructor test on the methods below; it is empty when the class has no
    // header.
    ca::utils::StringReference const className = isNull(header) ? ca::utils::StringReference() : nodeName(
        header->getRight()->is(TKIND::LT) ? header->getRight()->getLeft() : header->getRight());
    for (TreeNode* block = d->getRight(); !isNull(block); block = block->getNext()) {
        switch (block->getKind()) {
        case TKIND::PROPERTIES:
            for (TreeNode* m = block->getRight(); !isNull(m); m = m->getNext()) {
                if (isCommentOrMarker(m)) continue;
                if (!m->is(TKIND::EQUALS)) throw FatalInternalException();
                TreeNode* target = m->getLeft();
                if (target->is(TKIND::ID)) {
                    link_name(target, k, u::PropDef);
                } else if (target->is(TKIND::ATBASE)) {
                    // The name stands on the left of the ATBASE and its class names form a list on
                    // the right.
                    link_name(target->getLeft(), k, u::PropDef);
                    for (TreeNode* c = target->getRight(); !isNull(c); c = c->getNext()) link_name(c, 0, u::ClassRef);
                } else if (target->is(TKIND::PROPTYPEDECL)) {
                    link_name(validation::getName(target), k, u::PropDef);
                    // Class and validator names are looked up from the file level, but variables
                    // in validator arguments belong to the class, so that they can name other
                    // properties.
                    linkValidation(target, 0, k);
                } else {
                    throw FatalInternalException();
                }
                // In a property a = b, a joins the class scope and b the file level.
                useLinkList(m->getRight(), 0);
            }
            break;
        case TKIND::METHODS:
            for (TreeNode* m = block->getRight(); !isNull(m); m = m->getNext()) {
                bool const isFunction = m->is(TKIND::FUNCTION);
                if (!isFunction && !m->is(TKIND::PROTO)) continue;
                // The header keeps the outputs on its left; its right node pairs the name with the
                // inputs.
                TreeNode* name = m->getLeft()->getRight()->getLeft();
                std::uint32_t const r = link_name(name, k, u::MethDef);
                for (TreeNode* x = m->getLeft()->getLeft(); !isNull(x); x = x->getNext()) link_name(x, r, u::OutVar);
                for (TreeNode* x = m->getLeft()->getRight()->getRight(); !isNull(x); x = x->getNext())
                    link_name(x, r, u::InVar);
                if (isFunction) {
                    for (TreeNode* b = function::getArgumentsBlocks(m); !isNull(b); b = b->getNext())
                        if (b->is(TKIND::ARGUMENTS)) resolveNamesWithinScope(argumentsBlock::getArguments(b), r);
                }
                // The nested walk has ended when this returns, so the scope can be finalized
                // directly, without the stack item that linkFunction needs. The argument blocks
                // were walked first, as there.
                resolveNamesWithinScope(m->getRight(), r);
                finalizeScope(r);
                if (!isFunction) {
                    record(r).vcosClassification.insert(VcosClassification::Proto);
                } else {
                    ca::utils::StringReference const methodName = nodeName(name);
                    // A method named like its class is marked as constructor. The empty check
                    // keeps a class without a name from matching.
                    if (!className.empty() && methodName.view() == className.view())
                        record(r).vcosClassification.insert(VcosClassification::Ctor);
                }
            }
            break;
        case TKIND::EVENTS:
            for (TreeNode* m = block->getRight(); !isNull(m); m = m->getNext()) {
                if (isCommentOrMarker(m)) continue;
                if (!m->is(TKIND::EVENT) || !m->getLeft()->is(TKIND::ID)) throw FatalInternalException();
                link_name(m->getLeft(), k, u::EventDef);
            }
            break;
        case TKIND::ENUMERATION:
            for (TreeNode* m = block->getRight(); !isNull(m); m = m->getNext()) {
                if (isCommentOrMarker(m)) continue;
                // A member with arguments, such as Red(1), has its name on the left of the LP and
                // its arguments on the right.
                if (m->is(TKIND::LP)) {
                    if (!m->getLeft()->is(TKIND::ID)) throw FatalInternalException();
                    link_name(m->getLeft(), k, u::EnumDef);
                    useLinkList(m->getRight(), 0);
                } else if (m->is(TKIND::ID)) {
                    link_name(m, k, u::EnumDef);
                } else {
                    throw FatalInternalException();
                }
            }
            break;
        case TKIND::CELLMARK:
        case TKIND::COMMENT:
        case TKIND::BLKCOM:
            break;
        default:
            throw FatalInternalException();
        }
    }
    // The class scope ends after its last block, when each member has been linked.
    finalizeScope(k);
}

void SymbolTable::linkExpressionStatement(TreeNode* statement, std::uint32_t s) {
    TreeNode* e = statement->getLeft();
    // A CALL has to be taken apart here, because link_expr1 treats one as a broken invariant.
    if (e->is(TKIND::LP) || e->is(TKIND::CALL)) {
        TreeNode* f = e->getLeft();
        if (f->is(TKIND::ID)) {
            link_name(f, s, u::VarUseIx);
            // The use kind is refined after the link, since link_name expects a node that has no
            // use kind yet.
            if (hasColonArgument(e->getRight())) f->idUse = u::VarIxCol;
        } else {
            useLinkList(f, s);
        }
        switch (f->getIdKey()) {
        case IdKey::K_load:
            link_args(e->getRight(), s, u::VarDefInFcn);
            break;
        case IdKey::K_save:
            link_args(e->getRight(), s, u::VarSave);
            break;
        case IdKey::K_syms:
            linkArgsOfSyms(e->getRight(), s, u::VarDefInFcn);
            break;
        default:
            useLinkList(e->getRight(), s);
            // The arguments are linked as plain uses now. Whether clear is really the function,
            // and which names are variables, is known only when the scopes are complete, so the
            // call is kept for linkClearArguments.
            if (f->getIdKey() == IdKey::K_clear) pendingClearCalls_.push_back({e, s});
            break;
        }
    } else if (e->is(TKIND::EQUALS)) {
        // The target comes first, as in the text: in x = x + 1 the assignment precedes the use in
        // the chain.
        link_expr_lhs(e->getLeft(), s);
        useLinkList(e->getRight(), s);
    } else {
        useLinkList(e, s);
    }
}

// The words of a command are text, so they are linked only for the functions known to take names;
// for other commands just the command name is linked.
void SymbolTable::linkCommand(TreeNode* command, std::uint32_t s) {
    TreeNode* f = command->getLeft();
    if (!f->is(TKIND::ID)) throw FatalInternalException();
    TreeNode* args = command->getRight();
    switch (f->getIdKey()) {
    case IdKey::K_load:
        link_args(args, s, u::VarDefInFcn);
        break;
    case IdKey::K_save:
        link_args(args, s, u::VarSave);
        break;
    case IdKey::K_import:
        if (!isNull(args)) linkArgsOfImport(args, s, u::StaticImport);
        break;
    case IdKey::K_syms:
        linkArgsOfSyms(args, s, u::VarDefInFcn);
        break;
    case IdKey::K_clear:
        // The name f is linked further down. That is early enough, as its record is read only in
        // linkClearArguments.
        pendingClearCalls_.push_back({command, s});
        break;
    default:
        break;
    }
    link_name(f, s, u::FunUseDual);
}

// Uplevel links, function by function from the outermost inward; a
// function's record is finalized once its nested functions are done.
void SymbolTable::linkFunctionUplevels(TreeNode* function) {
    struct Frame {
        std::uint32_t record;
        TreeNode* nextStatement;  // next body statement to look at
        TreeNode* child;          // nested function being linked, or null
    };
    std::vector<Frame> frames;
    // ans is not linked outward; a nested function keeps its own record of it.
    std::u16string_view const ans = ca::globals::ans();
    // Links a function's own names outward and then puts its frame on the stack. The function's
    // name node must already hold its record, from link_name.
    auto enter = [this, &frames, ans](TreeNode* f) {
        std::uint32_t const r = function::getName(f)->getValue();
        // CH is the newest record of the scope, and NX leads from there to the older ones.
        std::uint32_t const newest = record(r).CH;
        if (newest != kNoSymbol && newest > r) {
            // The scope's records lie after its own, up to its newest; a
            // few more belong to what comes next. They are read newest
            // first, which no hardware prefetcher follows.
            std::uint32_t const end = std::min({newest + kRecordsAhead, count_, r + 1 + kPrefetchedRecords});
            auto lines = [](void const* from, void const* to) {
                for (char const* p = static_cast<char const*>(from); p < to; p += 64) __builtin_prefetch(p);
            };
            // The end is written as one past the last record, so that no element beyond the table
            // is indexed when end equals count_.
            lines(&records_[r + 1], &records_[end - 1] + 1);
            if (end <= ends_.size()) lines(&ends_[r + 1], &ends_[end - 1] + 1);
        }
        // Around a function of the file level only the file level is looked
        // into, and only for a function-like use: a variable needs no lookup.
        bool const fileLevel = record(r).P == 0;
        for (std::uint32_t q = newest; q != kNoSymbol; q = record(q).NX) {
            SymbolRecord const& rq = record(q);
            // Only function uses and clues from Va upward can belong to an outer name. The
            // comparison depends on the order of the clue values.
            bool const candidate = rq.clue == clue::Fu || rq.clue >= clue::Va;
            if (!candidate || rq.idClassification.test(IdClassification::StaticImport) || isNull(rq.head) ||
                rq.name.view() == ans)
                continue;
            if (fileLevel && rq.clue != clue::Fu && rq.clue != clue::Du && rq.clue != clue::Amb && rq.clue != clue::Cu)
                continue;
            std::uint32_t const o = findHashedInEnclosingScopes({rq.name, rq.key}, ends(q).lastLinked, rq.clue, r);
            if (o != kNoSymbol) establishUplevel(q, o);
        }
        // Only a scope that had a function linked in it has one to look for.
        bool const nests = !nestingScopes_.empty() && nestingScopes_.count(r) != 0;
        // With a null statement the frame is finalized and popped the first time the loop looks at
        // it.
        frames.push_back({r, nests ? function::getBody(f) : nullNode(), nullptr});
    };
    // Outer functions go first, so their shared names have already moved outward when an inner
    // function is looked at. Its own names then reach the final record in one step.
    enter(function);
    while (!frames.empty()) {
        Frame& top = frames.back();
        // The child's frame is gone, hence its record is final; now the pair gets its marks.
        if (top.child != nullptr) {
            record(function::getName(top.child)->getValue()).idClassification.insert(IdClassification::IsChild);
            record(top.record).idClassification.insert(IdClassification::HasChild);
            top.child = nullptr;
        }
        TreeNode* g = top.nextStatement;
        while (!isNull(g) && !g->is(TKIND::FUNCTION)) g = g->getNext();
        // The body list itself is searched, without descending into its statements. At its end
        // nothing nested is left to add to this record.
        if (isNull(g)) {
            finalizeRecord(top.record);
            frames.pop_back();
            continue;
        }
        // Both fields are set before enter, whose push_back may move the frames and leave top
        // dangling.
        top.nextStatement = g->getNext();
        top.child = g;
        enter(g);
    }
}

// Moves everything the inner record holds into the outer one and leaves the inner one without head
// or name; finalPass skips such a record and takes it out of the lists. On an early return both
// records stay as they were.
void SymbolTable::establishUplevel(std::uint32_t inner, std::uint32_t outer) {
    SymbolRecord& i = record(inner);
    SymbolRecord& o = record(outer);
    // The inner record must have occurrences and must not itself be the scope of other records,
    // which would lose their parent.
    if (isNull(i.head) || i.CH != kNoSymbol) throw FatalInternalException();
    if (i.clue == clue::Va) {
        // A variable assigned inside hides an outer function or class of that name, so the two
        // stay apart.
        if (o.clue == clue::Fd || o.clue == clue::Fu || o.clue == clue::Cd || o.clue == clue::Cu) return;
        if (o.clue == clue::Vu || o.clue == clue::Du || o.clue == clue::Amb) {
            TreeNode* use = nullNode();
            // Finds the earliest occurrence that is the outer function's own. Those marked as
            // outer variables were brought in from other nested functions and do not count.
            for (TreeNode* n = o.head; !isNull(n); n = n->getNextOccurrence())
                if (!n->isOuterVariable() && (isNull(use) || n->getPos() < use->getPos())) use = n;
            // The outer function only uses the name and the nested one assigns it: both places are
            // reported and the records stay apart. If the outer record holds nothing but
            // occurrences from nested functions, there is no such use and the link goes ahead.
            if (!isNull(use)) {
                // An earlier diagnostic for this use is not repeated, yet the link is still
                // refused.
                if (diagnosedFirstNodes_.count(use) != 0) return;
                TreeNode* assignment = firstOccurrenceWithClue(inner, clue::Va);
                if (isNull(assignment)) throw FatalInternalException();
                addDiagnostic(linkDiagnostic::SHVAU, {use, assignment});
                addDiagnostic(linkDiagnostic::SHVAI, {use});
                return;
            }
        }
    }
    if (traceOn())
        traceText("    establish uplevel " + std::to_string(inner) + " to " + std::to_string(outer) + " (" +
                  narrow(i.name.view()) + ")");
    if (i.idClassification.test(IdClassification::IsUsed))
        o.idClassification.insert(IdClassification::IsUsed).insert(IdClassification::CHUsed);
    if (i.idClassification.test(IdClassification::IsSet))
        o.idClassification.insert(IdClassification::IsSet).insert(IdClassification::CHSet);
    // Must run before the chains are joined; afterwards the loop would go on into the outer chain
    // and mark its own occurrences as well.
    for (TreeNode* n = i.head; !isNull(n); n = n->getNextOccurrence()) {
        n->value = outer;
        n->setOuterVariable();
    }
    // The inner chain goes in front of the outer one.
    ChainEnds& ie = ends(inner);
    ChainEnds& oe = ends(outer);
    // Inner a, b and outer c, d become a, b, c, d. Nested code mostly lies further down in the
    // text, so the order is marked as lost and sortChain restores it later.
    ie.tail->nextOccurrence = o.head;
    if (isNull(o.head)) oe.tail = ie.tail;
    else o.inOrder = false;
    o.inOrder = o.inOrder && i.inOrder;
    o.head = i.head;
    // The inner occurrence counts as the last linked, although the outer chain now follows it.
    oe.lastLinked = ie.lastLinked;
    o.declarations = declarations::join(i.declarations, o.declarations);
    i.declarations = declarations::None;
    // Done while the record still has its name, which the next line empties.
    forgetName(inner);
    i.name = ca::utils::StringReference();
    // The null head is the sign of an emptied record that later steps test for.
    i.head = ie.tail = ie.lastLinked = nullNode();
    o.clue = clue::combine(i.clue, o.clue);
}

// Puts the occurrences in text order and repairs both chain ends. A record marked as unordered
// must have at least one occurrence, since the front and back of the list are read.
void SymbolTable::sortChain(std::uint32_t index) {
    SymbolRecord& r = record(index);
    if (r.inOrder) return;
    std::vector<TreeNode*>& nodes = sortBuffer_;
    nodes.clear();
    for (TreeNode* n = r.head; !isNull(n); n = n->getNextOccurrence()) nodes.push_back(n);
    // Occurrences at the same position keep the order they had in the chain.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](TreeNode const* a, TreeNode const* b) { return a->getPos() < b->getPos(); });
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) nodes[k]->nextOccurrence = nodes[k + 1];
    // With positions 30, 10, 20 the node at 30 becomes the last but still points to the one at 10;
    // without this line the chain would run in a circle.
    nodes.back()->nextOccurrence = nullNode();
    r.head = nodes.front();
    ends(index).tail = nodes.back();
    r.inOrder = true;
}

// Settles what is still open in each record, closes the gaps left by merged records, sorts the
// chain and then checks it. The checks rely on that order.
void SymbolTable::finalPass() {
    constexpr std::uint32_t kAhead = 8;  // records whose first occurrence is fetched in advance
    // A record gives at most one diagnostic here: room for all at once, so
    // that the list is not copied as it grows, its pages given memory ahead.
    diagnosticsAhead_.stop();
    diagnostics_.reserve(diagnostics_.size() + count_);
    std::size_t const room = diagnostics_.capacity() * sizeof(DefinitionDiagnostic);
    bool const large = room >= ca::utils::kPagedBlockBytes;
    // Record 0 is the file level and has no occurrences to check.
    for (std::uint32_t i = 1; i < count_; ++i) {
        if (i + kAhead < count_) __builtin_prefetch(records_[i + kAhead].head);
        if (large && i % 64 == 0)
            diagnosticsAhead_.request(diagnostics_.data(), room, diagnostics_.size() * sizeof(DefinitionDiagnostic));
        // Left empty by establishUplevel, or without a name node from the start.
        if (isNull(records_[i].head)) continue;
        {
            SymbolRecord& r = records_[i];
            if (r.clue == clue::Du || r.clue == clue::Amb) {
                // A name still undecided counts as a variable that is set and used if isParam
                // knows it; otherwise it is taken for a function and reported as ambiguous.
                if (isParam(r.name)) {
                    r.clue = clue::Vd;
                    r.idClassification.insert(IdClassification::Param)
                        .insert(IdClassification::IsSet)
                        .insert(IdClassification::IsUsed);
                } else {
                    r.clue = clue::Fu;
                    r.idClassification.insert(IdClassification::Amb);
                    addDiagnostic(linkDiagnostic::MFAMB, {ends_[i].lastLinked});
                }
            }
            auto skipEmptied = [this](std::uint32_t c) {
                while (c != kNoSymbol && isNull(records_[c].head)) c = records_[c].NX;
                return c;
            };
            // With children 9, 8, 7 and 8 emptied, CH stays 9 and the NX of 9 becomes 7, so later
            // readers meet no empty record.
            r.CH = skipEmptied(r.CH);
            for (std::uint32_t c = r.CH; c != kNoSymbol; c = records_[c].NX) records_[c].NX = skipEmptied(records_[c].NX);
        }
        if (!records_[i].inOrder) sortChain(i);
        SymbolRecord& r = records_[i];
        if (r.clue == clue::Vd && !checkDeclarations(i)) r.clue = clue::Err;
        // An imported name that is also defined as a function or class here cannot stand for both.
        if (r.idClassification.test(IdClassification::StaticImport) && (r.clue == clue::Fd || r.clue == clue::Cd))
            r.clue = clue::Err;
        if (r.clue == clue::Err) reportDefinitionConflict(i);
    }
}

// Counts the declarations of a variable. False makes the caller turn the record into a conflict;
// true keeps it a variable, even where a milder diagnostic has been added here.
bool SymbolTable::checkDeclarations(std::uint32_t index) {
    // At most one input, output or property and no global or persistent:
    // nothing to report, and the chain need not be walked.
    if (record(index).declarations <= declarations::One) return true;
    std::uint32_t nIn = 0, nOut = 0, nGlobal = 0, nPers = 0, nProp = 0;
    TreeNode* firstGlobal = nullNode();
    TreeNode* secondGlobal = nullNode();
    TreeNode* declaration = nullNode();
    TreeNode* useBefore = nullNode();
    for (TreeNode* n = record(index).head; !isNull(n); n = n->getNextOccurrence()) {
        switch (n->getIdUse()) {
        case u::InVar:
            ++nIn;
            break;
        case u::OutVar:
            ++nOut;
            break;
        case u::Global:
            if (nGlobal == 0) firstGlobal = n;
            if (nGlobal == 1) secondGlobal = n;
            ++nGlobal;
            declaration = n;
            break;
        case u::Pers:
            ++nPers;
            declaration = n;
            break;
        case u::PropDef:
            ++nProp;
            break;
        case u::VarClear:
            break;
        default:
            // The chain is in text order, so this is the first ordinary occurrence ahead of any
            // global or persistent declaration. Occurrences from nested functions are left out.
            if (isNull(useBefore) && nGlobal == 0 && nPers == 0 && !n->isOuterVariable()) useBefore = n;
            break;
        }
    }
    std::uint32_t const total = nIn + nOut + nGlobal + nPers + nProp;
    if (total == 1) {
        // In x = 1; global x the assignment comes before the declaration, and GPFST is reported at
        // that assignment.
        if (!isNull(useBefore) && !isNull(declaration)) addDiagnostic(linkDiagnostic::GPFST, {useBefore});
        return true;
    }
    // Two inputs of one name, as in f(a, a), or two outputs are a conflict.
    if (nIn > 1 || nOut > 1) return false;
    if (nIn == 1 && nOut == 1 && nGlobal + nPers + nProp == 0) return true;
    // By now there is more than one declaration, and a persistent or a property allows no other
    // beside it.
    if (nPers + nProp > 0) return false;
    if (nGlobal == 0) return true;
    // The single global stands beside an input or output of the same name and is the place
    // reported.
    if (nGlobal == 1) {
        addDiagnostic(linkDiagnostic::REDEFGI, {firstGlobal});
        return true;
    }
    // Reported once, at the second global statement, however many follow.
    addDiagnostic(linkDiagnostic::REDEFGG, {secondGlobal});
    return true;
}

namespace {

// StaticImport belongs here because an imported name stands for a function or class just as a
// definition does.
bool isFunctionLikeDefinition(u::IdUse use) {
    switch (use) {
    case u::FunDef:
    case u::SubfunDef:
    case u::NestDef:
    case u::ClassDef:
    case u::ClassSubDef:
    case u::NestClassDef:
    case u::MethDef:
    case u::StaticImport:
        return true;
    default:
        return false;
    }
}

bool isVariableLikeDefinition(u::IdUse use) {
    switch (use) {
    case u::InVar:
    case u::OutVar:
    case u::Global:
    case u::Pers:
    case u::VarDefInFcn:
    case u::PropDef:
    case u::EventDef:
    case u::EnumDef:
        return true;
    default:
        return false;
    }
}

bool isAssignmentLike(u::IdUse use) {
    switch (use) {
    case u::VarAsg:
    case u::VarFor:
    case u::VarAsgCell:
    case u::VarAsgIx:
    case u::VarAsgIxCol:
    case u::VarIxCol:
    case u::VarAsgDot:
    case u::VarUseCell:
    case u::VarSave:
    case u::CatchDef:
    case u::VarAsgIdxDot:
    case u::ArgumentSignature:
        return true;
    default:
        return false;
    }
}

bool isFunctionUse(u::IdUse use) {
    return use == u::FunUseAt || use == u::FunUseDual || use == u::ValidatorDec || use == u::ClassRef;
}

// The earlier of two candidates by position; of equal positions the one met
// first.
void keepEarliest(TreeNode*& kept, TreeNode* n) {
    if (isNull(kept) || n->getPos() < kept->getPos()) kept = n;
}

}  // namespace

// Picks the two places that best show the conflict: two definitions if there are two, else a
// definition with a use that contradicts it, else a function use with an assignment.
void SymbolTable::reportDefinitionConflict(std::uint32_t index) {
    SymbolRecord& r = record(index);
    // The mark may come from linkFound, which has then reported the name already, so one name does
    // not give two reports.
    bool const suppressed = r.idClassification.test(IdClassification::Redef);
    if (traceOn())
        traceText(std::string("    **** new definition conflicts with old") + (suppressed ? " (suppressed)" : ""));
    if (suppressed) return;
    r.idClassification.insert(IdClassification::Redef);
    TreeNode* first = nullNode();
    TreeNode* second = nullNode();
    TreeNode* assignment = nullNode();
    TreeNode* functionUse = nullNode();
    TreeNode* classRef = nullNode();
    for (TreeNode* n = r.head; !isNull(n); n = n->getNextOccurrence()) {
        u::IdUse const use = n->getIdUse();
        if (isFunctionLikeDefinition(use) || isVariableLikeDefinition(use)) {
            // Keeps the two earliest definitions. For positions 40, 10, 25 the first is 40, then
            // 10 with 40 as second, and finally 25 replaces 40.
            if (isNull(first) || n->getPos() < first->getPos()) {
                second = first;
                first = n;
            } else if (isNull(second) || n->getPos() < second->getPos()) {
                second = n;
            }
        } else if (isAssignmentLike(use)) {
            keepEarliest(assignment, n);
        } else if (isFunctionUse(use)) {
            keepEarliest(functionUse, n);
            if (use == u::ClassRef) keepEarliest(classRef, n);
        }
    }
    if (!isNull(second)) {
        addDiagnostic(linkDiagnostic::REDEF, {first, second});
        return;
    }
    if (isNull(first)) {
        // Without a definition only a function use set against an assignment explains the
        // conflict, so both must be there.
        if (isNull(functionUse) || isNull(assignment)) throw FatalInternalException();
        addDiagnostic(linkDiagnostic::REDEF, {functionUse, assignment});
        return;
    }
    // A function or class is contradicted by an assignment or, failing that, by a class reference;
    // a variable is contradicted by a function use.
    TreeNode* partner = isFunctionLikeDefinition(first->getIdUse()) ? (isNull(assignment) ? classRef : assignment)
                                                                     : functionUse;
    if (isNull(partner)) {
        // No occurrence of the expected kind (an event also used with a dot,
        // say): the earliest other occurrence stands in, so that the report
        // still names both places.
        for (TreeNode* n = r.head; !isNull(n); n = n->getNextOccurrence())
            if (n != first) {
                // finalPass sorted the chain before calling, so the first node other than the
                // definition is the earliest.
                partner = n;
                break;
            }
    }
    // A lone occurrence has no second place to name, so nothing is reported.
    if (isNull(partner)) return;
    addDiagnostic(linkDiagnostic::REDEF, {first, partner});
}

}  // namespace ca::core
