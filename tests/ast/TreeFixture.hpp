// Hand-built trees for the node-model tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ast/SyntaxTree.hpp"

namespace ca::ast::testing {

using namespace ca::astapi;

struct TreeFixture {
    explicit TreeFixture(std::u16string source = u"")
        : text(std::make_shared<std::u16string>(std::move(source))),
          lines(std::make_shared<LineColumnMap>(*text)),
          factory(std::make_unique<NodeFactory>(*text, lines, text)) {}

    NodeFactory& f() { return *factory; }

    // The node gets its name twice, as the text it is built from and as a StringId set afterwards.
    IdentifierImpl* id(std::u16string_view name, std::uint32_t pos) {
        auto* n = factory->constructNode<IdentifierImpl>(factory->copyStringRef(name), pos);
        n->setStringId(StringId(name));
        return n;
    }
    NumberLiteralImpl* num(double v, std::uint32_t pos) {
        return factory->constructNode<NumberLiteralImpl>(NumericValue(v), pos);
    }
    // T is deduced only when the items share one pointer type; for mixed node types the caller
    // names a common base.
    template <class T>
    Range<T> list(std::initializer_list<T*> items) {
        return factory->copyRange(std::vector<T*>(items));
    }
    // Nothing here lets T be deduced, so callers must spell it out.
    template <class T>
    Range<T> none() {
        return {};
    }

    // Declaration order matters: members are initialised in this order, lines reads *text, and
    // factory takes both.
    std::shared_ptr<std::u16string> text;
    std::shared_ptr<LineColumnMap> lines;
    std::unique_ptr<NodeFactory> factory;
};

// Sets the parent link of every node under n, as the tree builder does.
inline void linkParents(Node& n) {
    // The parent of n itself is left as it was, so a root keeps its own link.
    for (const Node* c : getChildren(n)) {
        const_cast<Node*>(c)->parent = &n;
        linkParents(const_cast<Node&>(*c));
    }
}

}  // namespace ca::ast::testing
