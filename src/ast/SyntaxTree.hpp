// The syntax tree: everything a client or an analysis needs, in one include.
//
// Nodes
//   Every node is an `ca::astapi::Node` (= lf::astapi::Node<ca::astapi::CA>)
//   with a header: getKind() (ca::astapi::NodeKind, 1 to 66, alphabetical by
//   class name), getPosition() (1-based UTF-16 offset), getParent(), getLine(),
//   getColumn(), and the public `Index` (pre-order number, 1 for the Program).
//   Each kind has a library class named after it, `ca::astapi::Assignment`,
//   `ca::astapi::Identifier`, ..., derived from Node directly or through the
//   abstract `ca::astapi::Statement`, `Expression` or `Method`.
//   Kind tests and casts: `isNodeOf<ca::astapi::Statement>(node)`,
//   `nodeCast<ca::astapi::Identifier>(ptr)` (null when the kind differs).
//
// Fields
//   get<Field>() per field: required children by reference, optional ones as
//   `Optional<const T>` (a nullable pointer: `if (auto e = n.getElse()) ...`),
//   lists as `Range<const T>` (begin/end over T*: `for (const auto* s : n.getBody())`),
//   texts as `std::u16string_view`. "ans" identifiers (getAns()) belong to
//   their statement but are never children.
//
// Walking
//   `ca::astapi::getChildren(node)` or `lf::astapi::forEachChild(node, f)`
//   give the children in the kind's fixed traversal order. For whole-tree
//   walks derive a visitor:
//     struct Names : ca::astapi::Visitor<Names> {
//         void visit(const ca::astapi::Identifier& id) { ... }
//         void visit(const ca::astapi::Statement& s) { ...; visitChildren(s); }
//     };
//     Names v; v.dispatch(ast->getRoot());
//   The most specific handler is called (concrete kind, then superclass, then
//   Node); kinds without a handler get visitChildren. Handlers must be public.
//   Kinds outside 1 to 66 throw std::logic_error.
//
// Analysis data
//   Nodes are made as implementation classes (`ca::ast::AssignmentImpl`, ...).
//   `ca::ast::impl(node)` reaches a node's data (`impl(id).symbol`,
//   `impl(id).idUse`), `nodeData(node)` the Context and coreFlags of any
//   node, `callInfoOf` and `valueCacheOf` the call information and value
//   cache where the kind has them. They may be written through const nodes.
//
// Building
//   `ca::ast::NodeFactory` makes every node in the tree's arena:
//     factory.constructNode<ca::ast::AssignmentImpl>(lhs, rhs, position);
//   lists with `copyRange(std::vector<T*>)`, texts with `copyStringRef`,
//   "ans" with `makeAnsIdentifier`. `ca::ast::AST` holds a finished tree (the
//   factory, the Program, the file type and the sorted comments) and is kept
//   by shared pointer; nodes stay valid while any copy of it lives.
//   `ca::ast::TreeBuilder::buildAstFromParseTree` makes the tree of a parsed
//   file; while the builder lives, `getNode<T>(coreNode)` and
//   `getIdentifier(coreNode)` map core nodes to syntax nodes (the
//   updateToAST steps of the analyses use them).
#pragma once

#include "ast/AST.hpp"
#include "ast/NodeFactory.hpp"
#include "ast/NodeImpl.hpp"
#include "ast/Numbering.hpp"
#include "ast/TreeBuilder.hpp"
#include "platform/astapi/Dispatcher.hpp"
#include "platform/astapi/Tree.hpp"
