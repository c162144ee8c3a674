// The key factory every built-in descriptor owns: turns the argument texts
// of a text into a catalogue key object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/i18n/BaseMsgID.hpp"

// Takes one text per argument of its key (at least as many as the key
// takes; extra texts are ignored) and returns a new key object.
using MsgIdFactory = std::function<std::shared_ptr<resource_core::BaseMsgID>(std::vector<std::u16string>)>;

namespace ca::messaging {

// The catalogue of the analyser's own texts.
inline constexpr std::string_view kBuiltinCatalog = "ZizuDavirudo:caBuiltins";

// A factory for a key of the built-in catalogue with n arguments, taken
// from texts 0 to n-1. For tests and run-time descriptors; the generated
// catalogue has one key class per text key instead.
MsgIdFactory makeKeyFactory(std::string textKey, std::size_t n);

}  // namespace ca::messaging
