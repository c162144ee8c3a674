// The host process as the class-path query sees it: main thread, command executor and class system.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace ca::host {

// A user error raised by the host (its class system, its executor).
class HostUserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The five kinds of attribute list a class may extend, in query order.
enum class AttributeListKind { Class, Event, Enumeration, Property, Method };

// A class object of the host's class system.
class HostClass {
public:
    virtual ~HostClass() = default;
    virtual std::string getName() const = 0;
    // The interned ids of the direct superclasses.
    virtual std::vector<std::string> getSuperclassIds() const = 0;
    virtual std::vector<std::string> getCustomAttributes(AttributeListKind kind) const = 0;
};

// The host's classes; thread-safe. Every operation may throw HostUserError.
// A provider never runs analysed code and never claims a class it does not hold.
class ClassProvider {
public:
    virtual ~ClassProvider() = default;
    virtual bool isClassInitialized(std::string const& id) const = 0;
    // The class of an id, null when there is none.
    virtual HostClass const* getClass(std::string const& id) const = 0;
    // The dispatcher road: the class id that the name resolves to as seen
    // from the file (empty fileIri: no file context), empty when none.
    virtual std::string resolveClassId(std::u16string const& name, std::u16string const& fileIri) const = 0;
};

// Runs tasks on the host's main thread.
class MainThreadExecutor {
public:
    virtual ~MainThreadExecutor() = default;
    // The future carries the task's value or exception. An empty task throws
    // std::runtime_error at once.
    template <class R>
    std::future<R> post(std::function<R()> task) {
        if (!task) throw std::runtime_error("got passed an uninitialized std function ");
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> f = promise->get_future();
        submit([promise, task = std::move(task)]() mutable {
            try {
                promise->set_value(task());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        return f;
    }

protected:
    virtual void submit(std::function<void()> job) = 0;
};

class HostEnvironment {
public:
    virtual ~HostEnvironment() = default;
    virtual bool isMainThread() const = 0;
    // Null: the host has no command distributor.
    virtual MainThreadExecutor* executor() const = 0;
    virtual ClassProvider const& classes() const = 0;
    // On: names are resolved through the dispatcher; off: only initialised
    // classes are found.
    virtual bool isComponentFeatureOn() const = 0;
    // Cancels a pending wait; never cancelled by default.
    virtual std::stop_token stopToken() const { return {}; }
};

}  // namespace ca::host
