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

class SymbolTable::UpdateVisitor {
public:
    explicit UpdateVisitor(SymbolTable& table) : table_(table) {}

    void run(Node const& root) {
        work_.push_back({Op::Visit, &root, idUse::None});
        while (!work_.empty()) {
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

    // The same for one subtree, entered with the given innermost scope, as
    // the whole walk would enter it.
    void runFrom(Node const& n, SymbolTableScope* scope) {
        scopes_.assign(1, scope);
        depth_ = 0;
        work_.push_back({Op::Visit, &n, idUse::None});
        while (!work_.empty()) {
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
                case Op::LeaveAnonymous:
                    if (item.op == Op::LeaveAnonymous) --depth_;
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

    void recordParameter(SymbolTableScope* scope, Identifier const& id) {
        SymbolTableEntry* e = scope->getSymbolIntroducedInScope(id.getNameText());
        if (!e) e = table_.addEntry(scope, id.getNameText());
        e->updateEntry(&id, idUse::InVar);
    }

    void enterScope(Node const& n) {
        auto const it = table_.byNode_.find(&n);
        scopes_.push_back(it == table_.byNode_.end() ? nullptr : it->second);
        work_.push_back({Op::Leave, &n, idUse::None});
        pushChildren(n);
    }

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
        pushList(n.getArguments());
        visitBase(n.getOperand(), use);
    }
    void visitBase(Expression const& base, IdUse use) {
        if (auto const* id = nodeCast<Identifier>(&base)) recordUse(*id, use);
        else push(base);
    }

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

bool isImport(ca::core::TreeNode const* n) {
    return n->is(TKIND::DCALL) && n->getLeft()->getText().view() == u"import";
}

bool opensScope(NodeKind k) {
    switch (k) {
        case NodeKind::Program:
        case NodeKind::Classdef:
        case NodeKind::Function:
        case NodeKind::MethodDeclaration:
        case NodeKind::MethodDefinition:
            return true;
        default:
            return false;
    }
}

// Whether the whole walk, at parent p, goes on into its child c.
bool walkEnters(Node const& p, Node const& c) {
    switch (p.getKind()) {
        case NodeKind::AnonymousFunction:
            return &static_cast<AnonymousFunction const&>(p).getBody() == &c;
        case NodeKind::BinaryOperation: {
            auto const& b = static_cast<BinaryOperation const&>(p);
            return b.getBinaryOperator() != lf::astapi::BinaryOperator::AtBase || &b.getRightOperand() != &c;
        }
        case NodeKind::UnaryOperation:
            return static_cast<UnaryOperation const&>(p).getUnaryOperator() != lf::astapi::UnaryOperator::Quest;
        case NodeKind::Attribute:
        case NodeKind::ImportCommand:
        case NodeKind::Identifier:
            return false;
        case NodeKind::Event:
            return &static_cast<Event const&>(p).getIdentifier() == &c;
        case NodeKind::Validation: {
            auto cls = static_cast<Validation const&>(p).getClass();
            return cls && &*cls == &c;
        }
        case NodeKind::ArgumentsBlock: {
            auto const function = p.getParent();
            auto const outer = function ? function->getParent() : nullptr;
            return outer && (outer->getKind() == NodeKind::MethodsBlock || outer->getKind() == NodeKind::Program);
        }
        default:
            return true;
    }
}

// Where the walk does something, each with the scope the whole walk would
// have innermost there: the anonymous functions not inside another one and
// the import commands, in tree order. False when a core node of either kind
// has no such syntax node, or two places cannot be ordered.
struct Place {
    Node const* node;
    Node const* opener;
};
bool findPlaces(std::span<ca::core::TreeNode const* const> marks, ca::ast::TreeBuilder const& builder,
                Program const& program, std::vector<Place>& places) {
    auto const& syntax = builder.getNodes();
    for (ca::core::TreeNode const* n : marks) {
        bool const anon = n->is(TKIND::ANON);
        std::uint32_t const serial = n->getSerial();
        Node const* s = serial < syntax.size() ? syntax[serial] : nullptr;
        // An import not ended by a semicolon is held by a PrintStatement.
        if (!anon && s && s->getKind() == NodeKind::PrintStatement)
            s = &static_cast<PrintStatement const&>(*s).getStatement();
        if (!s || s->getKind() != (anon ? NodeKind::AnonymousFunction : NodeKind::ImportCommand)) return false;
        Node const* opener = nullptr;
        bool reached = true;
        Node const* child = s;
        for (auto p = s->getParent(); p; child = &*p, p = p->getParent()) {
            if (p->getKind() == NodeKind::AnonymousFunction || !walkEnters(*p, *child)) {
                reached = false;
                break;
            }
            if (!opener && opensScope(p->getKind())) opener = &*p;
        }
        if (!reached) continue;
        if (child != &program || !opener) return false;
        places.push_back({s, opener});
    }
    std::sort(places.begin(), places.end(),
              [](Place const& a, Place const& b) { return a.node->getPosition() < b.node->getPosition(); });
    for (std::size_t i = 1; i < places.size(); ++i)
        if (places[i - 1].node->getPosition() == places[i].node->getPosition()) return false;
    return true;
}

}  // namespace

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
    for (auto const& e : entries_) e->beginRebinding();
    for (IndexSlot const& slot : nodeIndex_)
        if (slot.node) take(slot.node, slot.entry);
    for (auto const& [core, entry] : nodeIndexOverflow_) take(core, entry);
    decltype(nodeIndex_)().swap(nodeIndex_);
    decltype(nodeIndexOverflow_)().swap(nodeIndexOverflow_);
    for (auto const& e : entries_) e->finishRebinding();
    byCoreNode_.clear();
    // The core nodes of anonymous functions and import commands: the walk
    // changes something only there.
    std::vector<ca::core::TreeNode const*> marks;
    std::size_t anonymous = 0;
    for (ca::core::TreeNode const* n : nodes) {
        if (n->is(TKIND::ANON)) {
            marks.push_back(n);
            ++anonymous;
        } else if (isImport(n)) {
            marks.push_back(n);
        }
    }
    byNode_.reserve(scopes_.size() + anonymous);
    for (SymbolTableScope* s : scopes_) {
        s->updateToAST(builder, &program);
        byNode_.emplace(s->getOpeningNode(), s);
    }
    std::erase_if(entries_, [](auto const& e) { return e->empty(); });
    treeNodeSupport_ = false;
    astSupport_ = true;
    if (!nodes.empty() && marks.empty()) return;
    // Only the places where the walk changes something are walked.
    std::vector<Place> places;
    if (nodes.empty() || !findPlaces(marks, builder, program, places)) {
        UpdateVisitor(*this).run(program);
        return;
    }
    UpdateVisitor visitor(*this);
    for (Place const& p : places) {
        auto const it = byNode_.find(p.opener);
        visitor.runFrom(*p.node, it == byNode_.end() ? nullptr : it->second);
    }
}

}  // namespace ca::nameresolution
