// Visitor dispatch over syntax-tree nodes.
//
// A visitor derives from AstDispatcher (or from one of the Visitor layers)
// passing itself, and declares public `visit` handlers for the classes it is
// interested in: a concrete kind (`visit(const ca::astapi::Assignment&)`), a
// superclass (`Statement`, `Expression`, `Method`) or `Node`. `dispatch(node)`
// reads the kind byte and calls the most specific handler the visitor has for
// that kind (ordinary overload resolution on the concrete class); a kind the
// visitor has no handler for gets `visitChildren`, which dispatches every
// child in the kind's traversal order. Extra arguments given to `dispatch`
// reach the handlers unchanged and are passed on by `visitChildren`.
//
// `visitChildren` walks on an explicit stack: nodes without a handler add no
// call frame, however deep they nest. Only a handler that itself calls
// `visitChildren` nests one level of calls per handled ancestor.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/astapi/NodeClasses.hpp"

namespace lf::astapi {

// Constness tags: handlers receive const nodes, or modifiable ones.
struct Const {};
struct Mutable {};

template <class V, class Tr, class Constness = Const, class R = void>
class AstDispatcher;

template <class V, class Constness, class R>
class AstDispatcher<V, CA, Constness, R> {
    static_assert(std::is_same_v<Constness, Const> || std::is_same_v<Constness, Mutable>);

public:
    template <class T>
    using Ref = std::conditional_t<std::is_same_v<Constness, Const>, const T&, T&>;

    virtual ~AstDispatcher() = default;

    template <class... A>
    R dispatch(Ref<Node<CA>> n, A&&... args) {
        switch (n.getKind()) {
#define LF_ASTAPI_CASE(Name, K) \
    case NodeKind::Name:        \
        return handle(static_cast<Ref<Name<CA>>>(n), args...);
            LF_ASTAPI_FOR_EACH_KIND(LF_ASTAPI_CASE)
#undef LF_ASTAPI_CASE
        }
        throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
    }

    // Dispatches every child of n in traversal order. A visitor with a result
    // type gets a value-initialised result.
    template <class... A>
    R visitChildren(Ref<Node<CA>> n, A&&... args) {
        // The nodes still to dispatch, the next one last; nested calls share
        // the thread's stack above their own base.
        std::vector<const Node<CA>*>& pending = pendingNodes();
        PendingScope const scope(pending);
        pushChildren(static_cast<const Node<CA>&>(n), pending);
        while (pending.size() > scope.base) {
            const Node<CA>& c = *pending.back();
            pending.pop_back();
            if (!handleIfHandled(const_cast<Ref<Node<CA>>>(c), args...)) pushChildren(c, pending);
        }
        if constexpr (!std::is_void_v<R>) return R{};
    }

private:
    static std::vector<const Node<CA>*>& pendingNodes() {
        static thread_local std::vector<const Node<CA>*> nodes;
        return nodes;
    }

    // Drops what a call left above its base, also when a handler throws.
    struct PendingScope {
        explicit PendingScope(std::vector<const Node<CA>*>& p) : pending(p), base(p.size()) {}
        ~PendingScope() { pending.resize(base); }
        std::vector<const Node<CA>*>& pending;
        std::size_t const base;
    };

    static void pushChildren(const Node<CA>& n, std::vector<const Node<CA>*>& pending) {
        std::size_t const first = pending.size();
        forEachChild(n, [&](const Node<CA>& c) { pending.push_back(&c); });
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }

    // Calls the visitor's handler for n's kind; false when it has none.
    template <class... A>
    bool handleIfHandled(Ref<Node<CA>> n, A&... args) {
        switch (n.getKind()) {
#define LF_ASTAPI_CASE(Name, K) \
    case NodeKind::Name:        \
        return handleOnly(static_cast<Ref<Name<CA>>>(n), args...);
            LF_ASTAPI_FOR_EACH_KIND(LF_ASTAPI_CASE)
#undef LF_ASTAPI_CASE
        }
        throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
    }

    template <class T, class... A>
    bool handleOnly(T& n, A&... args) {
        V& self = static_cast<V&>(*this);
        if constexpr (requires { self.visit(n, args...); }) {
            self.visit(n, args...);
            return true;
        } else {
            return false;
        }
    }

    template <class T, class... A>
    R handle(T& n, A&... args) {
        V& self = static_cast<V&>(*this);
        if constexpr (requires { self.visit(n, args...); }) {
            return static_cast<R>(self.visit(n, args...));
        } else {
            return visitChildren(n, args...);
        }
    }
};

template <class V, class Tr, class Constness = Const>
class Visitor;

template <class V, class Constness>
class Visitor<V, CA, Constness> : public AstDispatcher<V, CA, Constness, void> {};

}  // namespace lf::astapi

namespace ca::astapi {

// The visitor base of this analyser: derive as
//   class MyWalk : public ca::astapi::Visitor<MyWalk> { public: void visit(const Identifier&); };
template <class V, class Constness = lf::astapi::Const>
class Visitor : public lf::astapi::Visitor<V, CA, Constness> {};

}  // namespace ca::astapi
