/*
 * Computes, from the host's class objects, the superclass names and custom attribute names of the
 * requested classes. getPathInformation chooses the thread: it calls iGetPathInformation directly
 * or has it posted to the main thread and polls for the result. For each name, iFindClass looks up
 * the class object and the two collectors fill its record. Failures travel as HostUserError inside
 * the computation and leave getPathInformation as PathInformationException.
 */
#include "vcos/VcosQuery.hpp"

#include <deque>
#include <future>
#include <stdexcept>

#include "core/Loggers.hpp"
#include "platform/host/HostEnvironment.hpp"

namespace ca::vcos {

using ca::host::AttributeListKind;
using ca::host::HostClass;
using ca::host::HostEnvironment;
using ca::host::HostUserError;

namespace {

constexpr std::uint32_t kTraceLevel = 4;

void trace(std::string const& text) { VLINT_TRACE(ca::globals::pathLogger(), kTraceLevel, text); }

// Works on UTF-16 code units: each one from 0x80 up becomes one question mark, so a surrogate pair
// gives two.
std::string narrow(std::u16string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char16_t c : s) r.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return r;
}

std::u16string widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Null means not found. Without the component feature the narrowed name itself is the class id;
// with it the host resolves the id from the name and the file. Either way getClass is called only
// for an id reported as initialized.
HostClass const* iFindClass(HostEnvironment const& host, std::u16string const& name, std::u16string const& fileName) {
    ca::host::ClassProvider const& classes = host.classes();
    if (!host.isComponentFeatureOn()) {
        std::string const id = narrow(name);
        return !id.empty() && classes.isClassInitialized(id) ? classes.getClass(id) : nullptr;
    }
    // An empty file name gives an empty iri rather than a bare scheme.
    std::u16string const iri = fileName.empty() ? std::u16string() : u"file://" + fileName;
    std::string const id = classes.resolveClassId(name, iri);
    if (id.empty()) {
        trace("functionHandle for class name " + narrow(name) + " not found.");
        return nullptr;
    }
    trace("classId found: " + id);
    return classes.isClassInitialized(id) ? classes.getClass(id) : nullptr;
}

// Breadth-first; a class reached twice is expanded once. A superclass id
// without class object is a host error.
void iCollectClassAndSuperclassNames(HostEnvironment const& host, HostClass const* cls,
                                     std::unordered_set<std::u16string>& names) {
    // Starts with the class itself, so its own name ends up among its superclasses.
    std::deque<HostClass const*> queue{cls};
    while (!queue.empty()) {
        HostClass const* c = queue.front();
        queue.pop_front();
        // The result set doubles as the visited set, which also ends the walk on a cycle. In a
        // diamond the shared base is queued twice, but its second insert fails and it is skipped.
        if (!names.insert(widen(c->getName())).second) continue;
        for (std::string const& id : c->getSuperclassIds()) {
            HostClass const* s = host.classes().getClass(id);
            if (s == nullptr) throw HostUserError("no class object for superclass " + id);
            queue.push_back(s);
        }
    }
}

// Reads the lists of this class object only and does not walk its superclasses. A new attribute
// kind needs a set in PathData and a pair in this table.
void iCollectCustomAttributeNames(HostClass const* cls, PathData& d) {
    std::pair<AttributeListKind, std::unordered_set<std::u16string>*> const lists[] = {
        {AttributeListKind::Class, &d.classAttributes},
        {AttributeListKind::Event, &d.eventAttributes},
        {AttributeListKind::Enumeration, &d.enumerationAttributes},
        {AttributeListKind::Property, &d.propertyAttributes},
        {AttributeListKind::Method, &d.methodAttributes}};
    for (auto const& [kind, set] : lists)
        for (std::string const& n : cls->getCustomAttributes(kind)) set->insert(widen(n));
}

}  // namespace

PathInformation iGetPathInformation(HostEnvironment const& host, std::set<std::u16string> classNames,
                                    std::u16string const& fileName) {
    PathInformation result;
    // With no names asked, only the custom attributes of meta.class are collected and its
    // superclasses set stays empty.
    if (classNames.empty()) {
        PathData d;
        d.found = true;
        HostClass const* meta = iFindClass(host, u"meta.class", fileName);
        if (meta != nullptr)
            iCollectCustomAttributeNames(meta, d);
        else
            d.found = false;
        result.emplace(u"meta.class", std::move(d));
        return result;
    }
    for (std::u16string const& name : classNames) {
        PathData d;
        d.found = true;
        try {
            HostClass const* cls = iFindClass(host, name, fileName);
            if (cls == nullptr) {
                d.found = false;
            } else {
                iCollectClassAndSuperclassNames(host, cls, d.superclasses);
                iCollectCustomAttributeNames(cls, d);
            }
        } catch (HostUserError const&) {
            // Names collected before the error stay in the record, so superclasses can be partly
            // filled although found is false.
            d.found = false;
        }
        result.emplace(name, std::move(d));
    }
    return result;
}

VcosQueryImplementation::VcosQueryImplementation(std::shared_ptr<HostEnvironment> h, std::chrono::nanoseconds period,
                                                 int count)
    : host(std::move(h)), waitPeriod(period), waitCount(count) {}

PathInformation VcosQueryImplementation::getPathInformation(std::set<std::u16string> const& classNames,
                                                            std::u16string const& fileName) {
    if (!host) throw PathInformationException();
    try {
        // Waiting here for a posted task would block the very thread that has to run it.
        if (host->isMainThread()) return iGetPathInformation(*host, classNames, fileName);
        return iGetPathInformationFromMainThread(host, classNames, fileName);
    } catch (HostUserError const&) {
        throw PathInformationException();
    } catch (std::logic_error const&) {  // std::future_error included
        throw PathInformationException();
    }
}

PathInformation VcosQueryImplementation::iGetPathInformationFromMainThread(
    std::shared_ptr<HostEnvironment> h, std::set<std::u16string> const& classNames,
    std::u16string const& fileName) const {
    // The task owns copies: the caller's arguments may go before it runs.
    std::function<PathInformation()> task = [h, names = classNames, file = fileName]() {
        // The captured shared pointer keeps the host environment alive for the task even if the
        // wait below has already given up.
        return iGetPathInformation(*h, names, file);
    };
    std::future<PathInformation> future;
    if (ca::host::MainThreadExecutor* executor = h->executor()) {
        future = executor->post(std::move(task));
    } else {
        // A missing executor becomes a future that already holds the error, so the loop below
        // finds it ready and get() throws it like a failure of the task itself.
        std::promise<PathInformation> failed;
        failed.set_exception(std::make_exception_ptr(HostUserError("No CmdDistributor available")));
        future = failed.get_future();
    }
    std::stop_token const stop = h->stopToken();
    for (int cycle = 0;;) {
        if (stop.stop_requested()) {
            trace("task request canceled.");
            throw PathInformationException();
        }
        // A zero timeout only polls; the blocking wait comes afterwards, so an answer that is
        // already there is taken without delay.
        if (future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            trace("Received path information from vvm.");
            break;
        }
        // Returns early once the answer is ready, and the next cycle picks it up. A stop request
        // does not interrupt this wait, so it is noticed up to one waitPeriod late.
        future.wait_for(waitPeriod);
        // With the defaults of 30 cycles of one second this gives up after about 30 seconds. A
        // waitCount of 1 polls once, waits once and throws; zero or less behaves the same. Nothing
        // here withdraws the posted task, which may still run later.
        if (++cycle >= waitCount) {
            trace("vvm request timed out.");
            throw PathInformationException();
        }
    }
    // Rethrows whatever the task threw, which is how a HostUserError from the main thread reaches
    // the handlers in getPathInformation.
    return future.get();
}

}  // namespace ca::vcos
