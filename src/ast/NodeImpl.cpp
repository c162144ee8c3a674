/*
 * Finds the analysis data attached to a node when only its library base class is known. A switch
 * over the kind selects the implementation class, and the accessors turn the result into a pointer
 * to one field, or null where the kind lacks it.
 */
#include "ast/NodeImpl.hpp"

#include <type_traits>

namespace ca::ast {

namespace {

// The downcast is valid only if Impl matches the node's kind, which the switch in find ensures.
// Whether Impl carries Data is settled at compile time.
template <class Data, class Impl>
Data* dataOf(const astapi::Node& n) {
    if constexpr (std::is_base_of_v<Data, Impl>) {
        return const_cast<Data*>(static_cast<const Data*>(&static_cast<const Impl&>(n)));
    } else {
        return nullptr;
    }
}

template <class Data>
Data* find(const astapi::Node& n) {
    switch (n.getKind()) {
#define CA_AST_CASE(Name, ...) \
    case astapi::NodeKind::Name: \
        return dataOf<Data, Name##Impl>(n);
        CA_AST_FOR_EACH_IMPL(CA_AST_CASE)
#undef CA_AST_CASE
        default:
            return nullptr;
    }
}

}  // namespace

NodeData& nodeData(const astapi::Node& n) {
    NodeData* d = find<NodeData>(n);
    if (!d) throw utils::FatalInternalException();
    return *d;
}

NodeData* nodeDataOf(const astapi::Node& n) { return find<NodeData>(n); }

CallInfo* callInfoOf(const astapi::Node& n) {
    CallData* d = find<CallData>(n);
    return d ? &d->callInfo : nullptr;
}

ValueCache* valueCacheOf(const astapi::Node& n) {
    ExpressionData* d = find<ExpressionData>(n);
    return d ? &d->valueCache : nullptr;
}

std::uint32_t* declarationClosingPositionOf(const astapi::Node& n) {
    DeclarationData* d = find<DeclarationData>(n);
    return d ? &d->declarationClosingPosition : nullptr;
}

}  // namespace ca::ast
