// The names each scope declares extrinsic with forge.extrinsic or
// ohr.extrinsic, collected in one walk of the syntax tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nameresolution/SymbolTable.hpp"

namespace ca::typevalue {
class TypeValueAnalysis;
}

namespace ca::codegeneration {

// Per scope node (Program, Classdef, Function, MethodDeclaration,
// MethodDefinition), the declared names in the order found, duplicates kept.
using ExtrinsicDeclarationMap = std::map<ca::astapi::Node const*, std::vector<std::u16string>>;

// Every scope node of the tree gets an entry. Walks on an explicit stack.
ExtrinsicDeclarationMap collectExtrinsicDeclarations(ca::astapi::Program const& program,
                                                     ca::nameresolution::SymbolTable const& symbols,
                                                     ca::typevalue::TypeValueAnalysis const& values);

bool isScopeNode(ca::astapi::Node const& n);

}  // namespace ca::codegeneration
