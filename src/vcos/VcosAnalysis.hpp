// The class-system analysis of a file: annotations of its class definitions and the class queries.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/NodeEnums.hpp"
#include "core/TreeKind.hpp"
#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"
#include "vcos/HandleValueClassification.hpp"

namespace ca::core {
class SymbolTable;
}
namespace ca {
class Symbol;
}
namespace ca::nameresolution {
class IdUseAnalysis;
class SymbolTable;
class SymbolTableEntry;
}  // namespace ca::nameresolution
namespace ca::ast {
class TreeBuilder;
}

namespace ca::vcos {

class VcosAnalyzer;

class VcosAnalysis {
public:
    using AnnotationSet = ca::core::VcosAnnotationSet;

    // Annotates every top-level class definition from root on. A class
    // definition without analyzer, or a class of an unexpected shape, throws
    // FatalInternalException. Asks the host nothing.
    VcosAnalysis(ca::core::SymbolTable const& symbols, std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                 std::shared_ptr<VcosAnalyzer const> analyzer, std::u16string const& fileName,
                 ca::core::TreeNode const* root);

    // The node's set, empty when it has none; a node that is neither a name,
    // a text nor an ATTR throws FatalInternalException.
    AnnotationSet getAnnotation(ca::core::TreeNode const* node) const;
    bool hasAnnotation(ca::core::TreeNode const* node, ca::core::VcosAnnotation a) const;
    // The syntax-tree forms; FatalInternalException before updateToAST.
    AnnotationSet getAnnotation(ca::astapi::Identifier const& id) const;
    AnnotationSet getAnnotation(ca::astapi::Attribute const& attribute) const;
    bool hasAnnotation(ca::astapi::Identifier const& id, ca::core::VcosAnnotation a) const;
    bool hasAnnotation(ca::astapi::Attribute const& attribute, ca::core::VcosAnnotation a) const;

    // Brings the identifier uses onto the syntax tree when they are not there
    // yet, then writes the sets into the Identifier and Attribute nodes.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                     ca::astapi::Program const& program, std::shared_ptr<ca::nameresolution::SymbolTable> symbols);
    bool hasASTSupport() const { return isUpdatedToAST; }

    // Handle/value classification: a class without superclasses is a value
    // class; the first handle superclass decides; an unknown one leaves
    // Unknown. The core form takes a CLASSDEF node.
    HandleValueClassification getHandleValueClassification(ca::core::TreeNode const* classdef) const;
    HandleValueClassification getHandleValueClassification(ca::astapi::Classdef const& classdef) const;
    // Some superclass is the class or derives from it, as far as known.
    bool isDerivedFrom(ca::core::TreeNode const* classdef, std::u16string name) const;
    bool isDerivedFrom(ca::astapi::Classdef const& classdef, std::u16string name) const;
    // Every superclass is known not to derive from the class.
    bool isNotDerivedFrom(ca::astapi::Classdef const& classdef, std::u16string name) const;
    // An attribute that a superclass admits (or that cannot be checked);
    // false outside a class definition and in an arguments block.
    bool isCustomAttribute(ca::astapi::Attribute const& attribute) const;
    // A custom property attribute that a found superclass gives a logical value.
    bool isLogicalCustomAttribute(ca::astapi::Attribute const& attribute) const;
    // The name after a dot may name a member of the enclosing class; true
    // when the members are not all known or the field lies outside a class.
    bool isValidVcosElement(ca::astapi::Field const& field) const;
    bool isValidProperty(ca::astapi::Field const& field) const;
    // A superclass or an attribute name marks a class-based unit test.
    bool isClassBasedTest(ca::astapi::Classdef const& classdef) const;

    // The syntax nodes that use a member through the object variable of a
    // method, the class name (constructor) or a test parameter; empty before
    // updateToAST. Methods and properties share one map.
    std::vector<ca::astapi::Node const*> getMethodUses(ca::Symbol const* symbol) const;
    std::vector<ca::astapi::Node const*> getPropertyUses(ca::Symbol const* symbol) const;
    // The name identifiers of a property's "set." and "get." methods.
    std::vector<ca::astapi::Node const*> getPropertyMethods(ca::Symbol const* symbol) const;

    std::shared_ptr<VcosAnalyzer const> const& getAnalyzer() const { return analyzer; }

    using UseMap = std::unordered_map<ca::Symbol const*, std::vector<ca::astapi::Node const*>>;

private:
    void collectMemberUses(ca::astapi::Program const& program);

    using TKIND = ::TKIND;
    using Node = ca::core::TreeNode;

    void visitClassdef(Node const* className, Node const* classdef, std::u16string fileName);
    void visitProperties(Node const* block);
    void visitMethods(Node const* className, Node const* block, ca::core::SymbolTable const& symbols);
    void visitEvents(Node const* block);
    void visitEnumeration(Node const* block);
    AnnotationSet computeAttributeList(Node const* attributes, TKIND blockKind);
    AnnotationSet computeAttribute(Node const* attr, TKIND blockKind);
    AnnotationSet computeAccessAttribute(Node const* attr, AnnotationSet mask, bool allowImmutable) const;
    AnnotationSet computeLogicalAttribute(Node const* attr, AnnotationSet mask) const;
    void addObjAnnotation(Node const* node, ca::core::SymbolTable const& symbols);
    void addCtoroutAnnotation(Node const* node, ca::core::SymbolTable const& symbols);
    void markOccurrences(Node const* node, ca::core::SymbolTable const& symbols, ca::core::VcosAnnotation a);
    AnnotationSet& getOrAddAnnotation(Node const* node);
    void addAnnotation(Node const* node, AnnotationSet set);
    void addAnnotation(Node const* node, std::initializer_list<ca::core::VcosAnnotation> values);
    void addAnnotation(Node const* node, ca::core::VcosAnnotation value);
    void clearAnnotation(Node const* node, ca::core::VcosAnnotation value);
    bool isHandleMethod(ca::astapi::Field const& field) const;
    void requireAST() const;

    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses;
    std::shared_ptr<ca::nameresolution::SymbolTable> symbolTable;
    std::unordered_map<std::uint32_t, AnnotationSet> annotations;  // by core serial number
    UseMap memberUses;
    UseMap propertyMethods;
    std::shared_ptr<VcosAnalyzer const> analyzer;
    bool isUpdatedToAST = false;
};

using IdUsesPtr = std::shared_ptr<ca::nameresolution::IdUseAnalysis>;
using SymbolTablePtr = std::shared_ptr<ca::nameresolution::SymbolTable>;
// The member of that name declared in the class's own scope, found through
// its first defining occurrence; null when none.
ca::astapi::Method const* getMethodByName(std::u16string_view name, ca::astapi::Classdef const& classdef,
                                          SymbolTablePtr const& symbolTable, IdUsesPtr const& idUses);
ca::astapi::Property const* getPropertyByName(std::u16string_view name, ca::astapi::Classdef const& classdef,
                                              SymbolTablePtr const& symbolTable, IdUsesPtr const& idUses);
// The variable that holds the object in the method: a constructor's first
// output, else the first input unless the method is static or it is "~".
ca::nameresolution::SymbolTableEntry const* getPossibleClassObject(ca::astapi::Method const& method,
                                                                   SymbolTablePtr const& symbolTable);

}  // namespace ca::vcos
