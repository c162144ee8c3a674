#include "ast/TreeBuilder.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ast/Numbering.hpp"
#include "core/Accessors.hpp"
#include "core/CodeManager.hpp"
#include "core/NumericLiteral.hpp"
#include "core/TextUtils.hpp"
#include "core/TreeUtils.hpp"

namespace ca::ast {

using core::TreeNode;
using lf::astapi::BinaryOperator;
using lf::astapi::Range;
using lf::astapi::UnaryOperator;
using astapi::Node;
using astapi::NodeKind;
using K = TKIND;

namespace {

[[noreturn]] void fail() { throw utils::FatalInternalException(); }

bool absent(const TreeNode* n) { return core::isNull(n); }
bool is(const TreeNode* n, K k) { return n->kind == k; }
bool isCommentKind(const TreeNode* n) {
    return is(n, K::CELLMARK) || is(n, K::COMMENT) || is(n, K::BLKCOM) || is(n, K::BLKEND);
}
std::uint32_t pos(const TreeNode* n) { return n->getPos(); }
std::uint32_t lastPos(const TreeNode* n) {
    return n->text.size() == 0 ? pos(n) : pos(n) + static_cast<std::uint32_t>(n->text.size()) - 1;
}
std::uint32_t posOr(const Node* n, std::uint32_t fallback) { return n ? n->getPosition() : fallback; }

template <class T>
T* mut(const T* p) {
    return const_cast<T*>(p);
}

}  // namespace

// ------------------------------------------------------------ lookups --

Node* TreeBuilder::slot(const TreeNode* node) const {
    if (absent(node)) return nullptr;
    const std::uint32_t s = node->serial;
    if (s >= core_.size() || core_[s] != node) fail();
    return nodes_[s];
}

void TreeBuilder::store(const TreeNode* core, Node* node) { nodes_.at(core->serial) = node; }

template <class T>
Range<T> TreeBuilder::collectNodes(const TreeNode* first) {
    std::vector<T*> items;
    for (const TreeNode* c = first; !absent(c); c = c->next) {
        if (isCommentKind(c)) continue;
        // A chain element without a node of the type is skipped.
        if (T* n = lookup<T>(c)) items.push_back(n);
    }
    return factory_->copyRange(items);
}

void TreeBuilder::setParent(Node* child, Node* parent) {
    if (child) child->parent = parent;
}

void TreeBuilder::setParentOfList(const TreeNode* first, Node* parent) {
    for (const TreeNode* c = first; !absent(c); c = c->next) {
        if (isCommentKind(c)) continue;
        setParent(slot(c), parent);
    }
}

void TreeBuilder::copyContext(const TreeNode* core, const Node* node) { nodeData(*node).Context = core->getContext(); }

void TreeBuilder::copyFlags(const TreeNode* core, const Node* node) { nodeData(*node).coreFlags = core->nodeFlags.bits(); }

void TreeBuilder::reuseChildNode(const TreeNode* child, const TreeNode* core) {
    Node* n = lookup<Node>(child);
    store(core, n);
    if (n) nodeData(*n).Context |= core->getContext();
}

// The node's text as a view of the tree's own copy of the source.
std::u16string_view TreeBuilder::sourceView(const TreeNode* core) const {
    if (core->text.size() == 0) return {};
    return factory_->makeSourceReference(pos(core), core->text.size());
}

// ---------------------------------------------------------------- walk --

std::shared_ptr<AST> TreeBuilder::buildAstFromParseTree(std::span<const TreeNode* const> coreNodes,
                                                        std::uint32_t fileType,
                                                        std::shared_ptr<const utils::CodeManager> code,
                                                        std::shared_ptr<const astapi::LineColumnMap> lines,
                                                        std::shared_ptr<const context::ContextAnalysis> contexts) {
    if (!code || !lines) fail();
    contextAnalysis_ = std::move(contexts);
    code_ = code;
    core_ = coreNodes;
    nodes_.assign(coreNodes.size(), nullptr);
    comments_.clear();
    firstPositions_.clear();
    const std::u16string_view text(code->data ? code->data : u"", code->length);
    factory_ = std::make_unique<NodeFactory>(text, std::move(lines), code);

    for (std::size_t i = coreNodes.size(); i-- > 0;) {
        const TreeNode* c = coreNodes[i];
        if (is(c, K::BLKCOM) || (is(c, K::COMMENT) && absent(c->next) && is(c->parent, K::BLKCOM))) {
            const TreeNode* outer = c;
            while (is(outer->parent, K::BLKCOM)) outer = outer->parent;
            if (!is(outer, K::BLKCOM)) fail();
            buildBlockComment(outer);
            if (outer->serial > i || core_[outer->serial] != outer) fail();
            i = outer->serial;  // every node from the block comment to c is consumed
            continue;
        }
        buildOne(c);
    }

    buildProgram(coreNodes);
    std::stable_sort(comments_.begin(), comments_.end(), [](const astapi::Comment* a, const astapi::Comment* b) {
        return a->getPosition() < b->getPosition();
    });
    auto comments = factory_->copyRange(comments_);
    numberTree(*program_);
    return std::make_shared<AST>(std::move(factory_), program_, fileType, comments);
}

void TreeBuilder::buildOne(const TreeNode* c) {
    const unsigned k = static_cast<unsigned>(c->kind);
    if (k <= 1 || k > 108) return;
    Node* n = buildStatementKinds(c);
    if (!n) n = buildDeclarationKinds(c);
    if (!n) n = buildExpressionKinds(c);
    if (n) store(c, n);
}

// ---------------------------------------------------------- statements --

Node* TreeBuilder::buildStatementKinds(const TreeNode* c) {
    auto& f = *factory_;
    switch (c->kind) {
        case K::IF:
            reuseChildNode(core::ifStatement::getFirstClause(c), c);
            return nullptr;
        case K::IFHEAD:
            return buildIfStatement(c);
        case K::ELSEIF: {
            auto* cond = lookup<astapi::Expression>(core::conditional::getCondition(c));
            const TreeNode* body = core::statement::getBody(c);
            auto* n = f.constructNode<ElseifBlockImpl>(cond, collectNodes<astapi::Statement>(body), pos(c));
            copyContext(c, n);
            setParent(cond, n);
            setParentOfList(body, n);
            return n;
        }
        case K::ELSE:
        case K::OTHERWISE: {
            const TreeNode* body = core::statement::getBody(c);
            Node* n;
            if (is(c, K::ELSE))
                n = f.constructNode<ElseBlockImpl>(collectNodes<astapi::Statement>(body), pos(c));
            else
                n = f.constructNode<OtherwiseBlockImpl>(collectNodes<astapi::Statement>(body), pos(c));
            copyContext(c, n);
            setParentOfList(body, n);
            return n;
        }
        case K::CASE: {
            auto* cond = lookup<astapi::Expression>(core::caseClause::getValue(c));
            const TreeNode* body = core::statement::getBody(c);
            auto* n = f.constructNode<CaseSelectionImpl>(cond, collectNodes<astapi::Statement>(body), pos(c));
            copyContext(c, n);
            setParent(cond, n);
            setParentOfList(body, n);
            return n;
        }
        case K::SWITCH:
            return buildSwitchStatement(c);
        case K::WHILE:
        case K::FOR:
        case K::PARFOR:
            return buildLoop(c);
        case K::SPMD:
            return buildSpmdStatement(c);
        case K::TRY:
            return buildTryStatement(c);
        case K::CATCH: {
            auto* id = lookup<astapi::Identifier>(core::catchClause::getIdentifier(c));
            const TreeNode* body = core::statement::getBody(c);
            auto* n = f.constructNode<CatchBlockImpl>(id, collectNodes<astapi::Statement>(body), pos(c));
            copyContext(c, n);
            setParent(id, n);
            setParentOfList(body, n);
            return n;
        }
        case K::GLOBAL:
        case K::PERSISTENT: {
            // The names start at the left child; a list without names stays empty.
            const TreeNode* first = c->left;
            Node* n;
            if (is(c, K::GLOBAL)) {
                auto* g = f.constructNode<GlobalStatementImpl>(collectNodes<astapi::Identifier>(first), pos(c));
                g->setClosingPosition(c->value);
                n = g;
            } else {
                auto* p = f.constructNode<PersistentStatementImpl>(collectNodes<astapi::Identifier>(first), pos(c));
                p->setClosingPosition(c->value);
                n = p;
            }
            copyContext(c, n);
            setParentOfList(first, n);
            return n;
        }
        case K::BREAK:
        case K::CONTINUE:
        case K::RETURN: {
            Node* n;
            if (is(c, K::BREAK))
                n = f.constructNode<BreakStatementImpl>(pos(c));
            else if (is(c, K::CONTINUE))
                n = f.constructNode<ContinueStatementImpl>(pos(c));
            else
                n = f.constructNode<ReturnStatementImpl>(pos(c));
            copyContext(c, n);
            return n;
        }
        case K::EXPR: {
            const TreeNode* e = core::statement::getExpression(c);
            if (is(e, K::EQUALS)) {
                reuseChildNode(e, c);
                return nullptr;
            }
            return buildExpressionStatement(c);
        }
        case K::PRINT:
            return buildPrintStatement(c);
        case K::EQUALS:
            if (is(c->parent, K::EXPR) || is(c->parent, K::PRINT)) return buildAssignment(c);
            return nullptr;  // a property: built with the declarations
        case K::BANG: {
            auto* ans = f.makeAnsIdentifier(pos(c));
            const std::u16string_view text = sourceView(c);
            auto* n = f.constructNode<BangStatementImpl>(ans, text.empty() ? text : text.substr(1), pos(c));
            n->setText(text);
            copyContext(c, n);
            ans->parent = n;
            return n;
        }
        case K::DCALL:
            return buildCommand(c);
        default:
            return nullptr;
    }
}

Node* TreeBuilder::buildIfStatement(const TreeNode* c) {
    auto& f = *factory_;
    auto* cond = lookup<astapi::Expression>(core::conditional::getCondition(c));
    const TreeNode* body = core::statement::getBody(c);
    auto ifBody = collectNodes<astapi::Statement>(body);
    std::vector<astapi::ElseifBlock*> elseifs;
    const TreeNode* s = c->next;
    for (; !absent(s) && (is(s, K::ELSEIF) || isCommentKind(s)); s = s->next)
        if (is(s, K::ELSEIF))
            if (auto* e = lookup<astapi::ElseifBlock>(s)) elseifs.push_back(e);
    astapi::ElseBlock* els = (!absent(s) && is(s, K::ELSE)) ? lookup<astapi::ElseBlock>(s) : nullptr;
    auto* n = f.constructNode<IfStatementImpl>(cond, ifBody, f.copyRange(elseifs), els, pos(c));
    n->setClosingPosition(c->value);
    copyContext(c, n);
    const TreeNode* owner = c->backLink;
    copyFlags(is(owner, K::IF) ? owner : c, n);
    setParent(cond, n);
    setParentOfList(body, n);
    for (auto* e : elseifs) setParent(e, n);
    setParent(els, n);
    return n;
}

Node* TreeBuilder::buildSwitchStatement(const TreeNode* c) {
    auto& f = *factory_;
    auto* expr = lookup<astapi::Expression>(core::switchStatement::getExpression(c));
    std::vector<astapi::CaseSelection*> cases;
    const TreeNode* s = core::statement::getBody(c);
    for (; !absent(s) && (is(s, K::CASE) || isCommentKind(s)); s = s->next)
        if (is(s, K::CASE))
            if (auto* k = lookup<astapi::CaseSelection>(s)) cases.push_back(k);
    astapi::OtherwiseBlock* otherwise = (!absent(s) && is(s, K::OTHERWISE)) ? lookup<astapi::OtherwiseBlock>(s) : nullptr;
    auto* n = f.constructNode<SwitchStatementImpl>(expr, f.copyRange(cases), otherwise, pos(c));
    n->setClosingPosition(c->value);
    copyContext(c, n);
    copyFlags(c, n);
    setParent(expr, n);
    for (auto* k : cases) setParent(k, n);
    setParent(otherwise, n);
    return n;
}

Node* TreeBuilder::buildLoop(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* body = core::statement::getBody(c);
    auto stmts = collectNodes<astapi::Statement>(body);
    const TreeNode* control = core::loop::getControl(c);
    Node* n;
    if (is(c, K::WHILE)) {
        auto* cond = lookup<astapi::Expression>(control);
        auto* w = f.constructNode<WhileStatementImpl>(cond, stmts, pos(c));
        w->setClosingPosition(c->value);
        setParent(cond, w);
        n = w;
    } else {
        const TreeNode* varCore = core::loop::getVariable(c);
        const TreeNode* rangeCore = core::loop::getRange(c);
        auto* var = lookup<astapi::Identifier>(varCore);
        auto* range = lookup<astapi::Expression>(rangeCore);
        const std::uint32_t header =
            control->value != 0 ? control->value : (absent(rangeCore) ? 0 : core::subtreeLastPosition(rangeCore));
        if (is(c, K::FOR)) {
            auto* loop = f.constructNode<ForStatementImpl>(var, range, stmts, pos(c));
            loop->setClosingPosition(c->value);
            loop->declarationClosingPosition = header;
            n = loop;
        } else {
            // The options follow the loop header; a loop without options has none.
            const TreeNode* options = control->next;
            auto opts = collectNodes<astapi::Expression>(options);
            auto* loop = f.constructNode<ParforStatementImpl>(var, range, opts, stmts, pos(c));
            loop->setClosingPosition(c->value);
            loop->declarationClosingPosition = header;
            setParentOfList(options, loop);
            n = loop;
        }
        setParent(var, n);
        setParent(range, n);
    }
    copyContext(c, n);
    copyFlags(c, n);
    setParentOfList(body, n);
    return n;
}

Node* TreeBuilder::buildSpmdStatement(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* argsCore = core::spmd::getArguments(c);
    const TreeNode* body = core::statement::getBody(c);
    auto* n = f.constructNode<SpmdStatementImpl>(collectNodes<astapi::Expression>(argsCore),
                                                 collectNodes<astapi::Statement>(body), pos(c));
    n->setClosingPosition(c->value);
    n->declarationClosingPosition = !absent(c->left) ? c->left->value : lastPos(c);
    copyContext(c, n);
    copyFlags(c, n);
    setParentOfList(argsCore, n);
    setParentOfList(body, n);
    return n;
}

Node* TreeBuilder::buildTryStatement(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* body = core::statement::getBody(c);
    auto* ctch = lookup<astapi::CatchBlock>(core::tryStatement::getCatch(c));
    auto* n = f.constructNode<TryStatementImpl>(collectNodes<astapi::Statement>(body), ctch, pos(c));
    n->setClosingPosition(c->value);
    copyContext(c, n);
    copyFlags(c, n);
    setParentOfList(body, n);
    setParent(ctch, n);
    return n;
}

ExpressionStatementImpl* TreeBuilder::buildExpressionStatement(const TreeNode* c) {
    auto& f = *factory_;
    auto* expr = lookup<astapi::Expression>(core::statement::getExpression(c));
    const std::uint32_t at = posOr(expr, pos(c));
    auto* ans = f.makeAnsIdentifier(at);
    auto* n = f.constructNode<ExpressionStatementImpl>(ans, expr, at);
    n->setClosingPosition(c->value);
    copyContext(c, n);
    setParent(expr, n);
    ans->parent = n;
    return n;
}

Node* TreeBuilder::buildPrintStatement(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* e = core::statement::getExpression(c);
    astapi::Statement* inner =
        is(e, K::EQUALS) ? lookup<astapi::Statement>(e) : static_cast<astapi::Statement*>(buildExpressionStatement(c));
    auto* n = f.constructNode<PrintStatementImpl>(inner, posOr(inner, pos(c)));
    copyContext(c, n);
    setParent(inner, n);
    return n;
}

Node* TreeBuilder::buildAssignment(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* lhsCore = core::assignment::getLhs(c);
    auto* rhs = lookup<astapi::Expression>(core::assignment::getRhs(c));
    Node* n;
    if (is(lhsCore, K::LB)) {
        const TreeNode* outputs = core::matrix::getFirstRow(lhsCore);
        auto* m = f.constructNode<MultiLhsAssignmentImpl>(collectNodes<astapi::Expression>(outputs), rhs, pos(lhsCore));
        m->setClosingPosition(c->parent->value);
        m->setTokenPosition(pos(c));
        setParentOfList(outputs, m);
        n = m;
    } else {
        auto* lhs = lookup<astapi::Expression>(lhsCore);
        auto* a = f.constructNode<AssignmentImpl>(lhs, rhs, posOr(lhs, pos(c)));
        a->setClosingPosition(c->parent->value);
        a->setTokenPosition(pos(c));
        setParent(lhs, a);
        n = a;
    }
    copyContext(c, n);
    setParent(rhs, n);
    return n;
}

Node* TreeBuilder::buildCommand(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* word = core::call::getFunction(c);
    const TreeNode* argsCore = core::call::getArguments(c);
    auto args = collectNodes<astapi::CharVectorLiteral>(argsCore);
    auto* ans = f.makeAnsIdentifier(pos(c));
    astapi::Statement* cmd;
    if (word->text.view() == u"import") {
        auto* imp = f.constructNode<ImportCommandImpl>(ans, args, pos(c));
        imp->setClosingPosition(c->value);
        cmd = imp;
    } else {
        auto* name = lookup<astapi::Identifier>(word);
        auto* inv = f.constructNode<CommandInvocationImpl>(ans, name, args, pos(c));
        inv->setClosingPosition(c->value);
        setParent(name, inv);
        cmd = inv;
    }
    copyContext(c, cmd);
    ans->parent = cmd;
    setParentOfList(argsCore, cmd);
    if (code_->getCharacter(c->value) == u';') return cmd;
    auto* print = f.constructNode<PrintStatementImpl>(cmd, pos(c));
    copyContext(c, print);
    cmd->parent = print;
    return print;
}

// -------------------------------------------------------- declarations --

astapi::InputArgument* TreeBuilder::buildInputArgument(const TreeNode* c) {
    auto& f = *factory_;
    InputArgumentImpl* in;
    if ((is(c, K::ID) || is(c, K::ANONID)) && c->text.view() != u"~") {
        auto* id = lookup<astapi::Identifier>(c);
        in = f.constructNode<InputArgumentImpl>(id, pos(c));
        setParent(id, in);
    } else if (is(c, K::ID) || is(c, K::ANONID) || is(c, K::IGNORED)) {
        auto* ig = lookup<astapi::Ignored>(c);
        in = f.constructNode<InputArgumentImpl>(ig, pos(c));
        setParent(ig, in);
    } else {
        fail();
    }
    copyContext(c, in);
    return in;
}

std::vector<astapi::InputArgument*> TreeBuilder::buildInputArguments(const TreeNode* first) {
    std::vector<astapi::InputArgument*> inputs;
    for (const TreeNode* c = first; !absent(c); c = c->next) inputs.push_back(buildInputArgument(c));
    return inputs;
}

Node* TreeBuilder::buildDeclarationKinds(const TreeNode* c) {
    switch (c->kind) {
        case K::FUNCTION: return buildFunction(c);
        case K::PROTO: return buildMethodDeclaration(c);
        case K::CLASSDEF: return buildClassdef(c);
        case K::PROPERTIES:
        case K::METHODS:
        case K::EVENTS:
        case K::ENUMERATION:
        case K::ARGUMENTS: return buildClassBlock(c);
        case K::EQUALS: return buildProperty(c);
        case K::PROPTYPEDECL: return buildValidation(c);
        case K::ATTR: return buildAttribute(c);
        case K::EVENT: return buildEvent(c);
        case K::ARGUMENT: return buildArgument(c);
        default: return nullptr;
    }
}

Node* TreeBuilder::buildFunction(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* outputsCore = core::function::getOutputs(c);
    const TreeNode* nameCore = core::function::getName(c);
    const TreeNode* inputsCore = core::function::getInputs(c);
    const TreeNode* blocksCore = core::function::getArgumentsBlocks(c);
    const TreeNode* bodyCore = core::function::getBody(c);
    auto outputs = collectNodes<astapi::Identifier>(outputsCore);
    auto* name = lookup<astapi::Identifier>(nameCore);
    auto inputList = buildInputArguments(inputsCore);
    auto inputs = f.copyRange(inputList);
    auto* ans = f.makeAnsIdentifier(pos(c));
    auto blocks = collectNodes<astapi::ArgumentsBlock>(blocksCore);
    auto body = collectNodes<Node>(bodyCore);
    const TreeNode* signature = c->left->right;  // holds the name and the inputs
    const std::uint32_t declEnd =
        !absent(signature) && signature->value != 0 ? signature->value : (absent(nameCore) ? 0 : lastPos(nameCore));
    // A function directly inside a methods block is a method even while the
    // contexts are not computed.
    const bool method = c->getContext().test(core::CX_METHOD) || is(c->parent, K::METHODS);
    Node* n;
    if (method) {
        auto* m = f.constructNode<MethodDefinitionImpl>(outputs, name, inputs, ans, blocks, body, pos(c));
        m->setClosingPosition(c->value);
        m->declarationClosingPosition = declEnd;
        n = m;
    } else {
        auto* fn = f.constructNode<FunctionImpl>(outputs, name, inputs, ans, blocks, body, pos(c));
        fn->setClosingPosition(c->value);
        fn->declarationClosingPosition = declEnd;
        n = fn;
    }
    copyContext(c, n);
    copyFlags(c, n);
    setParentOfList(outputsCore, n);
    setParent(name, n);
    for (auto* in : inputList) setParent(in, n);
    ans->parent = n;
    setParentOfList(blocksCore, n);
    setParentOfList(bodyCore, n);
    return n;
}

Node* TreeBuilder::buildMethodDeclaration(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* outputsCore = core::prototype::getOutputs(c);
    const TreeNode* nameCore = core::prototype::getName(c);
    const TreeNode* inputsCore = core::prototype::getInputs(c);
    auto outputs = collectNodes<astapi::Identifier>(outputsCore);
    auto* name = lookup<astapi::Identifier>(nameCore);
    auto inputList = buildInputArguments(inputsCore);

    // Without outputs the declaration starts at its name. With outputs it
    // starts at the first output when they are written without brackets,
    // else at the last "[" on the line of the first output, before the
    // declaration's position; the name's position when there is none.
    const std::uint32_t p = pos(c);
    const std::uint32_t namePos = absent(nameCore) ? p : pos(nameCore);
    std::uint32_t at = namePos;
    if (!absent(outputsCore) && pos(outputsCore) >= 1 && pos(outputsCore) <= std::max(p, namePos)) {
        const std::uint32_t firstOut = pos(outputsCore);
        const std::uint32_t until = std::max(p, namePos);
        const std::u16string between = code_->getText(firstOut, until);
        if (between.find(u']') == std::u16string::npos && !c->left->isMock()) {
            at = firstOut;
        } else {
            std::uint32_t lineStart = firstOut;
            while (lineStart > 1) {
                const char16_t ch = code_->getCharacter(lineStart - 1);
                if (ch == u'\n' || ch == u'\r') break;
                --lineStart;
            }
            const std::u16string text = code_->getText(lineStart, until);
            const auto bracket = text.rfind(u'[');
            if (bracket != std::u16string::npos) at = lineStart + static_cast<std::uint32_t>(bracket);
        }
    }
    auto* n = f.constructNode<MethodDeclarationImpl>(outputs, name, f.copyRange(inputList), at);
    const TreeNode* signature = c->left->right;
    n->setClosingPosition(!absent(signature) && signature->value != 0 ? signature->value
                                                                       : (absent(nameCore) ? 0 : lastPos(nameCore)));
    copyContext(c, n);
    setParentOfList(outputsCore, n);
    setParent(name, n);
    for (auto* in : inputList) setParent(in, n);
    return n;
}

Range<astapi::Attribute> TreeBuilder::collectAttributes(const TreeNode* attributes, astapi::SourceRange& paren) {
    if (absent(attributes) || !is(attributes, K::ATTRIBUTES)) return {};
    paren = {pos(attributes), attributes->value};
    return collectNodes<astapi::Attribute>(core::attributes::getFirstAttribute(attributes));
}

void TreeBuilder::adoptAttributes(const TreeNode* attributes, Node* owner) {
    if (absent(attributes) || !is(attributes, K::ATTRIBUTES)) return;
    setParentOfList(core::attributes::getFirstAttribute(attributes), owner);
}

Node* TreeBuilder::buildClassdef(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* attrsCore = core::classdef::getAttributes(c);
    astapi::SourceRange paren;
    auto attrs = collectAttributes(attrsCore, paren);
    const TreeNode* nameCore = core::classdef::getName(c);
    auto* name = lookup<astapi::Identifier>(nameCore);
    // A & B & D: the first superclass, then the right operand of each AND above it.
    std::vector<astapi::Identifier*> supers;
    const TreeNode* first = core::classdef::getFirstSuperclass(c);
    if (!absent(first)) {
        if (auto* id = lookup<astapi::Identifier>(first)) supers.push_back(id);
        for (const TreeNode* a = first->parent; is(a, K::AND); a = a->parent)
            if (auto* id = lookup<astapi::Identifier>(a->right)) supers.push_back(id);
    }
    const TreeNode* bodyCore = core::classdef::getBody(c);
    auto* n = f.constructNode<ClassdefImpl>(attrs, name, f.copyRange(supers), collectNodes<Node>(bodyCore), pos(c));
    n->setClosingPosition(c->value);
    n->setAttributesParenPosition(paren);
    copyContext(c, n);
    copyFlags(c, n);
    adoptAttributes(attrsCore, n);
    setParent(name, n);
    for (auto* s : supers) setParent(s, n);
    setParentOfList(bodyCore, n);
    return n;
}

Node* TreeBuilder::buildClassBlock(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* attrsCore =
        is(c, K::ARGUMENTS) ? core::argumentsBlock::getAttributes(c) : core::classdefBlock::getAttributes(c);
    astapi::SourceRange paren;
    auto attrs = collectAttributes(attrsCore, paren);
    const TreeNode* first = nullptr;
    Node* n = nullptr;
    auto finish = [&](auto* block) {
        block->setClosingPosition(c->value);
        block->setAttributesParenPosition(paren);
        n = block;
    };
    switch (c->kind) {
        case K::PROPERTIES:
            first = core::propertiesBlock::getFirstProperty(c);
            finish(f.constructNode<PropertiesBlockImpl>(attrs, collectNodes<astapi::Property>(first), pos(c)));
            break;
        case K::METHODS:
            first = core::methodsBlock::getFirstMethod(c);
            finish(f.constructNode<MethodsBlockImpl>(attrs, collectNodes<astapi::Method>(first), pos(c)));
            break;
        case K::EVENTS:
            first = core::eventsBlock::getFirstEvent(c);
            finish(f.constructNode<EventsBlockImpl>(attrs, collectNodes<astapi::Event>(first), pos(c)));
            break;
        case K::ENUMERATION:
            first = core::enumerationBlock::getFirstEnumerator(c);
            finish(f.constructNode<EnumerationBlockImpl>(attrs, collectNodes<astapi::Enumerator>(first), pos(c)));
            break;
        default:
            first = core::argumentsBlock::getArguments(c);
            finish(f.constructNode<ArgumentsBlockImpl>(attrs, collectNodes<astapi::Argument>(first), pos(c)));
            break;
    }
    copyContext(c, n);
    copyFlags(c, n);
    adoptAttributes(attrsCore, n);
    setParentOfList(first, n);
    return n;
}

Node* TreeBuilder::buildProperty(const TreeNode* c) {
    if (is(c->parent, K::EXPR) || is(c->parent, K::PRINT)) return nullptr;
    auto& f = *factory_;
    auto* name = lookup<astapi::Identifier>(core::property::getName(c));
    auto* validation = lookup<astapi::Validation>(core::property::getValidation(c));
    auto* init = lookup<astapi::Expression>(core::property::getDefaultValue(c));
    auto* n = f.constructNode<PropertyImpl>(name, validation, init, posOr(name, pos(c)));
    copyContext(c, n);
    setParent(name, n);
    setParent(validation, n);
    setParent(init, n);
    return n;
}

Node* TreeBuilder::buildValidation(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* r = c->right;
    if (absent(r)) return nullptr;
    const TreeNode* classCore = r->left;
    const TreeNode* size = r->right;
    const TreeNode* validators = absent(size) ? size : size->right;
    const std::uint32_t sizeEnd = absent(size) ? 0 : size->value;
    const std::uint32_t validatorsEnd = absent(validators) ? 0 : validators->value;
    if (sizeEnd == 0 && absent(classCore) && validatorsEnd == 0) return nullptr;
    const TreeNode* dims = absent(size) ? size : size->left;
    const TreeNode* calls = absent(validators) ? validators : validators->left;
    auto* cls = lookup<astapi::Identifier>(classCore);
    std::uint32_t at = pos(r);
    if (!absent(classCore) && pos(classCore) < at) at = pos(classCore);
    auto* n = f.constructNode<ValidationImpl>(collectNodes<astapi::Expression>(dims), cls,
                                              collectNodes<astapi::Expression>(calls), at);
    if (validatorsEnd != 0) n->setValidatorsParenPosition({pos(validators), validatorsEnd});
    if (sizeEnd != 0) n->setSizeParenPosition({pos(size), sizeEnd});
    std::uint32_t closing = std::max(validatorsEnd, sizeEnd);
    if (!absent(classCore)) closing = std::max(closing, lastPos(classCore));
    n->setClosingPosition(closing);
    copyContext(c, n);
    setParentOfList(dims, n);
    setParent(cls, n);
    setParentOfList(calls, n);
    return n;
}

Node* TreeBuilder::buildAttribute(const TreeNode* c) {
    auto& f = *factory_;
    auto* name = lookup<astapi::Identifier>(core::attribute::getName(c));
    const TreeNode* valueCore = core::attribute::getValue(c);
    const std::uint32_t at = firstPositionOf(c);
    AttributeImpl* n;
    if (absent(valueCore)) {
        n = f.constructNode<AttributeImpl>(name, true, at);
    } else if (is(valueCore, K::IGNORED)) {
        n = f.constructNode<AttributeImpl>(name, false, at);
    } else {
        auto* value = lookup<astapi::Expression>(valueCore);
        n = f.constructNode<AttributeImpl>(name, value, at);
        setParent(value, n);
    }
    copyContext(c, n);
    setParent(name, n);
    return n;
}

Node* TreeBuilder::buildEvent(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* nameCore = core::event::getName(c);
    auto* name = lookup<astapi::Identifier>(nameCore);
    auto* value = lookup<astapi::Identifier>(core::event::getSecondIdentifier(c));
    auto* n = f.constructNode<EventImpl>(name, value, posOr(name, pos(c)));
    n->setClosingPosition(c->value != 0 ? c->value : (absent(nameCore) ? 0 : lastPos(nameCore)));
    copyContext(c, n);
    setParent(name, n);
    setParent(value, n);
    return n;
}

Node* TreeBuilder::buildEnumerator(const TreeNode* c) {
    auto& f = *factory_;
    if (is(c, K::ID)) {
        auto* id = lookup<astapi::Identifier>(c);
        auto* n = f.constructNode<EnumeratorImpl>(id, Range<astapi::Expression>(), pos(c));
        n->setClosingPosition(lastPos(c));
        copyContext(c, n);
        setParent(id, n);
        return n;
    }
    const TreeNode* nameCore = core::call::getFunction(c);
    const TreeNode* argsCore = core::call::getArguments(c);
    auto* name = lookup<astapi::Identifier>(nameCore);
    auto* n = f.constructNode<EnumeratorImpl>(name, collectNodes<astapi::Expression>(argsCore), posOr(name, pos(c)));
    n->setClosingPosition(c->value);
    copyContext(c, n);
    setParent(name, n);
    setParentOfList(argsCore, n);
    return n;
}

Node* TreeBuilder::buildArgument(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* nameCore = core::argument::getName(c);
    astapi::InputArgument* input = nullptr;
    if (!absent(nameCore)) input = buildInputArgument(nameCore);
    auto* field = lookup<astapi::Field>(core::argument::getFieldName(c));
    auto* cls = lookup<astapi::Identifier>(core::argument::getStructName(c));
    auto* validation = lookup<astapi::Validation>(core::argument::getValidation(c));
    auto* init = lookup<astapi::Expression>(core::argument::getDefaultValue(c));
    auto* n = f.constructNode<ArgumentImpl>(input, field, cls, validation, init, posOr(input, pos(c)));
    copyContext(c, n);
    setParent(input, n);
    setParent(validation, n);
    setParent(init, n);
    setParent(field, n);
    setParent(cls, n);
    return n;
}

// --------------------------------------------------------- expressions --

namespace {

bool binaryOperatorOf(K kind, BinaryOperator& op) {
    switch (kind) {
        case K::PLUS: op = BinaryOperator::Plus; return true;
        case K::MINUS: op = BinaryOperator::Minus; return true;
        case K::MUL: op = BinaryOperator::Mul; return true;
        case K::DIV: op = BinaryOperator::Div; return true;
        case K::LDIV: op = BinaryOperator::LDiv; return true;
        case K::EXP: op = BinaryOperator::Exp; return true;
        case K::DOTMUL: op = BinaryOperator::DotMul; return true;
        case K::DOTDIV: op = BinaryOperator::DotDiv; return true;
        case K::DOTLDIV: op = BinaryOperator::DotLDiv; return true;
        case K::DOTEXP: op = BinaryOperator::DotExp; return true;
        case K::LE: op = BinaryOperator::Le; return true;
        case K::GE: op = BinaryOperator::Ge; return true;
        case K::GT: op = BinaryOperator::Gt; return true;
        case K::EQ: op = BinaryOperator::Eq; return true;
        case K::NE: op = BinaryOperator::Ne; return true;
        case K::ANDAND: op = BinaryOperator::AndAnd; return true;
        case K::OROR: op = BinaryOperator::OrOr; return true;
        case K::OR: op = BinaryOperator::Or; return true;
        default: return false;
    }
}

bool unaryOperatorOf(K kind, UnaryOperator& op) {
    switch (kind) {
        case K::UPLUS: op = UnaryOperator::UPlus; return true;
        case K::UMINUS: op = UnaryOperator::UMinus; return true;
        case K::TRANS: op = UnaryOperator::Trans; return true;
        case K::DOTTRANS: op = UnaryOperator::DotTrans; return true;
        case K::NOT: op = UnaryOperator::Not; return true;
        case K::QUEST: op = UnaryOperator::Quest; return true;
        case K::AT: op = UnaryOperator::At; return true;
        default: return false;
    }
}

}  // namespace

Node* TreeBuilder::buildExpressionKinds(const TreeNode* c) {
    auto& f = *factory_;
    BinaryOperator bop;
    UnaryOperator uop;
    if (binaryOperatorOf(c->kind, bop)) return buildBinaryOperation(bop, c);
    if (unaryOperatorOf(c->kind, uop)) return buildUnaryOperation(uop, c);
    switch (c->kind) {
        case K::AND: {
            const TreeNode* a = c->parent;
            while (is(a, K::AND)) a = a->parent;
            if (is(a, K::LT) && is(a->parent, K::CEXPR)) return nullptr;  // superclass list
            return buildBinaryOperation(BinaryOperator::And, c);
        }
        case K::LT:
            if (is(c->parent, K::CEXPR)) return nullptr;
            return buildBinaryOperation(BinaryOperator::Lt, c);
        case K::ATBASE:
            if (c->left->idUse == core::idUse::PropDef) {
                for (const TreeNode* r = c->right; !absent(r); r = r->next) store(r, nullptr);
                return nullptr;
            }
            return buildBinaryOperation(BinaryOperator::AtBase, c);
        case K::COLON:
            return buildColon(c);
        case K::ID:
            if (c->isEndIndex()) {
                auto* n = f.constructNode<EndIndexImpl>(pos(c));
                copyContext(c, n);
                return n;
            }
            if (c->idUse == core::idUse::EnumDef && !is(c->parent, K::LP)) {
                IdentifierImpl* id = buildIdentifier(c);
                if (!id) return nullptr;
                store(c, id);
                return buildEnumerator(c);
            }
            return buildIdentifier(c);
        case K::ANONID:
            if (c->text.view() == u"~") {
                auto* n = f.constructNode<IgnoredImpl>(pos(c));
                copyContext(c, n);
                copyFlags(c, n);
                return n;
            }
            return buildIdentifier(c);
        case K::IGNORED: {
            if (is(c->parent, K::ATTR)) return nullptr;
            auto* n = f.constructNode<IgnoredImpl>(pos(c));
            copyContext(c, n);
            copyFlags(c, n);
            return n;
        }
        case K::FIELD: {
            const auto& name = c->getName();
            const std::u16string_view nameText = c->alternateText.size() != 0
                                                     ? factory_->copyStringRef(name.view())
                                                     : sourceView(c);
            auto* n = f.constructNode<FieldImpl>(nameText, pos(c));
            n->setStringId(astapi::StringId(nameText));
            n->setText(sourceView(c));
            copyContext(c, n);
            return n;
        }
        case K::LP:
        case K::CALL: {
            if (is(c, K::CALL) && c->value == 0) {
                reuseChildNode(core::call::getFunction(c), c);
                return nullptr;
            }
            if (core::call::getFunction(c)->idUse == core::idUse::EnumDef) return buildEnumerator(c);
            return buildIndexOperation(c);
        }
        case K::SUBSCR:
        case K::CELL:
            return buildIndexOperation(c);
        case K::DOT:
            return buildDotOperation(c);
        case K::DOTLP:
            return buildDotParenOperation(c);
        case K::LB:
        case K::LC:
            return buildBrackets(c);
        case K::ROW:
            return buildRow(c);
        case K::ANON:
            return buildAnonymousFunction(c);
        case K::PARENS:
            return buildParenthesizedExpression(c);
        case K::NAMEVALUE:
            return buildNameValuePair(c);
        case K::INT:
        case K::DOUBLE:
        case K::HEX:
        case K::BINARY:
            return buildNumberLiteral(c);
        case K::CHARVECTOR:
        case K::STRING:
            return buildTextLiteral(c);
        case K::COMMENT:
            buildComment(c);
            return nullptr;
        case K::CELLMARK:
            buildCellMarker(c);
            return nullptr;
        default:
            return nullptr;
    }
}

IdentifierImpl* TreeBuilder::buildIdentifier(const TreeNode* c) {
    auto& f = *factory_;
    if (c->text.view() == u"import" && is(c->parent, K::DCALL) && core::call::getFunction(c->parent) == c)
        return nullptr;  // the import command stands for it
    const std::u16string_view name =
        c->alternateText.size() != 0 ? f.copyStringRef(c->alternateText.view()) : sourceView(c);
    auto* n = f.constructNode<IdentifierImpl>(name, pos(c));
    n->setStringId(astapi::StringId(name));
    copyContext(c, n);
    n->setText(sourceView(c));
    copyFlags(c, n);
    return n;
}

Node* TreeBuilder::buildBinaryOperation(BinaryOperator op, const TreeNode* c) {
    auto* l = lookup<astapi::Expression>(c->left);
    auto* r = lookup<astapi::Expression>(c->right);
    auto* n = factory_->constructNode<BinaryOperationImpl>(op, l, r, posOr(l, pos(c)));
    copyContext(c, n);
    n->setText(sourceView(c));
    n->setTokenPosition(pos(c));
    setParent(l, n);
    setParent(r, n);
    return n;
}

std::uint32_t TreeBuilder::firstPositionOf(const TreeNode* root) {
    // Post-order without recursion; subtrees already measured are not walked
    // again.
    if (root->isNull()) return root->getPos();
    std::vector<std::pair<const TreeNode*, bool>> stack{{root, false}};
    while (!stack.empty()) {
        const TreeNode* const n = stack.back().first;
        if (firstPositions_.contains(n)) {
            stack.pop_back();
            continue;
        }
        if (!stack.back().second) {
            stack.back().second = true;
            const TreeNode* l = n->left;
            const TreeNode* r = n->right;
            if (!l->isNull() && !firstPositions_.contains(l)) stack.emplace_back(l, false);
            if (!r->isNull() && !firstPositions_.contains(r)) stack.emplace_back(r, false);
            continue;
        }
        std::uint32_t best = n->getPos();
        for (const TreeNode* child : {n->left, n->right}) {
            if (child->isNull()) continue;
            const std::uint32_t p = firstPositions_.at(child);
            if (p != 0 && (best == 0 || p < best)) best = p;
        }
        firstPositions_.emplace(n, best);
        stack.pop_back();
    }
    return firstPositions_.at(root);
}

Node* TreeBuilder::buildUnaryOperation(UnaryOperator op, const TreeNode* c) {
    auto* operand = lookup<astapi::Expression>(core::unary::getOperand(c));
    auto* n = factory_->constructNode<UnaryOperationImpl>(op, operand, firstPositionOf(c));
    copyContext(c, n);
    n->setText(sourceView(c));
    n->setTokenPosition(pos(c));
    setParent(operand, n);
    return n;
}

Node* TreeBuilder::buildColon(const TreeNode* c) {
    auto& f = *factory_;
    if (absent(c->left) && absent(c->right)) {
        const TreeNode* scope = core::getEnclosingOfKinds(c, {K::PROPTYPEDECL, K::EXPR, K::PRINT});
        bool anySize = false;
        if (is(scope, K::PROPTYPEDECL)) {
            const TreeNode* size = scope->right->right;
            anySize = !absent(size) && core::getFirstInList(c) == size->left;
        }
        Node* n;
        if (anySize)
            n = f.constructNode<AnySizeImpl>(pos(c));
        else
            n = f.constructNode<ColonIndexImpl>(pos(c));
        copyContext(c, n);
        return n;
    }
    const bool innerWithoutNode = is(c->left, K::COLON) && slot(c->left) == nullptr;
    if (is(c->parent, K::COLON) && !innerWithoutNode) return nullptr;  // the enclosing colon takes the operands
    astapi::Expression *start, *step = nullptr, *end;
    if (innerWithoutNode) {
        start = lookup<astapi::Expression>(c->left->left);
        step = lookup<astapi::Expression>(c->left->right);
    } else {
        start = lookup<astapi::Expression>(c->left);
    }
    end = lookup<astapi::Expression>(c->right);
    auto* n = f.constructNode<ColonVectorImpl>(start, step, end, posOr(start, pos(c)));
    n->setTokenPosition(pos(c));
    copyContext(c, n);
    if (innerWithoutNode) n->Context |= c->left->getContext();
    setParent(start, n);
    setParent(step, n);
    setParent(end, n);
    return n;
}

Node* TreeBuilder::buildIndexOperation(const TreeNode* c) {
    auto& f = *factory_;
    const bool call = is(c, K::LP) || is(c, K::CALL);
    const TreeNode* baseCore = call ? core::call::getFunction(c) : core::index::getBase(c);
    const TreeNode* argsCore = call ? core::call::getArguments(c) : core::index::getIndex(c);
    auto* base = lookup<astapi::Expression>(baseCore);
    auto args = collectNodes<astapi::Expression>(argsCore);
    Node* n;
    if (is(c, K::CELL)) {
        auto* b = f.constructNode<BraceOperationImpl>(base, args, posOr(base, pos(c)));
        b->setClosingPosition(c->value);
        b->setTokenPosition(pos(c));
        n = b;
    } else {
        auto* p = f.constructNode<ParenOperationImpl>(base, args, posOr(base, pos(c)));
        p->setClosingPosition(c->value);
        p->setTokenPosition(pos(c));
        n = p;
    }
    copyContext(c, n);
    copyFlags(c, n);
    setParent(base, n);
    setParentOfList(argsCore, n);
    return n;
}

Node* TreeBuilder::buildDotOperation(const TreeNode* c) {
    auto* base = lookup<astapi::Expression>(core::index::getBase(c));
    auto* field = lookup<astapi::Field>(core::index::getIndex(c));
    auto* n = factory_->constructNode<DotOperationImpl>(base, field, posOr(base, pos(c)));
    n->setTokenPosition(pos(c));
    copyFlags(c, n);
    copyContext(c, n);
    setParent(base, n);
    setParent(field, n);
    return n;
}

Node* TreeBuilder::buildDotParenOperation(const TreeNode* c) {
    const TreeNode* argCore = core::index::getIndex(c);
    auto* base = lookup<astapi::Expression>(core::index::getBase(c));
    auto* arg = lookup<astapi::Expression>(argCore);
    auto* n = factory_->constructNode<DotParenOperationImpl>(base, arg, posOr(base, pos(c)));
    n->setClosingPosition(c->value);
    n->setTokenPosition(pos(c));
    // The text from the dot through the first "(" before the field expression.
    std::u16string_view text;
    if (!absent(argCore) && pos(argCore) > pos(c)) {
        const std::u16string_view stretch = factory_->makeSourceReference(pos(c), pos(argCore) - pos(c));
        const auto paren = stretch.find(u'(');
        if (paren != std::u16string_view::npos) text = stretch.substr(0, paren + 1);
    }
    n->setText(text);
    copyFlags(c, n);
    copyContext(c, n);
    setParent(base, n);
    setParent(arg, n);
    return n;
}

Node* TreeBuilder::buildBrackets(const TreeNode* c) {
    auto& f = *factory_;
    if (is(c, K::LB) && !core::isMatrixWithRows(c)) return nullptr;  // a list of outputs
    const TreeNode* first = is(c, K::LB) ? core::matrix::getRow(c) : core::cellArray::getFirstRow(c);
    Range<astapi::Row> rows;
    if (slot(first) != nullptr) rows = collectNodes<astapi::Row>(first);
    Node* n;
    if (is(c, K::LB)) {
        auto* m = f.constructNode<MatrixImpl>(rows, pos(c));
        m->setClosingPosition(c->value);
        n = m;
    } else {
        auto* m = f.constructNode<CellArrayImpl>(rows, pos(c));
        m->setClosingPosition(c->value);
        n = m;
    }
    copyContext(c, n);
    copyFlags(c, n);
    for (const astapi::Row* r : rows) mut(r)->parent = n;
    return n;
}

Node* TreeBuilder::buildRow(const TreeNode* c) {
    const TreeNode* first = core::row::getFirstElement(c);
    if (absent(first)) {
        if (core::getFirstInList(c) == c && absent(core::row::getNextRow(c))) return nullptr;
        fail();  // an empty row beside others
    }
    auto elements = collectNodes<astapi::Expression>(first);
    auto* n = factory_->constructNode<RowImpl>(elements, elements.empty() ? pos(c) : elements.front().getPosition());
    copyContext(c, n);
    setParentOfList(first, n);
    return n;
}

Node* TreeBuilder::buildAnonymousFunction(const TreeNode* c) {
    auto inputList = buildInputArguments(core::anonymousFunction::getInputs(c));
    auto* body = lookup<astapi::Expression>(core::anonymousFunction::getBody(c));
    auto* n = factory_->constructNode<AnonymousFunctionImpl>(factory_->copyRange(inputList), body, pos(c));
    n->setClosingPosition(core::subtreeLastPosition(c));
    copyContext(c, n);
    for (auto* in : inputList) setParent(in, n);
    setParent(body, n);
    return n;
}

Node* TreeBuilder::buildParenthesizedExpression(const TreeNode* c) {
    if (is(c->backLink, K::SPMD) && c->backLink->left == c) return nullptr;  // spmd's argument list
    auto* e = lookup<astapi::Expression>(core::parens::getExpression(c));
    auto* n = factory_->constructNode<ParenthesizedExpressionImpl>(e, pos(c));
    n->setClosingPosition(c->value);
    copyContext(c, n);
    setParent(e, n);
    return n;
}

Node* TreeBuilder::buildNameValuePair(const TreeNode* c) {
    auto* name = lookup<astapi::Field>(c->left);
    auto* value = lookup<astapi::Expression>(c->right);
    auto* n = factory_->constructNode<NameValuePairImpl>(name, value, posOr(name, pos(c)));
    n->setTokenPosition(pos(c));
    copyContext(c, n);
    setParent(name, n);
    setParent(value, n);
    return n;
}

// --------------------------------------------------------------- literals --

namespace {

double parseDecimal(std::u16string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t ch : text) narrow.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    return std::strtod(narrow.c_str(), nullptr);
}

}  // namespace

Node* TreeBuilder::buildNumberLiteral(const TreeNode* c) {
    const std::u16string_view text = sourceView(c);
    astapi::NumericValue value;
    bool valid = true;
    if (is(c, K::INT) || is(c, K::DOUBLE)) {
        if (!text.empty() && (text.back() == u'i' || text.back() == u'j' || text.back() == u'I' || text.back() == u'J'))
            value = lf::astapi::Imaginary{parseDecimal(text.substr(0, text.size() - 1))};
        else
            value = parseDecimal(text);
    } else {
        auto parsed = core::detail::radixLiteralValue(is(c, K::HEX), c->text);
        if (parsed) {
            value = *parsed;
        } else {
            valid = false;
            value = ~std::uint64_t{0};
        }
    }
    auto* n = factory_->constructNode<NumberLiteralImpl>(value, pos(c));
    n->setText(text);
    n->setValid(valid);
    copyContext(c, n);
    return n;
}

Node* TreeBuilder::buildTextLiteral(const TreeNode* c) {
    auto& f = *factory_;
    const bool string = is(c, K::STRING);
    const std::u16string_view t = sourceView(c);
    if (string && !utils::isDoubleQuoted(c->text)) fail();
    const std::u16string_view value = f.copyUnquoted(t, string ? u'"' : u'\'');
    IdentifierImpl* id = nullptr;
    if (static_cast<std::int32_t>(c->value) > 0) {
        std::u16string_view idText;
        std::uint32_t idPos;
        if (c->alternateText.size() != 0) {
            const char16_t* o = c->alternateText.data();
            const char16_t* whole = c->text.data();
            // The override must lie inside the literal's text.
            if (o < whole || o + c->alternateText.size() > whole + c->text.size()) fail();
            const std::size_t offset = static_cast<std::size_t>(o - whole);
            if (offset > t.size()) throw std::out_of_range("string_ref::substr");
            idText = t.substr(offset, c->alternateText.size());
            idPos = pos(c) + static_cast<std::uint32_t>(offset);
        } else if (string || utils::isSingleQuoted(c->text)) {
            idText = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::u16string_view();
            idPos = pos(c) + 1;
        } else {
            idText = t;
            idPos = pos(c);
        }
        id = f.constructNode<IdentifierImpl>(idText, idPos);
        id->setText(idText);
        // Strings get their name id like character vectors.
        id->setStringId(astapi::StringId(idText));
        copyFlags(c, id);
        copyContext(c, id);
    }
    Node* n;
    if (string)
        n = f.constructNode<StringLiteralImpl>(value, id, pos(c));
    else
        n = f.constructNode<CharVectorLiteralImpl>(value, id, pos(c));
    if (string)
        static_cast<StringLiteralImpl*>(n)->setText(t);
    else
        static_cast<CharVectorLiteralImpl*>(n)->setText(t);
    copyContext(c, n);
    setParent(id, n);
    return n;
}

// --------------------------------------------------------------- comments --

void TreeBuilder::buildComment(const TreeNode* c) {
    const std::u16string_view text = sourceView(c);
    astapi::CommentType type;
    std::u16string_view body = text;
    if (c->isPragma()) {
        type = astapi::CommentType::Pragma;
        body = text.empty() ? text : text.substr(1);
    } else if (c->isContinuationComment()) {
        type = astapi::CommentType::Continuation;
    } else {
        type = astapi::CommentType::Line;
        body = text.empty() ? text : text.substr(1);
    }
    auto* comment = factory_->constructNode<astapi::Comment>(type, body, pos(c));
    comment->setClosingPosition(lastPos(c));
    comments_.push_back(comment);
}

void TreeBuilder::buildCellMarker(const TreeNode* c) {
    const std::u16string_view text = sourceView(c);
    std::size_t k = 0;
    while (k < text.size() && (text[k] == u' ' || text[k] == u'\t')) ++k;
    const std::u16string_view body = text.size() > k + 2 ? text.substr(k + 2) : std::u16string_view();
    auto* comment =
        factory_->constructNode<astapi::Comment>(astapi::CommentType::CellMarker, body, pos(c) + static_cast<std::uint32_t>(k));
    comment->setClosingPosition(lastPos(c));
    comments_.push_back(comment);
}

void TreeBuilder::buildBlockComment(const TreeNode* b) {
    const std::uint32_t p = pos(b);
    const std::uint32_t v = b->value;
    std::u16string_view t = v >= p ? factory_->makeSourceReference(p, v - p + 1) : std::u16string_view();
    if (!b->isMock()) {
        const auto brace = t.rfind(u'}');
        t = brace == std::u16string_view::npos ? std::u16string_view() : t.substr(0, brace + 1);
    }
    std::size_t k = 0;
    while (k < t.size() && (t[k] == u' ' || t[k] == u'\t')) ++k;
    const std::uint32_t at = p + static_cast<std::uint32_t>(k);
    const std::uint32_t closing = p + static_cast<std::uint32_t>(t.size()) - 1;
    std::u16string_view text;
    if (!absent(b->left)) {
        const TreeNode* first = b->left;
        const TreeNode* last = first;
        while (!absent(last->next)) last = last->next;
        std::uint32_t e;
        if (b->isMock()) {
            e = v;
        } else if (is(last, K::COMMENT)) {
            e = lastPos(last);
            while (e < code_->length && (code_->getCharacter(e + 1) == u'\n' || code_->getCharacter(e + 1) == u'\r')) ++e;
        } else if (is(last, K::BLKCOM)) {
            e = last->value;
        } else {
            fail();
        }
        if (pos(first) < p || pos(first) - p > t.size()) throw std::out_of_range("string_ref::substr");
        if (at >= pos(first)) fail();
        if (e >= closing && !(b->isMock() && e == closing)) fail();
        const std::size_t from = pos(first) - p;
        const std::size_t count = e >= pos(first) ? e - pos(first) + 1 : 0;
        text = t.substr(from, std::min(count, t.size() - from));
    }
    auto* comment = factory_->constructNode<astapi::Comment>(astapi::CommentType::Block, text, at);
    comment->setClosingPosition(closing);
    comments_.push_back(comment);
}

// ---------------------------------------------------------------- program --

void TreeBuilder::buildProgram(std::span<const TreeNode* const> coreNodes) {
    auto& f = *factory_;
    const std::uint32_t length = code_->length;
    if (length == 0) {
        program_ = f.constructNode<ProgramImpl>(Range<Node>(), 0u);
        program_->setClosingPosition(0);
    } else if (!coreNodes.empty()) {
        const TreeNode* first = coreNodes.front();
        program_ = f.constructNode<ProgramImpl>(collectNodes<Node>(first), 1u);
        program_->setClosingPosition(length);
        setParentOfList(first, program_);
    } else {
        program_ = f.constructNode<ProgramImpl>(Range<Node>(), 1u);
        program_->setClosingPosition(length);
    }
    program_->setFileName(f.copyStringRef(code_->fileName));
    program_->setFileStem(f.copyStringRef(code_->fileStem));
}

const astapi::Identifier* TreeBuilder::getIdentifier(const TreeNode* node) const {
    if (!core::isNameOrText(node)) fail();
    const Node* n = slot(node);
    if (!n) return nullptr;
    if (n->getKind() == NodeKind::EndIndex) return nullptr;
    if (const auto* e = lf::astapi::nodeCast<astapi::Enumerator>(n)) n = &e->getIdentifier();
    else if (const auto* cv = lf::astapi::nodeCast<astapi::CharVectorLiteral>(n)) n = cv->getIdentifier().get();
    else if (const auto* s = lf::astapi::nodeCast<astapi::StringLiteral>(n)) n = s->getIdentifier().get();
    const auto* id = n ? lf::astapi::nodeCast<astapi::Identifier>(n) : nullptr;
    if (!id) fail();
    return id;
}

}  // namespace ca::ast
