// The member-use walk: which syntax nodes use each method and property of the file's classes.
#include <vector>

#include "nameresolution/IdUseAnalysis.hpp"
#include "nameresolution/SymbolTable.hpp"
#include "nameresolution/SymbolTableEntry.hpp"
#include "vcos/VcosAnalysis.hpp"

namespace ca::vcos {

using ca::astapi::Classdef;
using ca::astapi::Identifier;
using ca::astapi::Method;
using ca::astapi::Node;
using ca::astapi::nodeCast;
using ca::astapi::Property;
using ca::nameresolution::SymbolTableEntry;

namespace {

// An attribute counts only when its name is listed and its logical value is true, so Static =
// false is no match for Static. The names are alternatives: one hit is enough.
bool hasTrueAttribute(ca::astapi::Range<const ca::astapi::Attribute> attributes,
                      std::initializer_list<std::u16string_view> names) {
    for (ca::astapi::Attribute const* a : attributes)
        for (std::u16string_view n : names)
            if (a->getIdentifier().getNameText() == n && a->isAttributeWithGivenLogicalValue(true)) return true;
    return false;
}

// The parent of the first occurrence of the member's symbol that defines it.
template <class T>
T const* memberByName(std::u16string_view name, Classdef const& classdef, SymbolTablePtr const& table,
                      IdUsesPtr const& idUses, bool method) {
    // Without both tables no member can be resolved, and callers treat that like a name that is
    // not there.
    if (!table || !idUses) return nullptr;
    SymbolTableEntry const* s = table->getSymbolIntroducedInScope(name, classdef);
    // The kind must match the request, so asking for a method by a property's name gives null.
    if (s == nullptr || !(method ? s->isMethod() : s->isProperty())) return nullptr;
    for (Identifier const* o : s->getOccurrences()) {
        if (method ? idUses->isMethodDefinitionOrDeclaration(*o) : idUses->isPropertyDefinition(*o))
            return nodeCast<T>(o->getParent().get());
    }
    return nullptr;
}

// Gathers uses while collectMemberUses feeds it nodes in pre-order. The current class, constructor
// and object symbol are those of the class or method entered last; nothing restores them on
// leaving, so the handlers depend on a method being visited before its inputs and body.
struct MemberUseCollector {
    VcosAnalysis const& analysis;
    IdUsesPtr idUses;
    SymbolTablePtr symbolTable;
    Classdef const* currentClassdef = nullptr;
    Method const* constructor = nullptr;
    SymbolTableEntry const* objectSymbol = nullptr;
    VcosAnalysis::UseMap uses;
    // Keyed by the property's symbol; the values are the names of its set. and get. methods.
    VcosAnalysis::UseMap accessors;

    SymbolTableEntry const* symbolOf(Identifier const& id) const { return symbolTable->getSymbol(id); }

    Property const* property(std::u16string_view name) const {
        return currentClassdef ? getPropertyByName(name, *currentClassdef, symbolTable, idUses) : nullptr;
    }
    Method const* method(std::u16string_view name) const {
        return currentClassdef ? getMethodByName(name, *currentClassdef, symbolTable, idUses) : nullptr;
    }

    // Links a method parameter to the property of the same name. When that property is marked as a
    // test parameter, every occurrence of the parameter's symbol counts as a use of the property.
    // The method's object is left out, even if a property shares its name.
    void testParameterUses(Identifier const& id) {
        SymbolTableEntry const* symbol = symbolOf(id);
        if (symbol == nullptr || symbol == objectSymbol) return;
        Property const* p = property(id.getNameText());
        if (p == nullptr) return;
        if (!hasTrueAttribute(p->getAttributes(), {u"TestParameter", u"MethodSetupParameter", u"ClassSetupParameter"}))
            return;
        // The list hangs on the property's symbol, not on the parameter's, because getPropertyUses
        // is asked with the former.
        auto& list = uses[symbolOf(p->getIdentifier())];
        for (Identifier const* o : symbol->getOccurrences()) list.push_back(o);
    }

    void enterMethod(Method const& m) {
        SymbolTableEntry const* methodSymbol = symbolOf(m.getIdentifier());
        if (methodSymbol != nullptr && methodSymbol->isConstructor()) {
            constructor = &m;
            // Occurrences of the class name stand for uses of the constructor. The count test
            // keeps them from being appended a second time to an existing list.
            if (currentClassdef != nullptr && !uses.count(methodSymbol)) {
                auto& list = uses[methodSymbol];
                if (SymbolTableEntry const* cls = symbolOf(currentClassdef->getIdentifier()))
                    for (Identifier const* o : cls->getOccurrences()) list.push_back(o);
            }
        }
        std::u16string_view const name = m.getIdentifier().getNameText();
        // Both prefixes are four characters long, so "set.Size" looks up the property "Size".
        if (name.starts_with(u"set.") || name.starts_with(u"get."))
            if (Property const* p = property(name.substr(4)))
                accessors[symbolOf(p->getIdentifier())].push_back(&m.getIdentifier());
        // Must precede the parameter step below, which compares against objectSymbol, and the
        // visits to the method's body.
        objectSymbol = getPossibleClassObject(m, symbolTable);
        // Here the outputs are matched with properties; the inputs follow when their own nodes are
        // visited.
        if (hasTrueAttribute(m.getAttributes(), {u"TestParameterDefinition"}))
            for (Identifier const* o : m.getOutputs()) testParameterUses(*o);
    }

    void inputArgument(ca::astapi::InputArgument const& in) {
        auto const input = in.getInput();
        // An input argument may carry no identifier, and then there is nothing to match.
        if (!input) return;
        // Only a direct child of a method qualifies; an input argument under another kind of node
        // is ignored.
        Method const* m = nodeCast<Method>(in.getParent().get());
        if (m != nullptr &&
            hasTrueAttribute(m->getAttributes(), {u"Test", u"TestMethodSetup", u"TestClassSetup", u"TestParameterDefinition"}))
            testParameterUses(*input);
    }

    // Handles obj.name, where obj is the current method's object. A property is looked up before a
    // method, and the constructor is not recorded this way since its uses come from the class
    // name.
    void dot(ca::astapi::DotOperation const& d) {
        if (objectSymbol == nullptr) return;
        Identifier const* left = nodeCast<Identifier>(&d.getOperand());
        if (left == nullptr || symbolOf(*left) != objectSymbol) return;
        ca::astapi::Field const& field = d.getArgument();
        if (Property const* p = property(field.getNameText())) {
            uses[symbolOf(p->getIdentifier())].push_back(&field);
        } else if (Method const* m = method(field.getNameText()); m != nullptr && m != constructor) {
            uses[symbolOf(m->getIdentifier())].push_back(&field);
        }
    }

    // Handles the call form name(obj, ...). With obj as the method's object, area(obj, 2) records
    // the identifier area as a use of the method area, while area(2, obj) records nothing because
    // only the first argument is examined.
    void paren(ca::astapi::ParenOperation const& p) {
        if (objectSymbol == nullptr || p.getArguments().empty()) return;
        Identifier const* first = nodeCast<Identifier>(*p.getArguments().begin());
        if (first == nullptr || symbolOf(*first) != objectSymbol) return;
        Identifier const* name = nodeCast<Identifier>(&p.getOperand());
        if (name == nullptr) return;
        SymbolTableEntry const* s = symbolOf(*name);
        // A name that is not external, such as a local variable indexed by the object, is no
        // method call.
        if (s == nullptr || !s->isExternal()) return;
        Method const* m = method(name->getNameText());
        // A static method does not take the object as its receiver, so passing it first proves no
        // use.
        if (m != nullptr && m != constructor && !hasTrueAttribute(m->getAttributes(), {u"Static"}))
            uses[symbolOf(m->getIdentifier())].push_back(name);
    }

    void visit(Node const& n) {
        if (auto c = nodeCast<Classdef>(&n)) currentClassdef = c;
        else if (auto m = nodeCast<Method>(&n)) enterMethod(*m);
        else if (auto i = nodeCast<ca::astapi::InputArgument>(&n)) inputArgument(*i);
        else if (auto d = nodeCast<ca::astapi::DotOperation>(&n)) dot(*d);
        else if (auto p = nodeCast<ca::astapi::ParenOperation>(&n)) paren(*p);
    }
};

// Returns a copy; a symbol without an entry gives an empty list.
std::vector<Node const*> listOf(VcosAnalysis::UseMap const& map, ca::Symbol const* symbol) {
    auto it = map.find(symbol);
    return it == map.end() ? std::vector<Node const*>() : it->second;
}

}  // namespace

Method const* getMethodByName(std::u16string_view name, Classdef const& classdef, SymbolTablePtr const& table,
                              IdUsesPtr const& idUses) {
    return memberByName<Method>(name, classdef, table, idUses, true);
}

Property const* getPropertyByName(std::u16string_view name, Classdef const& classdef, SymbolTablePtr const& table,
                                  IdUsesPtr const& idUses) {
    return memberByName<Property>(name, classdef, table, idUses, false);
}

SymbolTableEntry const* getPossibleClassObject(Method const& method, SymbolTablePtr const& table) {
    if (!table) return nullptr;
    SymbolTableEntry const* name = table->getSymbol(method.getIdentifier());
    // In a constructor the object is the first output. One without outputs falls through to the
    // rules for other methods.
    if (name != nullptr && name->isConstructor() && !method.getOutputs().empty())
        return table->getSymbol(**method.getOutputs().begin());
    // Other methods receive the object as their first input, except static ones, which have none.
    if (hasTrueAttribute(method.getAttributes(), {u"Static"})) return nullptr;
    if (method.getInputs().empty()) return nullptr;
    auto const input = (*method.getInputs().begin())->getInput();
    return input ? table->getSymbol(*input) : nullptr;
}

// Leaves both maps as they are when there is no symbol table.
void VcosAnalysis::collectMemberUses(ca::astapi::Program const& program) {
    if (!symbolTable) return;
    MemberUseCollector c{*this, idUses, symbolTable, nullptr, nullptr, nullptr, {}, {}};
    // Pre-order over an explicit stack, children in field order.
    std::vector<ca::astapi::Node const*> stack{&program};
    while (!stack.empty()) {
        ca::astapi::Node const* n = stack.back();
        stack.pop_back();
        c.visit(*n);
        auto const children = ca::astapi::getChildren(*n);
        // Pushed in reverse so that the first child is popped first: for children A and B the
        // stack gets B, then A, and A's whole subtree is visited before B. The collector needs
        // this order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    // The results replace the earlier maps rather than add to them.
    memberUses = std::move(c.uses);
    propertyMethods = std::move(c.accessors);
}

std::vector<ca::astapi::Node const*> VcosAnalysis::getMethodUses(ca::Symbol const* symbol) const { return listOf(memberUses, symbol); }
// Methods and properties share one map, since their symbols already tell them apart.
std::vector<ca::astapi::Node const*> VcosAnalysis::getPropertyUses(ca::Symbol const* symbol) const {
    return listOf(memberUses, symbol);
}
std::vector<ca::astapi::Node const*> VcosAnalysis::getPropertyMethods(ca::Symbol const* symbol) const {
    return listOf(propertyMethods, symbol);
}

}  // namespace ca::vcos
