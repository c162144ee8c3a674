// The tree builder's expressions: operators, indexing, matrices and the
// other expression nodes.
#include "ast/TreeBuilderSupport.hpp"
#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"

namespace ca::ast {

using core::TreeNode;
using lf::astapi::BinaryOperator;
using lf::astapi::Range;
using lf::astapi::UnaryOperator;
using astapi::Node;
using K = TKIND;
using namespace buildsupport;

namespace {

// Covers the kinds whose operator follows from the kind alone. LT, AND, ATBASE and COLON are left
// out on purpose, because buildExpressionKinds must look at their surroundings first; adding them
// here would bypass those checks. When the result is false, op has not been written, so a caller
// must test the result before it reads op.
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

// Same contract as binaryOperatorOf: op holds a value only after a true result. Prefix and postfix
// operators share this table, which is why buildUnaryOperation can't assume that the operator
// comes before its operand.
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

// Picks the builder by node kind, trying the two operator tables before the switch. The builders
// fetch operand nodes with lookup, so the children of c must have been visited before c itself. A
// null result means that c gets no node of its own here: another node stands for it, its parent
// takes its operands, or the kind is not handled in this function.
Node* TreeBuilder::buildExpressionKinds(const TreeNode* c) {
    auto& f = *factory_;
    BinaryOperator bop;
    UnaryOperator uop;
    if (binaryOperatorOf(c->kind, bop)) return buildBinaryOperation(bop, c);
    if (unaryOperatorOf(c->kind, uop)) return buildUnaryOperation(uop, c);
    switch (c->kind) {
        case K::AND: {
            // Nested ANDs are climbed to the outermost one, because just that one has the LT as
            // its parent. In "A < B & C & D" the AND of B and C sits below a second AND, and
            // without the loop it would turn into an ordinary And operation.
            const TreeNode* a = c->parent;
            while (is(a, K::AND)) a = a->parent;
            if (is(a, K::LT) && is(a->parent, K::CEXPR)) return nullptr;  // superclass list
            return buildBinaryOperation(BinaryOperator::And, c);
        }
        case K::LT:
            // An LT directly below CEXPR introduces the superclass list and compares nothing, so
            // it gets no node. The AND case applies the same test from further down.
            if (is(c->parent, K::CEXPR)) return nullptr;
            return buildBinaryOperation(BinaryOperator::Lt, c);
        case K::ATBASE:
            if (c->left->idUse == core::idUse::PropDef) {
                // In a property definition the right side is not an operand. The nodes already
                // made for that list are taken out of their slots, so that later lookups don't
                // find them as expressions.
                for (const TreeNode* r = c->right; !absent(r); r = r->next) store(r, nullptr);
                return nullptr;
            }
            return buildBinaryOperation(BinaryOperator::AtBase, c);
        case K::COLON:
            return buildColon(c);
        case K::ID:
            // An end index has the same kind as a name, so this test must come before the
            // identifier paths below.
            if (c->isEndIndex()) {
                auto* n = f.constructNode<EndIndexImpl>(pos(c));
                copyContext(c, n);
                return n;
            }
            // An enumerator without an argument list. One with arguments has an LP parent and is
            // built from that node in the LP case, hence the exclusion here. The identifier goes
            // into the slot of c before buildEnumerator runs, while the enumerator is what gets
            // returned for the same c.
            if (c->idUse == core::idUse::EnumDef && !is(c->parent, K::LP)) {
                IdentifierImpl* id = buildIdentifier(c);
                if (!id) return nullptr;
                store(c, id);
                return buildEnumerator(c);
            }
            return buildIdentifier(c);
        case K::ANONID:
            // A tilde among the inputs of an anonymous function marks an unused input; other text
            // is a normal parameter name and goes to buildIdentifier.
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
            // The name and the text can differ. With alternate text the name is copied into the
            // factory, since it need not match the source at this position, while setText below
            // still records what the source says.
            const std::u16string_view nameText = c->hasAlternateText()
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
            // For a call, value is the closing position that buildIndexOperation passes on. Zero
            // means that there is no closing parenthesis, so the call is represented by the node
            // of its function and no paren operation is made.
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
        // Comments and cell markers are appended to comments_ and don't take part in the
        // expression tree, so there is no node to return.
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

// Makes an identifier whose name may come from alternate text while its text stays the source
// spelling. The result is null for the word "import" when it is the function of a DCALL; elsewhere
// that word is an ordinary identifier. Callers that use the result directly have to allow for
// null, as the enumerator path does.
IdentifierImpl* TreeBuilder::buildIdentifier(const TreeNode* c) {
    auto& f = *factory_;
    if (c->text.view() == u"import" && is(c->parent, K::DCALL) && core::call::getFunction(c->parent) == c)
        return nullptr;  // the import command stands for it
    const std::u16string_view name =
        c->hasAlternateText() ? f.copyStringRef(c->getAlternateText().view()) : sourceView(c);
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
    // The node starts where its left operand starts, and the operator's own place is kept as the
    // token position. For "a + b" with a at 10 and the plus sign at 12, the position is 10 and the
    // token position 12.
    auto* n = factory_->constructNode<BinaryOperationImpl>(op, l, r, posOr(l, pos(c)));
    copyContext(c, n);
    n->setText(sourceView(c));
    n->setTokenPosition(pos(c));
    setParent(l, n);
    setParent(r, n);
    return n;
}

// Finds the smallest nonzero position in the subtree under root, following left and right but not
// next, so siblings of a node don't count. Results are kept in firstPositions_, which lets
// enclosing operators reuse what was measured for inner ones. Position 0 is treated as no
// position.
std::uint32_t TreeBuilder::firstPositionOf(const TreeNode* root) {
    // Post-order without recursion; subtrees already measured are not walked
    // again.
    if (root->isNull()) return root->getPos();
    // The flag tells whether the children of a node have been pushed yet. A node is measured on
    // its second turn at the top of the stack, when both children have entries in firstPositions_,
    // so the at() calls below find them.
    std::vector<std::pair<const TreeNode*, bool>> stack{{root, false}};
    while (!stack.empty()) {
        const TreeNode* const n = stack.back().first;
        // Ends the loop at once when root was measured by an earlier call.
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
            // A zero from a child is ignored, and a zero in best gives way to a real position.
            // With the node at 12, the left child at 7 and the right child at 0, best becomes 7.
            if (p != 0 && (best == 0 || p < best)) best = p;
        }
        firstPositions_.emplace(n, best);
        stack.pop_back();
    }
    return firstPositions_.at(root);
}

Node* TreeBuilder::buildUnaryOperation(UnaryOperator op, const TreeNode* c) {
    auto* operand = lookup<astapi::Expression>(core::unary::getOperand(c));
    // The start can't be taken from the operand alone, since the operator may stand on either
    // side. For a minus at 5 before x at 6 the result is 5, and for x at 5 followed by a transpose
    // mark at 6 it is 5 as well.
    auto* n = factory_->constructNode<UnaryOperationImpl>(op, operand, firstPositionOf(c));
    copyContext(c, n);
    n->setText(sourceView(c));
    n->setTokenPosition(pos(c));
    setParent(operand, n);
    return n;
}

// Builds one of three nodes: an any-size marker, a colon index, or a colon vector. A stepped range
// arrives as two nested colons, and the outer one gathers all three operands, so the inner one
// returns null.
Node* TreeBuilder::buildColon(const TreeNode* c) {
    auto& f = *factory_;
    if (absent(c->left) && absent(c->right)) {
        // EXPR and PRINT are in the list so that the search stops at an enclosing statement; a
        // colon used there is a plain index whatever lies further out.
        const TreeNode* scope = core::getEnclosingOfKinds(c, {K::PROPTYPEDECL, K::EXPR, K::PRINT});
        bool anySize = false;
        if (is(scope, K::PROPTYPEDECL)) {
            const TreeNode* size = scope->right->right;
            // The colon means "any size" when its own list is the one that starts the size part of
            // the declaration. A colon elsewhere in the same declaration, for example inside an
            // index, stays a colon index.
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
    // An empty slot on the left colon shows that it left its operands to this one, so the test
    // relies on children being visited first. In "1:2:10" the inner colon has a colon parent and
    // returns null, and the outer one then builds start 1, step 2, end 10. In "1:2:3:4" the middle
    // colon builds the vector 1, 2, 3, and the outermost uses that vector as its start, with no
    // step and end 4.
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
    // The inner colon has no node to carry its context flags, so they are merged into this one.
    // This has to follow copyContext, which sets the flags of c.
    if (innerWithoutNode) n->Context |= c->left->getContext();
    setParent(start, n);
    setParent(step, n);
    setParent(end, n);
    return n;
}

// Serves calls and subscripts alike. Calls and index nodes keep their base and arguments behind
// different accessors, so both are fetched first and the rest is common. CELL gives a brace
// operation and the other kinds a paren operation; in both, value is the closing position.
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
    // Parents are set by walking the list of core nodes again, so argsCore must be the same list
    // that args was collected from.
    setParentOfList(argsCore, n);
    return n;
}

Node* TreeBuilder::buildDotOperation(const TreeNode* c) {
    auto* base = lookup<astapi::Expression>(core::index::getBase(c));
    // The name after the dot is looked up as a Field, which the FIELD case makes, and not as a
    // general expression.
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
    // The positions are unsigned, so the order is checked before the subtraction; otherwise the
    // length could wrap around. With the dot at 2 and the argument at 5 in "s.( n)", the stretch
    // is ".( " and the text becomes ".(". Without a parenthesis in the stretch, the text stays
    // empty.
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

// Builds a matrix or a cell array from its rows. An LB without rows is the left side of an
// assignment, and buildAssignment reads its elements directly from the core tree.
Node* TreeBuilder::buildBrackets(const TreeNode* c) {
    auto& f = *factory_;
    if (is(c, K::LB) && !core::isMatrixWithRows(c)) return nullptr;  // a list of outputs
    const TreeNode* first = is(c, K::LB) ? core::matrix::getRow(c) : core::cellArray::getFirstRow(c);
    Range<astapi::Row> rows;
    // buildRow gives no node for a lone empty row, so the slot of the first row is empty for "[]"
    // or "{}". The range then stays empty and the literal has no rows.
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
        // The row is alone when it is both the first in its list and without a successor. That is
        // the empty literal, which buildBrackets recognises by the missing node.
        if (core::getFirstInList(c) == c && absent(core::row::getNextRow(c))) return nullptr;
        fail();  // an empty row beside others
    }
    auto elements = collectNodes<astapi::Expression>(first);
    // A row has no token of its own to start at, so it takes the position of its first element
    // when one was collected.
    auto* n = factory_->constructNode<RowImpl>(elements, elements.empty() ? pos(c) : elements.front().getPosition());
    copyContext(c, n);
    setParentOfList(first, n);
    return n;
}

Node* TreeBuilder::buildAnonymousFunction(const TreeNode* c) {
    auto inputList = buildInputArguments(core::anonymousFunction::getInputs(c));
    auto* body = lookup<astapi::Expression>(core::anonymousFunction::getBody(c));
    // The inputs are gathered in a local list, so they are copied into the factory's storage,
    // which outlives this call along with the node.
    auto* n = factory_->constructNode<AnonymousFunctionImpl>(factory_->copyRange(inputList), body, pos(c));
    // Nothing closes an anonymous function, so its end is the last position found in its subtree.
    n->setClosingPosition(core::subtreeLastPosition(c));
    copyContext(c, n);
    for (auto* in : inputList) setParent(in, n);
    setParent(body, n);
    return n;
}

Node* TreeBuilder::buildParenthesizedExpression(const TreeNode* c) {
    // The test on left singles out the argument list. Parentheses elsewhere in an spmd block still
    // get their node, while the arguments are collected by buildSpmdStatement.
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
    // The pair starts at its name, and the token position is that of the sign between name and
    // value. With the name at 5 and the sign at 9, the position is 5 and the token position 9.
    auto* n = factory_->constructNode<NameValuePairImpl>(name, value, posOr(name, pos(c)));
    n->setTokenPosition(pos(c));
    copyContext(c, n);
    setParent(name, n);
    setParent(value, n);
    return n;
}

}  // namespace ca::ast
