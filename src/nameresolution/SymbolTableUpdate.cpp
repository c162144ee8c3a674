// Rebinding of the syntax-level symbol table to the syntax tree, and the
// walk that adds what the core records lack: anonymous-function scopes and
// parameters, the uses inside anonymous functions, and the imports.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "ast/TreeBuilder.hpp"
#include "nameresolution/SymbolTable.hpp"

namespace ca::nameresolution {

using namespace ca::astapi;
using ca::core::idUse::IdUse;
namespace idUse = ca::core::idUse;

// Walks the syntax tree with an explicit stack instead of recursion, so deep nesting costs heap
// rather than call stack. work_ holds what is still to be done and scopes_ the scopes around the
// current node; each scope pushed is matched by a Leave or LeaveAnonymous item that pops it. Uses
// are recorded only while depth_ is above zero, whereas imports are collected at any depth.
class SymbolTable::UpdateVisitor {
public:
    explicit UpdateVisitor(SymbolTable& table) : table_(table) {}

    void run(Node const& root) {
        work_.push_back({Op::Visit, &root, idUse::None});
        while (!work_.empty()) {
            // Copied, not referenced: the handlers push onto work_, which may move its storage.
            Item const item = work_.back();
            work_.pop_back();
            switch (item.op) {
                case Op::Visit:
                    visit(*item.node);
                    break;
                case Op::Record:
                    recordUse(static_cast<Identifier const&>(*item.node), item.use);
                    break;
                case Op::Leave:
                    scopes_.pop_back();
                    break;
                case Op::LeaveAnonymous:
                    --depth_;
                    scopes_.pop_back();
                    break;
            }
        }
    }

private:
    enum class Op { Visit, Record, Leave, LeaveAnonymous };
    struct Item {
        Op op;
        Node const* node;
        IdUse use;
    };

    void push(Node const& n) { work_.push_back({Op::Visit, &n, idUse::None}); }
    void pushRecord(Identifier const& id, IdUse use) { work_.push_back({Op::Record, &id, use}); }

    // Children pop in traversal order.
    void pushChildren(Node const& n) {
        // Only the items pushed here are reversed; those below mark stay put. Children a, b, c are
        // pushed in that order, become c, b, a, and a is popped first.
        std::size_t const mark = work_.size();
        lf::astapi::forEachChild(n, [&](Node const& c) { push(c); });
        std::reverse(work_.begin() + static_cast<std::ptrdiff_t>(mark), work_.end());
    }
    template <class T>
    void pushList(Range<T const> list) {
        for (auto it = list.end(); it != list.begin();) push(**--it);
    }

    SymbolTableScope* top() const { return scopes_.empty() ? nullptr : scopes_.back(); }

    // Only inside anonymous functions, and only for Identifiers the core
    // linker left without a use. A name that no scope holds records nothing.
    void recordUse(Identifier const& id, IdUse use) {
        if (depth_ == 0 || ca::ast::impl(id).idUse != idUse::None) return;
        SymbolTableScope const* s = top();
        if (!s) return;
        if (SymbolTableEntry* e = s->find(id.getNameText())) e->updateEntry(&id, use);
    }

    // Looks only at names this scope introduces itself, so a parameter that shares its name with
    // an outer symbol gets its own entry instead of adding to the outer one.
    void recordParameter(SymbolTableScope* scope, Identifier const& id) {
        SymbolTableEntry* e = scope->getSymbolIntroducedInScope(id.getNameText());
        if (!e) e = table_.addEntry(std::make_unique<SymbolTableEntry>(id.getNameText()), scope);
        e->updateEntry(&id, idUse::InVar);
    }

    // A node with no known scope still pushes a null, because the Leave item pops one scope
    // unconditionally. That item goes below the children and so runs after all of them.
    void enterScope(Node const& n) {
        auto const it = table_.byNode_.find(&n);
        scopes_.push_back(it == table_.byNode_.end() ? nullptr : it->second);
        work_.push_back({Op::Leave, &n, idUse::None});
        pushChildren(n);
    }

    // Parameters are entered before the body is even pushed, so in @(x) x + y the scope already
    // holds x when the x of the body is looked up.
    void visitAnonymousFunction(AnonymousFunction const& a) {
        ++depth_;
        SymbolTableScope* const scope = table_.addAnonymousScope(top(), a);
        scopes_.push_back(scope);
        work_.push_back({Op::LeaveAnonymous, &a, idUse::None});
        for (InputArgument const* input : a.getInputs()) {
            if (auto id = input->getInput()) recordParameter(scope, *id);
            else if (!input->getIgnoredInput())
                throw std::logic_error("InputArgument has neither an Identifier nor an Ignored");
        }
        push(a.getBody());
    }

    // base(...), base{...}, base.field, base.(expr): an Identifier base is
    // recorded with the given use, any other base visited, then the rest.
    template <class T>
    void visitIndexed(T const& n, IdUse use) {
        // The arguments go on the stack first, so a base that is not an Identifier is popped
        // before them. In f(x)(y) the inner f(x) is walked before y.
        pushList(n.getArguments());
        visitBase(n.getOperand(), use);
    }
    void visitBase(Expression const& base, IdUse use) {
        if (auto const* id = nodeCast<Identifier>(&base)) recordUse(*id, use);
        else push(base);
    }

    // Stores each argument whole in the innermost scope: pkg.* goes to the star imports with its
    // suffix kept, pkg.f to the fully qualified ones. Without a scope the command is ignored.
    void visitImport(ImportCommand const& c) {
        SymbolTableScope* const s = top();
        if (!s) return;
        for (CharVectorLiteral const* arg : c.getArguments()) {
            std::u16string_view const text = arg->getValueText();
            if (text.size() < 2) continue;
            if (text.ends_with(u".*")) s->insertToStarQualifiedImports(std::u16string(text));
            else s->insertToFullyQualifiedImports(std::u16string(text));
        }
    }

    // Cases that push several parts do so last part first, since the stack hands them back in
    // reverse. Cases that return without pushing cut off the whole subtree.
    void visit(Node const& n) {
        switch (n.getKind()) {
            case NodeKind::Program:
            case NodeKind::Classdef:
            case NodeKind::Function:
            case NodeKind::MethodDeclaration:
            case NodeKind::MethodDefinition:
                enterScope(n);
                return;
            case NodeKind::AnonymousFunction:
                visitAnonymousFunction(static_cast<AnonymousFunction const&>(n));
                return;
            case NodeKind::Identifier:
                recordUse(static_cast<Identifier const&>(n), idUse::VarUse);
                return;
            case NodeKind::ParenOperation: {
                auto const& p = static_cast<ParenOperation const&>(n);
                // One direct colon argument is enough: A(:, 1) records A as VarIxCol, A(1, 2) as
                // VarUseIx. In A(B(:)) the colon counts for B only.
                bool colon = false;
                for (Expression const* arg : p.getArguments()) colon = colon || arg->getKind() == NodeKind::ColonIndex;
                visitIndexed(p, colon ? idUse::VarIxCol : idUse::VarUseIx);
                return;
            }
            case NodeKind::BraceOperation:
                visitIndexed(static_cast<BraceOperation const&>(n), idUse::VarUseCell);
                return;
            case NodeKind::DotOperation: {
                auto const& d = static_cast<DotOperation const&>(n);
                push(d.getArgument());
                visitBase(d.getOperand(), idUse::VarDot);
                return;
            }
            case NodeKind::DotParenOperation: {
                auto const& d = static_cast<DotParenOperation const&>(n);
                push(d.getArgument());
                visitBase(d.getOperand(), idUse::VarDot);
                return;
            }
            case NodeKind::BinaryOperation: {
                auto const& b = static_cast<BinaryOperation const&>(n);
                if (b.getBinaryOperator() == lf::astapi::BinaryOperator::AtBase) {
                    // Queued rather than recorded at once, because the left operand pushed below
                    // must be handled first. A right operand that is not an Identifier is dropped
                    // without a visit.
                    if (auto const* id = nodeCast<Identifier>(&b.getRightOperand())) pushRecord(*id, idUse::ClassRef);
                } else {
                    push(b.getRightOperand());
                }
                push(b.getLeftOperand());
                return;
            }
            case NodeKind::UnaryOperation: {
                auto const& u = static_cast<UnaryOperation const&>(n);
                auto const op = u.getUnaryOperator();
                if (op == lf::astapi::UnaryOperator::Quest) return;
                if (op == lf::astapi::UnaryOperator::At && u.getOperand().getKind() == NodeKind::Identifier) return;
                push(u.getOperand());
                return;
            }
            case NodeKind::ImportCommand:
                visitImport(static_cast<ImportCommand const&>(n));
                return;
            case NodeKind::Attribute:
                return;
            case NodeKind::Event:
                push(static_cast<Event const&>(n).getIdentifier());
                return;
            case NodeKind::Validation:
                if (auto cls = static_cast<Validation const&>(n).getClass()) push(*cls);
                return;
            case NodeKind::ArgumentsBlock: {
                // Decided by the node two levels up: the block is walked when its parent sits
                // directly in a MethodsBlock or the Program, so the block of a function nested in
                // another function is skipped, as is one with no grandparent.
                auto const function = n.getParent();
                auto const outer = function ? function->getParent() : nullptr;
                if (outer && (outer->getKind() == NodeKind::MethodsBlock || outer->getKind() == NodeKind::Program))
                    pushChildren(n);
                return;
            }
            default:
                pushChildren(n);
                return;
        }
    }

    SymbolTable& table_;
    std::vector<SymbolTableScope*> scopes_;  // innermost last; may hold null
    std::vector<Item> work_;
    unsigned depth_ = 0;  // enclosing anonymous functions
};

namespace {

// The walk changes something only where there is an anonymous function or
// an import command; without either it would only enter and leave scopes.
bool mayNeedVisit(std::span<ca::core::TreeNode* const> nodes) {
    // An empty list cannot rule anything out, so the walk runs.
    if (nodes.empty()) return true;
    for (ca::core::TreeNode const* n : nodes) {
        if (n->is(TKIND::ANON)) return true;
        if (n->is(TKIND::DCALL) && n->getLeft()->getText().view() == u"import") return true;
    }
    return false;
}

}  // namespace

// Moves the table from core nodes to syntax-tree nodes, one way: it demands tree-node mode and
// leaves that mode near the end. The steps depend on each other, as entries are rebound through
// nodeIndex_ before it is dropped, and byNode_ is filled before the walk, which looks scopes up
// there.
void SymbolTable::updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                              ca::astapi::Program const& program) {
    requireTreeNodeMode();
    if (!idUses_->hasASTSupport()) idUses_->updateToAST(nodes, builder, program);
    // Each Identifier of an indexed node gets the entry the index holds for
    // the node. Every indexed node is a use of that entry, so the same pass
    // turns the uses into occurrences; it goes in node order, which keeps
    // the reads of both trees close together.
    auto const take = [&](ca::core::TreeNode const* core, SymbolTableEntry* entry) {
        if (Identifier const* id = builder.getIdentifier(core)) {
            ca::ast::impl(*id).symbol = entry;
            entry->addOccurrenceOfUse(id);
        }
    };
    // Every entry starts rebinding before the first occurrence is added and finishes after the
    // last one, across both index containers.
    for (auto const& e : entries_) e->beginRebinding();
    for (IndexSlot const& slot : nodeIndex_)
        if (slot.node) take(slot.node, slot.entry);
    for (auto const& [core, entry] : nodeIndexOverflow_) take(core, entry);
    // Swapping with an empty temporary gives the storage back, which clear() need not do.
    decltype(nodeIndex_)().swap(nodeIndex_);
    decltype(nodeIndexOverflow_)().swap(nodeIndexOverflow_);
    for (auto const& e : entries_) e->finishRebinding();
    byCoreNode_.clear();
    for (auto const& s : scopes_) {
        s->updateToAST(builder, &program);
        // Keyed after the scope's own update, so that getOpeningNode() is read for the syntax
        // tree.
        byNode_.emplace(s->getOpeningNode(), s.get());
    }
    std::erase_if(entries_, [](auto const& e) { return e->empty(); });
    treeNodeSupport_ = false;
    astSupport_ = true;
    if (mayNeedVisit(nodes)) UpdateVisitor(*this).run(program);
}

}  // namespace ca::nameresolution
