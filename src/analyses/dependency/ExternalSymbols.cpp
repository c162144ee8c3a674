// The names a file uses but does not define: identifiers and dotted names
// by the symbol table, names in class attributes, "?" and "@", imports, and
// the class names of findpackage, findclass and schema.prop code.
#include <algorithm>

#include "analyses/dependency/UnresolvedNameCollector.hpp"

namespace ca::dependency {

using namespace ca::astapi;
using lf::astapi::BinaryOperator;
using lf::astapi::NodeKind;
using lf::astapi::UnaryOperator;

namespace {

// Decides which names in the code refer to something outside the file and records each under the
// full dotted text. The visit methods share the work by syntax: identifiers leave dot chains, "?",
// "@" and imports to the other visitors, so that a name is not reported twice. Most decisions rest
// on the symbol table through isExternalAt, while class names after "?" and those built from
// findclass or schema.prop calls are added without asking it. The collect methods run from the
// visitors and follow values back to a findpackage call or a single known text.
bool isUnary(Node const* n, UnaryOperator op) {
    auto const* u = nodeCast<UnaryOperation>(n);
    return u != nullptr && u->getUnaryOperator() == op;
}

// "." and the field names of a chain of dot operations, outermost last, and
// the first operand that is no dot operation.
std::u16string dottedSuffix(Expression const& e, Expression const*& base) {
    std::u16string text;
    Expression const* left = &e;
    // The walk goes from the last field to the first, so each name is put in front. For a.b.c the
    // text grows from ".c" to ".b.c" and base ends at a.
    while (auto const* dot = nodeCast<DotOperation>(left)) {
        text.insert(0, dot->getArgument().getNameText());
        text.insert(0, 1, u'.');
        left = &dot->getOperand();
    }
    base = left;
    return text;
}

// Used for direct children of an attribute, where these words are access levels and not names to
// find.
bool isAccessWord(std::u16string_view name) {
    return name == u"private" || name == u"protected" || name == u"public" || name == u"immutable";
}

}  // namespace

// A file's main function or class counts as external wherever it is used, except directly under a
// Function or Classdef node, as where it is declared.
bool UnresolvedNameCollector::isExternalAt(ca::nameresolution::SymbolTableEntry const& e, Node const* parent) const {
    if (e.isExternal()) return true;
    if (e.isMainFunction() && !isNodeOf<Function>(parent)) return true;
    return e.isClass() && !isNodeOf<Classdef>(parent);
}

void UnresolvedNameCollector::visitIdentifier(Identifier const& id) {
    Node const* const parent = id.getParent().get();
    if (parent == nullptr) return;
    // Dot chains are reported whole by visitDotOperation, and operands of "?" and "@" by
    // visitUnaryOperation.
    if (isNodeOf<DotOperation>(parent) || isUnary(parent, UnaryOperator::Quest) || isUnary(parent, UnaryOperator::At))
        return;
    // Names in an import command sit two levels below it; visitImportCommand reports the text as a
    // whole.
    if (Node const* grand = parent->getParent().get(); grand && isNodeOf<ImportCommand>(grand)) return;
    std::u16string const& name = id.getNameText();
    // Inside attributes the symbol table is not asked: any name but an access word is reported.
    if (inAttribute) {
        if (isNodeOf<Attribute>(parent) && isAccessWord(name)) return;
        addExternalSymbol(name, id);
        return;
    }
    if (!options.reportHandleSuperclass && name == u"handle") {
        if (auto const* cls = nodeCast<Classdef>(parent)) {
            auto const supers = cls->getSuperclasses();
            // The search compares node addresses, so it skips only this very identifier in the
            // superclass list; "handle" elsewhere goes on to the table.
            if (std::find(supers.begin(), supers.end(), &id) != supers.end()) return;
        }
    }
    // The left operand of AtBase is dropped here; the right one goes on to the table.
    if (auto const* op = nodeCast<BinaryOperation>(parent);
        op && op->getBinaryOperator() == BinaryOperator::AtBase && &op->getLeftOperand() == &id)
        return;
    ca::nameresolution::SymbolTableEntry const* e = symbols->getSymbol(id);
    if (e == nullptr || !isExternalAt(*e, parent)) return;
    // From here on the table entry's name is used, not the text of the identifier.
    std::u16string const symbol(e->getName());
    addExternalSymbol(symbol, id);
    if (symbol == u"findclass") collectFindclassCall(parent);
    if (isDataFileFunction(symbol)) collectInputDataFiles(id);
    if (auto const it = stringArgumentFunctionMap.find(symbol); it != stringArgumentFunctionMap.end())
        collectStringArguments(id, it->second);
}

void UnresolvedNameCollector::visitDotOperation(DotOperation const& dot) {
    Node const* const parent = dot.getParent().get();
    // Only the outermost dot operation of a chain goes on: for a.b.c the inner a.b stops here, and
    // the outer one reports "a.b.c" once.
    if (isNodeOf<DotOperation>(parent) || isUnary(parent, UnaryOperator::At)) return;
    Expression const* base = nullptr;
    std::u16string text = dottedSuffix(dot, base);
    // With another kind of base, such as a call result, the text stays without a first name and no
    // symbol is added, but the collectors below still run.
    if (auto const* id = nodeCast<Identifier>(base)) {
        text.insert(0, id->getNameText());
        if (inAttribute) {
            addExternalSymbol(text, startOf(*id), dot);
        } else if (auto const* e = symbols->getSymbol(*id); e && isExternalAt(*e, parent)) {
            addExternalSymbol(text, dot);
            if (isDataFileFunction(text)) collectInputDataFiles(dot);
            if (auto const it = stringArgumentFunctionMap.find(text); it != stringArgumentFunctionMap.end())
                collectStringArguments(dot, it->second);
        }
    }
    // This test looks at the text alone, so it also holds where the table does not call the base
    // external.
    if (text == u"schema.prop") collectSchemaPropType(parent);
    collectFindclassMethod(dot);
    collectDataFileInProperty(dot);
}

void UnresolvedNameCollector::visitUnaryOperation(UnaryOperation const& op) {
    Expression const& operand = op.getOperand();
    if (op.getUnaryOperator() == UnaryOperator::Quest) {
        // A name after "?" is a class name, whatever the table says of it.
        if (auto const* id = nodeCast<Identifier>(&operand)) addExternalSymbolWithoutImports(id->getNameText(), *id);
        // A dotted name after "?" is left to visitDotOperation, which turns away "@" parents but
        // not "?" ones.
        return;
    }
    if (op.getUnaryOperator() != UnaryOperator::At) return;
    Expression const* base = nullptr;
    std::u16string const suffix = dottedSuffix(operand, base);
    auto const* b = nodeCast<Identifier>(base);
    if (b == nullptr) return;
    // A name the table does not know is reported.
    bool report = true;
    if (auto const* e = symbols->getSymbol(*b)) {
        if (e->isExternal() || e->isMainFunction() || e->isClass())
            report = true;
        else if (e->isVariable())
            report = false;
        else
            report = isNodeOf<DotOperation>(b->getParent().get());
    }
    if (report) addExternalSymbol(b->getNameText() + suffix, operand);
}

void UnresolvedNameCollector::visitImportCommand(ImportCommand const& import) {
    for (CharVectorLiteral const* argument : import.getArguments()) {
        std::u16string const text(argument->getValueText());
        // A text ending in "*" names no single symbol: "a.b.c" is reported, "a.b.*" is not. The
        // test for empty text must come first, as back() needs a character.
        if (!text.empty() && text.back() != u'*') addExternalSymbol(text, *argument);
    }
}

// Gives a text only when the expression has exactly one possible value and that value is text;
// none or several values give nothing, so callers never pick one of several names.
std::optional<std::u16string> UnresolvedNameCollector::singleValidText(Expression const& e) const {
    if (!values->isValidForGetValues(e)) return std::nullopt;
    auto const set = values->getValues(e);
    if (set.size() != 1) return std::nullopt;
    return textOf(*set.begin());
}

// An empty result covers each failure: no call, another function, a wrong argument count or no
// single text. Callers test for it before they build a name.
std::u16string UnresolvedNameCollector::getFindpackageName(Node const& n) const {
    auto const* call = nodeCast<ParenOperation>(&n);
    if (call == nullptr) return {};
    auto const* name = nodeCast<Identifier>(&call->getOperand());
    if (name == nullptr || name->getNameText() != u"findpackage" || call->getArguments().size() != 1) return {};
    return singleValidText(call->getArguments().front()).value_or(std::u16string());
}

// Handles findclass(findpackage('p'), 'c'), which adds "p.c", and the form where the first
// argument is a variable set from a findpackage call.
void UnresolvedNameCollector::collectFindclassCall(Node const* parent) {
    auto const* call = nodeCast<ParenOperation>(parent);
    if (call == nullptr || call->getArguments().size() != 2) return;
    Expression const& first = call->getArguments()[0];
    std::u16string package;
    if (isNodeOf<ParenOperation>(first)) {
        package = getFindpackageName(first);
    } else if (auto const* id = nodeCast<Identifier>(&first)) {
        Expression const& setter = values->getSetterWithAnyIgnorePartial(*id);
        if (isNodeOf<ParenOperation>(setter)) package = getFindpackageName(setter);
    }
    if (package.empty()) return;
    Expression const& second = call->getArguments()[1];
    auto const cls = singleValidText(second);
    if (!cls) return;
    addExternalSymbolWithoutImports(package + u"." + *cls, second);
}

// Handles the method form: after h = findpackage('p'), the call h.findclass('c') adds "p.c". The
// package is the receiver, so one argument is expected instead of two.
void UnresolvedNameCollector::collectFindclassMethod(DotOperation const& dot) {
    if (dot.getArgument().getNameText() != u"findclass") return;
    auto const* call = nodeCast<ParenOperation>(dot.getParent().get());
    // The receiver must be a plain identifier, since its setter is looked up next.
    auto const* base = nodeCast<Identifier>(&dot.getOperand());
    if (call == nullptr || base == nullptr) return;
    Expression const& setter = values->getSetterWithAnyIgnorePartial(*base);
    if (!isNodeOf<ParenOperation>(setter)) return;
    std::u16string const package = getFindpackageName(setter);
    if (package.empty() || call->getArguments().size() != 1) return;
    Expression const& argument = call->getArguments().front();
    auto const cls = singleValidText(argument);
    if (!cls) return;
    addExternalSymbolWithoutImports(package + u"." + *cls, argument);
}

void UnresolvedNameCollector::collectSchemaPropType(Node const* parent) {
    auto const* call = nodeCast<ParenOperation>(parent);
    if (call == nullptr || call->getArguments().size() != 3) return;
    Expression const& typeArgument = call->getArguments()[2];
    auto const text = singleValidText(typeArgument);
    if (!text) return;
    // Only the first word names the type: "double vector" gives "double". Without a blank, find
    // returns npos and substr keeps the whole text.
    std::u16string const type = text->substr(0, text->find(u' '));
    auto const& known = options.knownPropertyTypes;
    if (std::find(known.begin(), known.end(), type) != known.end()) return;
    addExternalSymbolWithoutImports(type, typeArgument);
}

}  // namespace ca::dependency
