// JSON values built over nlohmann::json, whose std::map objects order their
// members by key.
#include "platform/json/Json.hpp"

namespace foundation::json {

Value::Value(std::vector<Value> elements) : j_(nlohmann::json::array()) {
    // Starting from an array, not null, makes an empty vector serialise as [].
    auto& array = j_.get_ref<nlohmann::json::array_t&>();
    array.reserve(elements.size());
    for (Value& e : elements) array.push_back(std::move(e.j_));
}

Value::Value(std::map<std::string, Value> members) : j_(nlohmann::json::object()) {
    auto& object = j_.get_ref<nlohmann::json::object_t&>();
    // Extracting the node lets the key be moved too. Keys leave in ascending order, so each
    // belongs at the object's end, where the hint points.
    while (!members.empty()) {
        auto node = members.extract(members.begin());
        object.emplace_hint(object.end(), std::move(node.key()), std::move(node.mapped().j_));
    }
}

std::string serialize(const Value& value) {
    // -1 keeps the text on one line; false leaves non-ASCII characters as UTF-8 instead of
    // escaping them.
    return value.j_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace foundation::json
