// A hand-built tree too deep for any recursive walk: the engine refuses such
// sources (MXASET), so the syntax-tree analyses are given the tree directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ast/TreeFixture.hpp"
#include "platform/analysis/SymbolTable.hpp"

namespace vlint_test {

using namespace ca::ast::testing;

// Knows no symbol: every name is no call.
class NoSymbols : public ca::SymbolTable {
public:
    // A null result means that the name has no symbol. With this table a call such as
    // forge.target('t') resolves to Maybe, not Yes.
    ca::Symbol const* getSymbol(std::u16string const&, ca::astapi::Node const&) const override { return nullptr; }
    ca::Symbol const* getSymbol(ca::astapi::Identifier const&) const override { return nullptr; }
    std::vector<ca::Symbol const*> getAllSymbols() const override { return {}; }
    std::vector<std::u16string> getFullyQualifiedImports(ca::astapi::Node const&) const override { return {}; }
    std::vector<std::u16string> getStarQualifiedImports(ca::astapi::Node const&) const override { return {}; }
};

// Builds the tree bottom-up: targetCall makes one operand, chain joins many, and assignment and
// program wrap the result into a root that an analysis can take. Each builder passes the children
// to the node's constructor and then sets their parent links through adopt; a new builder here has
// to do both.
struct DeepChain : TreeFixture {
    template <class T>
    T* adopt(T* child, ca::astapi::Node* parent) {
        // Sets the upward link only; the downward one comes from the constructor argument of the
        // parent.
        child->parent = parent;
        return child;
    }
    // forge.target('t') as the tree builder makes it.
    ca::astapi::Expression* targetCall(std::u16string_view target) {
        auto* forge = id(u"forge", 1);
        // No parser runs over this tree, so the mark is set by hand.
        forge->setExpressionUse(true);
        auto* field = f().constructNode<ca::ast::FieldImpl>(f().copyStringRef(u"target"), 1);
        auto* dot = f().constructNode<ca::ast::DotOperationImpl>(forge, field, 1);
        adopt(forge, dot);
        adopt(field, dot);
        auto* text = f().constructNode<ca::ast::CharVectorLiteralImpl>(f().copyStringRef(target), nullptr, 1);
        auto* call = f().constructNode<ca::ast::ParenOperationImpl>(dot, list<ca::astapi::Expression>({text}), 1);
        adopt(dot, call);
        adopt(text, call);
        return call;
    }
    // terms operands joined left to right by the operator.
    template <class MakeTerm>
    ca::astapi::Expression* chain(std::size_t terms, lf::astapi::BinaryOperator op, MakeTerm makeTerm) {
        // Called before the loop, so a count of 0 still gives one operand, the same as 1.
        ca::astapi::Expression* left = makeTerm();
        for (std::size_t i = 1; i < terms; ++i) {
            ca::astapi::Expression* right = makeTerm();
            auto* b = f().constructNode<ca::ast::BinaryOperationImpl>(op, left, right, 1);
            adopt(left, b);
            adopt(right, b);
            // The joined node becomes the next left operand, so depth grows by one per term: three
            // terms a, b, c give (a + b) + c, with a deepest.
            left = b;
        }
        return left;
    }
    ca::astapi::Program& program(ca::astapi::Node* statement) {
        auto* p = f().constructNode<ca::ast::ProgramImpl>(list<ca::astapi::Node>({statement}), 1);
        adopt(statement, p);
        return *p;
    }
    ca::astapi::Program& assignment(ca::astapi::Expression* rhs) {
        auto* x = id(u"x", 1);
        auto* a = f().constructNode<ca::ast::AssignmentImpl>(x, rhs, 1);
        adopt(x, a);
        adopt(rhs, a);
        return program(a);
    }
};

// Gives 99,999 nested operators, one fewer than the number of terms.
inline constexpr std::size_t kDeepTerms = 100000;

}  // namespace vlint_test
