// The catalogue key object handed to the message catalogue: a catalogue
// name, a text key and the ordered argument values that fill the text's holes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace resource_core {

// One argument value: 0 a number, 1 an 8-bit text, 2 a 16-bit text.
using MsgArgument = std::variant<std::int64_t, std::string, std::u16string>;

class BaseMsgID {
public:
    // n arguments, each holding the number 0 until set.
    BaseMsgID(std::string_view catalogName, std::string_view textKey, std::size_t n)
        : args_(n, MsgArgument(std::int64_t{0})), catalogName_(catalogName), textKey_(textKey) {}
    BaseMsgID(const BaseMsgID&) = default;
    BaseMsgID& operator=(const BaseMsgID&) = default;
    BaseMsgID(BaseMsgID&&) = default;
    BaseMsgID& operator=(BaseMsgID&&) = default;
    ~BaseMsgID() = default;

    const std::vector<MsgArgument>& getArguments() const { return args_; }
    const std::string& getCatalogName() const { return catalogName_; }
    const std::string& getTextKey() const { return textKey_; }

    // Argument i as 16-bit text (alternative 2). i must be below the count.
    void setArgument(std::size_t i, const std::u16string& text) { args_.at(i) = text; }

private:
    std::vector<MsgArgument> args_;
    std::string catalogName_;
    std::string textKey_;
};

}  // namespace resource_core
