// JSON values and their compact serialisation, as the host's JSON writer
// offers them to the developer hooks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace foundation::json {

// A JSON value: an integer, a text, an array or an object. Objects keep
// their members in byte order of the keys.
class Value {
public:
    Value() = default;  // null
    Value(int v) : j_(v) {}
    Value(std::uint32_t v) : j_(v) {}
    Value(std::string text) : j_(std::move(text)) {}
    Value(const char* text) : j_(text) {}
    // The elements are moved into the array, not copied.
    Value(std::vector<Value> elements);
    // The members are moved into the object, not copied.
    Value(std::map<std::string, Value> members);

    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;

    friend std::string serialize(const Value& value);

private:
    nlohmann::json j_;
};

// The value's JSON text without white space; text that is not valid UTF-8
// has each bad sequence replaced by U+FFFD instead of failing.
std::string serialize(const Value& value);

}  // namespace foundation::json
