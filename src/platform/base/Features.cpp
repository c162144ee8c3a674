/*
 * Keeps switch values and callbacks in one registry behind a single mutex. A switch that was never
 * set reads as off. Changes go through setEnabled, which picks the matching callbacks under the
 * lock and runs them after releasing it.
 */
#include "platform/base/Features.hpp"

#include <map>
#include <mutex>
#include <vector>

namespace foundation::feature {

namespace {

struct Callback {
    int id;
    std::string name;
    std::function<void(bool)> fn;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, bool, std::less<>> values;
    std::vector<Callback> callbacks;
    int nextId = 1;
};

Registry& registry() {
    // Never deleted, so it stays usable while static objects are being destroyed.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

bool isEnabled(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.values.find(name);
    return it != r.values.end() && it->second;
}

void setEnabled(std::string_view name, bool on) {
    Registry& r = registry();
    std::vector<std::function<void(bool)>> toRun;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.values.find(name);
        const bool old = it != r.values.end() && it->second;
        r.values[std::string(name)] = on;
        // Setting an unknown switch to false stores it but runs nothing, since absent already
        // counts as off.
        if (old == on) return;
        for (const auto& c : r.callbacks)
            if (c.name == name) toRun.push_back(c.fn);
    }
    // Runs copies without the lock: the mutex is not recursive, so a callback that calls isEnabled
    // would otherwise deadlock.
    for (auto& f : toRun) f(on);
}

void resetAll() {
    std::vector<std::string> names;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& [n, v] : r.values)
            if (v) names.push_back(n);
    }
    // Done after the lock is released, because setEnabled takes the same mutex and writes to the
    // map.
    for (const auto& n : names) setEnabled(n, false);
}

int addCallback(std::string_view name, std::function<void(bool)> callback) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const int id = r.nextId++;
    r.callbacks.push_back({id, std::string(name), std::move(callback)});
    return id;
}

void removeCallback(int id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.callbacks, [id](const Callback& c) { return c.id == id; });
}

}  // namespace foundation::feature
