// The compiled text table of the message catalogue, sorted by key.
#pragma once

#include <cstddef>
#include <string_view>

namespace fl::i18n::detail {

struct CatalogueText {
    std::string_view key;
    std::u16string_view text;
};

// Generated from data/catalogue/texts.tsv; sorted by key (byte order).
std::size_t catalogueTextCount();
CatalogueText catalogueText(std::size_t i);

}  // namespace fl::i18n::detail
