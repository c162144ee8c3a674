// Process-wide feature switches (the host's feature service). Set by tests
// and by the command line; never by files or the environment.
// Defaults: "FunctionsAnywhereInScript", "CAProfileMode", "CADebugMessages" off.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace foundation::feature {

bool isEnabled(std::string_view name);
// Sets a switch and runs the callbacks registered for it. Unknown names are
// stored too (tests may use their own switches).
void setEnabled(std::string_view name, bool on);
// Restores every switch to its default (callbacks run for changed ones).
void resetAll();

// Registers a callback run with the new value whenever the switch changes;
// returns an id for removeCallback.
int addCallback(std::string_view name, std::function<void(bool)> callback);
void removeCallback(int id);

// Restores a switch's previous value when it leaves scope.
class ScopedFeature {
public:
    ScopedFeature(std::string name, bool on) : name_(std::move(name)), old_(isEnabled(name_)) { setEnabled(name_, on); }
    ~ScopedFeature() { setEnabled(name_, old_); }
    ScopedFeature(const ScopedFeature&) = delete;
    ScopedFeature& operator=(const ScopedFeature&) = delete;

private:
    std::string name_;
    bool old_;
};

}  // namespace foundation::feature
