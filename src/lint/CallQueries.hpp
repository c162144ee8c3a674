// Questions the lint checks ask about calls: how many arguments a call has,
// whether an expression may call a function, and whether indexing inside a
// class may run code of the class.
#pragma once

#include <cstdint>
#include <memory>

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"

namespace ca::core {
class SymbolTable;
}
namespace ca::vcos {
class VcosAnalysis;
}
namespace ca::stage {
struct StageContext;
}

// Whether a member reference on a base of this data type may call code:
// unk, string, struct and unknown.
bool isCallableBaseType(ca::core::DataType type);

// Number of arguments of a CALL or DCALL node; -1 for any other node.
std::int32_t callArgumentCount(ca::core::TreeNode const* node);

namespace ca::lint {

// Whether the expression (through any parentheses) may be a call of a
// function, judged by its kind, its base's data type and the class indexing.
bool mayCallFunction(ca::stage::StageContext const& context, ca::core::TreeNode const* node);

// Whether indexing at node may run class code: the enclosing class derives
// from an indexing mixin or defines an indexing method, or the file's main
// function has the name of one. An empty vcos skips the mixin test; it is
// released before the answer.
bool redefinesIndexing(ca::core::TreeNode const* node, std::shared_ptr<ca::vcos::VcosAnalysis> vcos,
                       ca::core::SymbolTable const& table);

}  // namespace ca::lint
