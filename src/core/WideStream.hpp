// The 16-bit output stream of the core printers and dumps. It takes texts
// and characters; numbers go through the text builder's decimal formatting
// (builder()), never through a locale.
#pragma once

#include <string>
#include <string_view>

#include "core/StringReference.hpp"
#include "platform/base/Text.hpp"

namespace ca::core {

class WideStream {
public:
    WideStream& operator<<(std::u16string_view s) {
        out_.append(s);
        return *this;
    }
    WideStream& operator<<(const std::u16string& s) { return *this << std::u16string_view(s); }
    WideStream& operator<<(const char16_t* s) { return *this << std::u16string_view(s); }
    WideStream& operator<<(ca::utils::StringReference s) { return *this << s.view(); }
    WideStream& operator<<(char16_t c) {
        out_.append(c);
        return *this;
    }
    // Numbers must be formatted explicitly.
    WideStream& operator<<(int) = delete;
    WideStream& operator<<(unsigned) = delete;

    ca::text::TextBuilder& builder() { return out_; }
    const std::u16string& str() const { return out_.str(); }
    void clear() { out_.clear(); }
    void flush() {}

private:
    ca::text::TextBuilder out_;
};

}  // namespace ca::core
