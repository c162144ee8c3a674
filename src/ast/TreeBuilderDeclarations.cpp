// The tree builder's declarations: functions, classes, their blocks,
// properties, validations, attributes, events, enumerators and arguments.
#include <algorithm>
#include <string>

#include "ast/TreeBuilderSupport.hpp"
#include "core/Accessors.hpp"
#include "core/CodeManager.hpp"

namespace ca::ast {

using core::TreeNode;
using lf::astapi::Range;
using astapi::Node;
using K = TKIND;
using namespace buildsupport;

// Wraps a name or an ignored input in an InputArgument. The wrapper is not entered in the table:
// the core node's slot keeps the Identifier or Ignored, whose parent becomes the wrapper. The
// wrapper's own parent is left to the caller, so callers must hold on to the returned pointer.
astapi::InputArgument* TreeBuilder::buildInputArgument(const TreeNode* c) {
    auto& f = *factory_;
    InputArgumentImpl* in;
    // A "~" can arrive with a name kind too. It is kept out of this branch by its text, so that it
    // is looked up as Ignored rather than as Identifier.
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

// The result keeps the order of the sibling chain. Each sibling has to be a name or an ignored
// input, since buildInputArgument fails on other kinds.
std::vector<astapi::InputArgument*> TreeBuilder::buildInputArguments(const TreeNode* first) {
    std::vector<astapi::InputArgument*> inputs;
    for (const TreeNode* c = first; !absent(c); c = c->next) inputs.push_back(buildInputArgument(c));
    return inputs;
}

// Returns null for kinds that are not handled here and also when a builder declines its node;
// buildOne then tries the expression kinds.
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

// Relies on the name, outputs, blocks and body being in the table already, which the descending
// walk of buildAstFromParseTree ensures. The input wrappers and the "ans" identifier are the parts
// made here.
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
    // The signature's own end counts if it is set, else the end of the name, else 0. A value of 24
    // gives 24; a value of 0 with a name ending at 12 gives 12.
    const std::uint32_t declEnd =
        !absent(signature) && signature->value != 0 ? signature->value : (absent(nameCore) ? 0 : lastPos(nameCore));
    // A function directly inside a methods block is a method.
    const bool method = c->getContext().test(core::CX_METHOD) || is(c->parent, K::METHODS);
    Node* n;
    if (method) {
        // Both branches pass the same parts. The two setters are repeated because m and fn have
        // different types, and only n is shared afterwards.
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
    // The inputs are linked through the list and not with setParentOfList(inputsCore): the table
    // holds the names behind those core nodes, so that call would tie the names to the function
    // and cut them off from their InputArgument.
    for (auto* in : inputList) setParent(in, n);
    ans->parent = n;
    setParentOfList(blocksCore, n);
    setParentOfList(bodyCore, n);
    return n;
}

// Unlike a function, a declaration has no body or "ans", and its start has to be worked out from
// the source text. Its closing position follows the same rule as the end of a function's
// declaration.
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
    // A first output at position 0, or one behind both the declaration's position and the name,
    // gives no usable range to search, so the start stays at the name.
    if (!absent(outputsCore) && pos(outputsCore) >= 1 && pos(outputsCore) <= std::max(p, namePos)) {
        const std::uint32_t firstOut = pos(outputsCore);
        const std::uint32_t until = std::max(p, namePos);
        const std::u16string between = code_->getText(firstOut, until);
        // A "]" between the first output and the name shows a bracketed list. In "a = f(x)" with a
        // at 104 there is none, so the declaration starts at 104, provided that c->left is not a
        // mock node.
        if (between.find(u']') == std::u16string::npos && !c->left->isMock()) {
            at = firstOut;
        } else {
            std::uint32_t lineStart = firstOut;
            // Steps back to the first character after a line break, or to position 1 in the first
            // line.
            while (lineStart > 1) {
                const char16_t ch = code_->getCharacter(lineStart - 1);
                if (ch == u'\n' || ch == u'\r') break;
                --lineStart;
            }
            const std::u16string text = code_->getText(lineStart, until);
            const auto bracket = text.rfind(u'[');
            // Take "  [a, b] = f(x)" on a line that starts at 101: the first output is at 104, the
            // bracket has offset 2 in the text, and the start becomes 103.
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
    // As in buildFunction, the wrappers must be linked from the list because the table does not
    // know them.
    for (auto* in : inputList) setParent(in, n);
    return n;
}

// Returns the attributes and reports the parenthesis range through paren. Without an attribute
// list paren is left untouched, so the caller's initial value stays. The parents cannot be set
// yet, because the owner is constructed from this very range; adoptAttributes does that
// afterwards.
Range<astapi::Attribute> TreeBuilder::collectAttributes(const TreeNode* attributes, astapi::SourceRange& paren) {
    if (absent(attributes) || !is(attributes, K::ATTRIBUTES)) return {};
    paren = {pos(attributes), attributes->value};
    return collectNodes<astapi::Attribute>(core::attributes::getFirstAttribute(attributes));
}

// Second half of collectAttributes, to be called with the same core node once the owner exists. It
// makes the same test, so an absent list does nothing.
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
        // The operators nest to the left, as in (A & B) & D. Climbing from A, the first AND
        // supplies B and the next one D, which keeps the source order; the climb ends at the first
        // parent that is not an AND.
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
    // The superclasses hang in the AND operators and not in one sibling chain, so setParentOfList
    // could not reach them all.
    for (auto* s : supers) setParent(s, n);
    setParentOfList(bodyCore, n);
    return n;
}

// Builds the five block kinds in one routine. They differ in their accessor, element type and node
// class; everything else is shared through finish and the code after the switch.
Node* TreeBuilder::buildClassBlock(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* attrsCore =
        is(c, K::ARGUMENTS) ? core::argumentsBlock::getAttributes(c) : core::classdefBlock::getAttributes(c);
    astapi::SourceRange paren;
    auto attrs = collectAttributes(attrsCore, paren);
    // Kept outside the switch because the same chain is read twice: first to collect the members,
    // then to set their parent when the block exists.
    const TreeNode* first = nullptr;
    Node* n = nullptr;
    // Generic because each block class is a type of its own: the setters run on the concrete type
    // before the pointer is narrowed to Node.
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
        // ARGUMENTS is the one kind left here, as buildDeclarationKinds sends no others.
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
    // EQUALS is also the kind of nodes that sit directly in an expression or print statement.
    // Those are no properties, and null lets buildOne offer them to buildExpressionKinds.
    if (is(c->parent, K::EXPR) || is(c->parent, K::PRINT)) return nullptr;
    auto& f = *factory_;
    auto* name = lookup<astapi::Identifier>(core::property::getName(c));
    auto* validation = lookup<astapi::Validation>(core::property::getValidation(c));
    // Looking the default up as Expression also marks a plain Identifier as an expression use. The
    // name above is looked up as Identifier and stays unmarked.
    auto* init = lookup<astapi::Expression>(core::property::getDefaultValue(c));
    auto* n = f.constructNode<PropertyImpl>(name, validation, init, posOr(name, pos(c)));
    copyContext(c, n);
    setParent(name, n);
    setParent(validation, n);
    setParent(init, n);
    return n;
}

// Reads a chain of core nodes: r holds the class on its left and the size on its right, and the
// size node in turn holds the validators on its right. The size node may therefore be present just
// to lead to the validators; whether a size was given is told by a nonzero end value.
Node* TreeBuilder::buildValidation(const TreeNode* c) {
    auto& f = *factory_;
    const TreeNode* r = c->right;
    if (absent(r)) return nullptr;
    const TreeNode* classCore = r->left;
    const TreeNode* size = r->right;
    const TreeNode* validators = absent(size) ? size : size->right;
    const std::uint32_t sizeEnd = absent(size) ? 0 : size->value;
    const std::uint32_t validatorsEnd = absent(validators) ? 0 : validators->value;
    // With no size, class or validators there is nothing to represent. No Validation is made, and
    // the property or argument that looks it up gets null.
    if (sizeEnd == 0 && absent(classCore) && validatorsEnd == 0) return nullptr;
    const TreeNode* dims = absent(size) ? size : size->left;
    const TreeNode* calls = absent(validators) ? validators : validators->left;
    auto* cls = lookup<astapi::Identifier>(classCore);
    std::uint32_t at = pos(r);
    // The class may be written before the position of r, so the smaller of the two is the start:
    // with r at 30 and the class at 22 it is 22.
    if (!absent(classCore) && pos(classCore) < at) at = pos(classCore);
    auto* n = f.constructNode<ValidationImpl>(collectNodes<astapi::Expression>(dims), cls,
                                              collectNodes<astapi::Expression>(calls), at);
    // The ranges are set only for parts that were found, so a missing part keeps the node's
    // initial range.
    if (validatorsEnd != 0) n->setValidatorsParenPosition({pos(validators), validatorsEnd});
    if (sizeEnd != 0) n->setSizeParenPosition({pos(size), sizeEnd});
    // The parts end in no assumed order, so the largest end wins. A size ending at 18, a class
    // ending at 25 and no validators give 25; validators ending at 44 would give 44.
    std::uint32_t closing = std::max(validatorsEnd, sizeEnd);
    if (!absent(classCore)) closing = std::max(closing, lastPos(classCore));
    n->setClosingPosition(closing);
    copyContext(c, n);
    setParentOfList(dims, n);
    setParent(cls, n);
    setParentOfList(calls, n);
    return n;
}

// Distinguishes three forms: a bare name such as Hidden stores true, an IGNORED value as in
// ~Hidden stores false, and Access = private stores the value expression. Only the last form has a
// value node that needs a parent.
Node* TreeBuilder::buildAttribute(const TreeNode* c) {
    auto& f = *factory_;
    auto* name = lookup<astapi::Identifier>(core::attribute::getName(c));
    const TreeNode* valueCore = core::attribute::getValue(c);
    // Uses the first position of the whole core subtree, which need not be the position of c
    // itself.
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
    // The event's own end value comes first, then the end of its name, and 0 if there is no name
    // either.
    n->setClosingPosition(c->value != 0 ? c->value : (absent(nameCore) ? 0 : lastPos(nameCore)));
    copyContext(c, n);
    setParent(name, n);
    setParent(value, n);
    return n;
}

// Handles an enumerator written as a bare name or as a call with arguments. In the first case the
// Identifier is read from the slot of c itself, so it must have been stored there before this
// runs. If the result is then stored for the same core node it replaces the Identifier, and
// getIdentifier reaches the name through the Enumerator.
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
    // The call form ends at the end value of the call, whereas the bare name above ends with the
    // name.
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
    // buildInputArgument fails on a node that is neither a name nor ignored, so a missing name has
    // to be caught first; input then stays null.
    if (!absent(nameCore)) input = buildInputArgument(nameCore);
    auto* field = lookup<astapi::Field>(core::argument::getFieldName(c));
    auto* cls = lookup<astapi::Identifier>(core::argument::getStructName(c));
    auto* validation = lookup<astapi::Validation>(core::argument::getValidation(c));
    auto* init = lookup<astapi::Expression>(core::argument::getDefaultValue(c));
    auto* n = f.constructNode<ArgumentImpl>(input, field, cls, validation, init, posOr(input, pos(c)));
    copyContext(c, n);
    // Each part may be null, and setParent skips those. The input is passed as a pointer because
    // its wrapper was made just now and is not in the table.
    setParent(input, n);
    setParent(validation, n);
    setParent(init, n);
    setParent(field, n);
    setParent(cls, n);
    return n;
}

}  // namespace ca::ast
