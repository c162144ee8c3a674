// Catalogue key classes and the key factory shared by every catalogue entry.
// A key class is named after its text key, derives from BaseMsgID and adds
// nothing but a constructor taking its argument texts in hole order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/i18n/BaseMsgID.hpp"

namespace ca::autogeneration {

inline constexpr const char* kCatalogueName = "ZizuDavirudo:caBuiltins";

// A new key of the catalogue for textKey with n arguments, from the first n
// texts in order; further texts are ignored. A text the caller did not pass
// is empty (descriptors always pass one per hole; this only keeps a short
// list from being read past its end).
inline std::shared_ptr<resource_core::BaseMsgID> makeCatalogueKey(std::string_view textKey, std::size_t n,
                                                                  const std::vector<std::u16string>& texts) {
    auto key = std::make_shared<resource_core::BaseMsgID>(kCatalogueName, textKey, n);
    static const std::u16string empty;
    for (std::size_t i = 0; i < n; ++i) key->setArgument(i, i < texts.size() ? texts[i] : empty);
    return key;
}

// The key factory of an entry whose text key is Key.
template <class Key>
std::shared_ptr<resource_core::BaseMsgID> makeKey(std::vector<std::u16string> texts) {
    return makeCatalogueKey(Key::kName, Key::kArguments, texts);
}

}  // namespace ca::autogeneration

#define VLINT_CATALOGUE_KEY_CLASS_(K, N, PARAMS, SETS)                                 \
    class K : public ::resource_core::BaseMsgID {                                      \
    public:                                                                            \
        static constexpr std::size_t kArguments = N;                                   \
        static constexpr const char* kName = #K;                                       \
        explicit K PARAMS : BaseMsgID(::ca::autogeneration::kCatalogueName, #K, N) { SETS } \
    };

#define VLINT_CATALOGUE_KEY0(K) VLINT_CATALOGUE_KEY_CLASS_(K, 0, (), )
#define VLINT_CATALOGUE_KEY1(K) \
    VLINT_CATALOGUE_KEY_CLASS_(K, 1, (const std::u16string& a0), setArgument(0, a0);)
#define VLINT_CATALOGUE_KEY2(K)                                                          \
    VLINT_CATALOGUE_KEY_CLASS_(K, 2, (const std::u16string& a0, const std::u16string& a1), \
                               setArgument(0, a0); setArgument(1, a1);)
#define VLINT_CATALOGUE_KEY3(K)                                                          \
    VLINT_CATALOGUE_KEY_CLASS_(K, 3,                                                     \
                               (const std::u16string& a0, const std::u16string& a1,      \
                                const std::u16string& a2),                               \
                               setArgument(0, a0); setArgument(1, a1); setArgument(2, a2);)
#define VLINT_CATALOGUE_KEY4(K)                                                            \
    VLINT_CATALOGUE_KEY_CLASS_(K, 4,                                                       \
                               (const std::u16string& a0, const std::u16string& a1,        \
                                const std::u16string& a2, const std::u16string& a3),       \
                               setArgument(0, a0); setArgument(1, a1); setArgument(2, a2); \
                               setArgument(3, a3);)
