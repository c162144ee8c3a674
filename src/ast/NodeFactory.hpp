// The only way syntax-tree nodes come into being: every node and comment of
// one tree is made in the factory's arena, with a destroyer registered and
// the file's line map stamped in.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ast/NodeImpl.hpp"
#include "platform/astapi/AstNodeAllocator.hpp"

namespace ca::ast {

class NodeFactory {
public:
    // text: the file's source, whose buffer the nodes' source views point
    // into; lines: its line map. textOwner keeps the buffer alive for as long
    // as the factory (and the tree holding it) lives.
    NodeFactory(std::u16string_view text, std::shared_ptr<const astapi::LineColumnMap> lines,
                std::shared_ptr<const void> textOwner = nullptr);
    NodeFactory(const NodeFactory&) = delete;
    NodeFactory& operator=(const NodeFactory&) = delete;
    ~NodeFactory();

    // Makes one node (an implementation class) or one astapi::Comment in the
    // arena; the last argument is the source position.
    template <class T, class... A>
    T* constructNode(A&&... args) {
        static_assert(alignof(T) <= 8);
        static_assert(std::is_base_of_v<astapi::Node, T> || std::is_same_v<T, astapi::Comment>);
        void* memory = allocator_->allocate(sizeof(T), 8);
        allocator_->reserveDestroyer();
        T* object = ::new (memory) T(std::forward<A>(args)...);
        allocator_->addDestroyer([object] { object->~T(); });
        ++nodeCount_;
        object->lineMap = lines_.get();
        return object;
    }

    // An Identifier named "ans" at the position: the implicit output of a
    // statement or function.
    IdentifierImpl* makeAnsIdentifier(std::uint32_t position);

    // The pointers copied into the arena, as a child list.
    template <class T>
    lf::astapi::Range<T> copyRange(const std::vector<T*>& items) {
        if (items.empty()) return {};
        auto* copy = static_cast<T**>(allocator_->allocate(items.size() * sizeof(T*), 8));
        for (std::size_t i = 0; i < items.size(); ++i) copy[i] = items[i];
        return {copy, copy + items.size()};
    }

    // Arena copies of texts, terminated by a zero unit.
    const char16_t* copyString(const char16_t* text, std::size_t length);
    std::u16string_view copyStringRef(std::u16string_view text);
    // A copy with its enclosing quotes removed and doubled quotes undone.
    std::u16string_view copyUnquoted(std::u16string_view text, char16_t quote);
    // A view of the source buffer from a 1-based position;
    // FatalInternalException when it does not lie inside the source.
    std::u16string_view makeSourceReference(std::uint32_t position, std::size_t length) const;

    std::uint64_t nodeCount() const { return nodeCount_; }
    std::u16string_view sourceText() const { return text_; }
    const astapi::LineColumnMap* lineMap() const { return lines_.get(); }
    const lf::astapi::AstNodeAllocator& allocator() const { return *allocator_; }

private:
    std::shared_ptr<const void> textOwner_;
    std::shared_ptr<const astapi::LineColumnMap> lines_;
    std::u16string_view text_;
    std::uint64_t nodeCount_ = 0;
    std::shared_ptr<lf::astapi::AstNodeAllocator> allocator_;
};

}  // namespace ca::ast
