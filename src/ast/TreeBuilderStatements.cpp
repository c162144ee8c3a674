// The tree builder's statements and blocks.
#include "ast/TreeBuilderSupport.hpp"
#include "core/Accessors.hpp"
#include "core/CodeManager.hpp"
#include "core/TreeUtils.hpp"

namespace ca::ast {

using core::TreeNode;
using astapi::Node;
using K = TKIND;
using namespace buildsupport;

// Handles statements and the clauses inside them. Clauses such as ELSEIF, CASE and CATCH become
// nodes of their own here, and the enclosing statement later finds them by lookup and sets itself
// as their parent, so they must be visited before it. A null result means that the statement
// shares a child's node, or that the kind is not a statement here.
Node* TreeBuilder::buildStatementKinds(const TreeNode* c) {
    auto& f = *factory_;
    switch (c->kind) {
        case K::IF:
            // The IF node is a wrapper around its clauses. The statement is built at IFHEAD, and
            // IF takes over that node.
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
            // An assignment already has a node, made at EQUALS, so the EXPR around it reuses that
            // one. Other expressions need a statement node to hold them.
            if (is(e, K::EQUALS)) {
                reuseChildNode(e, c);
                return nullptr;
            }
            return buildExpressionStatement(c);
        }
        case K::PRINT:
            return buildPrintStatement(c);
        case K::EQUALS:
            // Checking the parent also guarantees that buildAssignment can read the statement's
            // closing position from it.
            if (is(c->parent, K::EXPR) || is(c->parent, K::PRINT)) return buildAssignment(c);
            return nullptr;  // a property: built with the declarations
        case K::BANG: {
            // A shell escape sets ans, so the node owns an implicit identifier for it at the
            // statement's position. Its first character, the exclamation mark, is dropped from the
            // command but stays in the text.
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

// Joins the clauses of one if statement, which follow IFHEAD as siblings and are not its children.
// The condition and body come from IFHEAD, the rest from walking next.
Node* TreeBuilder::buildIfStatement(const TreeNode* c) {
    auto& f = *factory_;
    auto* cond = lookup<astapi::Expression>(core::conditional::getCondition(c));
    const TreeNode* body = core::statement::getBody(c);
    auto ifBody = collectNodes<astapi::Statement>(body);
    std::vector<astapi::ElseifBlock*> elseifs;
    const TreeNode* s = c->next;
    // Comments between clauses are stepped over, and the walk stops at the first node of another
    // kind. For an elseif, a comment, an elseif and an else, two blocks are collected and s is
    // left on the ELSE, which the next statement tests.
    for (; !absent(s) && (is(s, K::ELSEIF) || isCommentKind(s)); s = s->next)
        if (is(s, K::ELSEIF))
            if (auto* e = lookup<astapi::ElseifBlock>(s)) elseifs.push_back(e);
    astapi::ElseBlock* els = (!absent(s) && is(s, K::ELSE)) ? lookup<astapi::ElseBlock>(s) : nullptr;
    auto* n = f.constructNode<IfStatementImpl>(cond, ifBody, f.copyRange(elseifs), els, pos(c));
    n->setClosingPosition(c->value);
    copyContext(c, n);
    const TreeNode* owner = c->backLink;
    // This node also stands for the enclosing IF, so the flags are taken from there when the back
    // link leads to one.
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
    // The body of a switch is its list of clauses, not of statements. As with elseif blocks,
    // comments are skipped and s ends on whatever follows the last case, which is the OTHERWISE
    // when there is one.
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

// Builds while, for and parfor. For a while loop the control node is the condition itself; for the
// other two it is a header from which the variable and the range are taken, and whose end is
// recorded too.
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
        // The header ends at the position stored in the control node if there is one. Otherwise it
        // ends with the range: a stored value of 0 and a range whose last position is 12 give 12.
        // Without a range it is 0.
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
    // buildParenthesizedExpression makes no node for the argument list, so the end of the header
    // is read from the core node: its closing position, or the end of the spmd node's own token
    // when there are no arguments.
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
    // A try without a catch clause gives null here, and the statement is built with no catch
    // block.
    auto* ctch = lookup<astapi::CatchBlock>(core::tryStatement::getCatch(c));
    auto* n = f.constructNode<TryStatementImpl>(collectNodes<astapi::Statement>(body), ctch, pos(c));
    n->setClosingPosition(c->value);
    copyContext(c, n);
    copyFlags(c, n);
    setParentOfList(body, n);
    setParent(ctch, n);
    return n;
}

// Wraps an expression that stands alone as a statement, with an implicit ans identifier at the
// same position. It is also called by buildPrintStatement with a PRINT node, so it must not rely
// on c being an EXPR. The concrete return type lets that caller convert the result to a Statement.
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
    // An assignment has its own node by now and is just wrapped. For another expression no
    // statement exists yet, so one is made on the spot; it is reached through the print node, as
    // the slot of c is for the latter.
    astapi::Statement* inner =
        is(e, K::EQUALS) ? lookup<astapi::Statement>(e) : static_cast<astapi::Statement*>(buildExpressionStatement(c));
    auto* n = f.constructNode<PrintStatementImpl>(inner, posOr(inner, pos(c)));
    copyContext(c, n);
    setParent(inner, n);
    return n;
}

// Tells one output from a bracketed list of outputs. The closing position belongs to the
// statement, so it is read from the parent, which the EQUALS case has checked to be EXPR or PRINT.
Node* TreeBuilder::buildAssignment(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* lhsCore = core::assignment::getLhs(c);
    auto* rhs = lookup<astapi::Expression>(core::assignment::getRhs(c));
    Node* n;
    if (is(lhsCore, K::LB)) {
        const TreeNode* outputs = core::matrix::getFirstRow(lhsCore);
        // buildBrackets leaves the output list without a node, so the elements are collected
        // directly and the bracket gives the position. For "[a, b] = f(x)" starting at 1, the
        // position is 1 and the token position 8.
        auto* m = f.constructNode<MultiLhsAssignmentImpl>(collectNodes<astapi::Expression>(outputs), rhs, pos(lhsCore));
        m->setClosingPosition(c->parent->value);
        m->setTokenPosition(pos(c));
        setParentOfList(outputs, m);
        n = m;
    } else {
        auto* lhs = lookup<astapi::Expression>(lhsCore);
        // Starts at the target, with the equals sign as the token: "x = 3" at 1 gives position 1
        // and token position 3.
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

// Builds a command written as a word followed by plain text arguments, which are collected as
// character vectors. The result is either the command itself or a print statement around it.
Node* TreeBuilder::buildCommand(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* word = core::call::getFunction(c);
    const TreeNode* argsCore = core::call::getArguments(c);
    auto args = collectNodes<astapi::CharVectorLiteral>(argsCore);
    auto* ans = f.makeAnsIdentifier(pos(c));
    astapi::Statement* cmd;
    // buildIdentifier returns null for this word, so the import node is made without a name. For
    // other commands the word is looked up and becomes a child.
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
    // There is no PRINT node around a command, so the character at its closing position decides. A
    // semicolon returns the bare command; anything else means that output is shown, and the
    // command is wrapped.
    if (code_->getCharacter(c->value) == u';') return cmd;
    auto* print = f.constructNode<PrintStatementImpl>(cmd, pos(c));
    copyContext(c, print);
    // The command is now a child of the print statement, while ans and the arguments keep the
    // command as their parent.
    cmd->parent = print;
    return print;
}

}  // namespace ca::ast
