/*
 * Creates the arena for one tree and fills it with texts and identifiers, or hands out views into
 * the source buffer where no copy is needed. Arena copies live as long as the arena, source views
 * as long as the buffer.
 */
#include "ast/NodeFactory.hpp"

#include <algorithm>

#include "core/Loggers.hpp"

namespace ca::ast {

NodeFactory::NodeFactory(std::u16string_view text, std::shared_ptr<const astapi::LineColumnMap> lines,
                         std::shared_ptr<const void> textOwner)
    : textOwner_(std::move(textOwner)),
      lines_(std::move(lines)),
      text_(text),
      allocator_(std::make_shared<lf::astapi::AstNodeAllocator>(text.size())) {}

// The arena goes first (its destroyers end the nodes), then the source.
NodeFactory::~NodeFactory() { allocator_.reset(); }

IdentifierImpl* NodeFactory::makeAnsIdentifier(std::uint32_t position) {
    // Bound by reference so that the view given to the node does not point into a local copy.
    const std::u16string& ans = ca::globals::ans();
    IdentifierImpl* id = constructNode<IdentifierImpl>(std::u16string_view(ans), position);
    id->setStringId(astapi::StringId(ans));
    return id;
}

const char16_t* NodeFactory::copyString(const char16_t* text, std::size_t length) {
    auto* copy = static_cast<char16_t*>(allocator_->allocate((length + 1) * sizeof(char16_t), 2));
    std::copy_n(text, length, copy);
    copy[length] = u'\0';
    return copy;
}

std::u16string_view NodeFactory::copyStringRef(std::u16string_view text) {
    return {copyString(text.data(), text.size()), text.size()};
}

std::u16string_view NodeFactory::copyUnquoted(std::u16string_view text, char16_t quote) {
    // Unquoting happens in place in the fresh copy, leaving the source untouched. The 7 units of
    // 'it''s' shrink to 4, and the terminator moves to index 4.
    auto* copy = const_cast<char16_t*>(copyString(text.data(), text.size()));
    const std::size_t n = lf::astapi::unquote(copy, text.size(), quote);
    copy[n] = u'\0';
    return {copy, n};
}

std::u16string_view NodeFactory::makeSourceReference(std::uint32_t position, std::size_t length) const {
    if (length == 0) return {};
    // Order matters: excluding 0 and large positions first keeps both subtractions from wrapping.
    // With 10 units, position 8 allows length 3 but not 4.
    if (position == 0 || position - 1 > text_.size() || length > text_.size() - (position - 1))
        throw utils::FatalInternalException();
    return text_.substr(position - 1, length);
}

}  // namespace ca::ast
