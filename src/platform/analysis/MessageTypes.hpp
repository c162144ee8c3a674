// Small value types of the message model: severities, enabled states,
// hole formats, fix reliabilities and release keys.
#pragma once

#include <cstdint>

// Level of a message; compared as a signed number, higher is graver.
// 0, 1 and 2 are ordinary messages, 3 syntax and internal errors, 5 the
// informational group.
enum Severity : std::int32_t {};

namespace ca {

// One of four shared constants; states are told apart by address.
class EnabledState {
public:
    static const EnabledState off;        // reported only when switched on
    static const EnabledState offHidden;  // never reported, cannot be switched on
    static const EnabledState on;         // reported unless switched off
    static const EnabledState onAlways;   // always reported, cannot be switched off

    bool isEnabled() const { return this == &on || this == &onAlways; }
    bool canBeDisabled() const { return this == &off || this == &on; }

    EnabledState(const EnabledState&) = delete;
    EnabledState& operator=(const EnabledState&) = delete;

private:
    EnabledState() = default;
};

inline const EnabledState EnabledState::off;
inline const EnabledState EnabledState::offHidden;
inline const EnabledState EnabledState::on;
inline const EnabledState EnabledState::onAlways;

}  // namespace ca

namespace ca::messages {

enum Reliability : std::int32_t {};
// Key of a message's release-tag map (0 to 3).
enum ReleaseInformation : std::int32_t {};

}  // namespace ca::messages

namespace ca::messaging {

// How a hole text is shown, one per hole (0 to 7):
// 0 name, quoted unless it starts with a quote
// 1 name in capitals (see format())
// 2 plain name, 3 operator, 4 reserved word, 5 path, 6 file, 7 number.
enum FormatSpecifier : std::int32_t {};

}  // namespace ca::messaging
