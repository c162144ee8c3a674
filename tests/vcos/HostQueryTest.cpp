// The class-path query over a test host: main thread, posting, waiting and error conversion.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <gtest/gtest.h>

#include "core/Loggers.hpp"
#include "platform/host/HostEnvironment.hpp"
#include "vcos/VcosQuery.hpp"

namespace vlint_test {
namespace {

using ca::host::AttributeListKind;
using ca::host::HostClass;
using ca::host::HostUserError;
using ca::vcos::PathInformationException;
using namespace std::chrono_literals;

// Runs VcosQueryImplementation against a host made of plain test objects. TestProvider serves
// class objects from a map, TestExecutor stands in for the main thread, and TestHost joins them
// with the flags that choose the path. A test fills the provider, sets the flags and calls
// getPathInformation, which computes directly on the main thread and otherwise posts a job and
// waits for it in short cycles. Errors in a single class affect only the names that need it, while
// a missing executor, a timeout or a cancellation fails the whole request. PathTraces captures the
// log lines of these outcomes.
struct TestClass : HostClass {
    std::string name;
    std::vector<std::string> supers;
    std::vector<std::string> properties;
    bool failOnSupers = false;
    std::string getName() const override { return name; }
    std::vector<std::string> getSuperclassIds() const override {
        // Thrown while the superclasses are read, so the class itself still resolves and has an
        // object.
        if (failOnSupers) throw HostUserError("broken class");
        return supers;
    }
    std::vector<std::string> getCustomAttributes(AttributeListKind k) const override {
        // Only the property list can be filled; the other kinds are reported as empty.
        return k == AttributeListKind::Property ? properties : std::vector<std::string>{};
    }
};

struct TestProvider : ca::host::ClassProvider {
    std::map<std::string, TestClass> classes;
    std::set<std::string> initialized;
    // Ids that resolve by name but for which getClass returns null.
    std::set<std::string> listedWithoutObject;
    mutable std::atomic<int> superclassWalks{0};
    bool isClassInitialized(std::string const& id) const override { return initialized.count(id) != 0; }
    HostClass const* getClass(std::string const& id) const override {
        auto it = classes.find(id);
        // Points into the map. A std::map keeps its elements in place, so adding other classes
        // leaves the pointer valid.
        return it == classes.end() || listedWithoutObject.count(id) ? nullptr : &it->second;
    }
    std::string resolveClassId(std::u16string const& name, std::u16string const&) const override {
        // Narrows each UTF-16 unit to a char, which preserves the ASCII names used here.
        std::string const n(name.begin(), name.end());
        // An empty id means that the name did not resolve.
        return classes.count(n) ? n : std::string();
    }
    // Replaces the whole entry of that name, so properties and failOnSupers must be set after the
    // call. With init false the class resolves but is not marked as initialized.
    void add(std::string name, std::vector<std::string> supers = {}, bool init = true) {
        TestClass c;
        c.name = name;
        c.supers = std::move(supers);
        classes[name] = c;
        if (init) initialized.insert(name);
    }
};

// A main thread that runs the posted jobs after a delay, or never.
struct TestExecutor : ca::host::MainThreadExecutor {
    std::chrono::milliseconds delay{0};
    bool never = false;
    std::vector<std::thread> threads;
    std::vector<std::function<void()>> held;  // jobs that never run
    ~TestExecutor() override {
        // Waits for the delayed jobs, so none of them still runs once the executor is gone.
        for (auto& t : threads) t.join();
    }
    void submit(std::function<void()> job) override {
        if (never) {
            // The job is kept and not destroyed, so whatever it owns stays alive and the waiting
            // side sees only silence, not an abandoned job.
            held.push_back(std::move(job));
            return;
        }
        // Each job gets its own thread. Job and delay are moved or copied into the lambda, so the
        // thread reads no member of the executor.
        threads.emplace_back([job = std::move(job), d = delay] {
            std::this_thread::sleep_for(d);
            job();
        });
    }
};

struct TestHost : ca::host::HostEnvironment {
    // By default a host is on its main thread and has no executor, so a test gets the direct path
    // unless it changes both fields.
    bool mainThread = true;
    bool feature = true;
    // Not owned: the test's executor must live as long as the host may post to it.
    TestExecutor* exec = nullptr;
    TestProvider provider;
    std::stop_source stop;
    bool isMainThread() const override { return mainThread; }
    ca::host::MainThreadExecutor* executor() const override { return exec; }
    ca::host::ClassProvider const& classes() const override { return provider; }
    bool isComponentFeatureOn() const override { return feature; }
    std::stop_token stopToken() const override { return stop.get_token(); }
};

// Waits in cycles of 5 ms, at most count of them: 30 cycles give about 150 ms before a timeout.
ca::vcos::VcosQueryImplementation query(std::shared_ptr<TestHost> host, int count = 30) {
    return ca::vcos::VcosQueryImplementation(std::move(host), 5ms, count);
}

TEST(HostQuery, NoEnvironmentFailsAtOnce) {
    ca::vcos::VcosQueryImplementation q(nullptr);
    EXPECT_FALSE(q.canAnswer());
    EXPECT_THROW(q.getPathInformation({u"A"}, u""), PathInformationException);
    // A host without classes or executor can still be asked; only the missing environment rules
    // that out.
    EXPECT_TRUE(query(std::make_shared<TestHost>()).canAnswer());
}

TEST(HostQuery, MainThreadComputesDirectly) {
    auto host = std::make_shared<TestHost>();
    host->provider.add("handle");
    host->provider.add("Base", {"handle"});
    host->provider.add("L", {"Base"});
    host->provider.add("R", {"Base"});
    host->provider.add("D", {"L", "R"});  // diamond
    host->provider.classes["D"].properties = {"Nontunable"};
    auto info = query(host).getPathInformation({u"D", u"Nope", u"handle"}, u"/w/A.m");
    // Each requested name has an entry, found or not. The size is checked first because operator[]
    // below would create a missing one.
    ASSERT_EQ(info.size(), 3u);
    EXPECT_TRUE(info[u"D"].found);
    // The walk covers indirect superclasses and the class itself; Base and handle appear once
    // although both L and R lead to them.
    EXPECT_EQ(info[u"D"].superclasses, (std::unordered_set<std::u16string>{u"D", u"L", u"R", u"Base", u"handle"}));
    EXPECT_EQ(info[u"D"].propertyAttributes.count(u"Nontunable"), 1u);
    EXPECT_FALSE(info[u"Nope"].found);
    EXPECT_TRUE(info[u"Nope"].superclasses.empty());
    EXPECT_EQ(info[u"handle"].superclasses, (std::unordered_set<std::u16string>{u"handle"}));
}

TEST(HostQuery, HostErrorsSpareOtherNames) {
    auto host = std::make_shared<TestHost>();
    host->provider.add("P");
    host->provider.add("Bad", {"P"});
    host->provider.add("Dangling", {"Gone"});
    host->provider.add("Gone");
    host->provider.listedWithoutObject.insert("Gone");
    host->provider.add("Ok");
    // The failure sits in P, not in Bad, so it strikes while the walk for Bad is already one level
    // up.
    host->provider.classes["P"].failOnSupers = true;
    auto info = query(host).getPathInformation({u"Bad", u"Dangling", u"Ok"}, u"");
    EXPECT_FALSE(info[u"Bad"].found);
    EXPECT_EQ(info[u"Bad"].superclasses, (std::unordered_set<std::u16string>{u"Bad", u"P"}));  // kept
    EXPECT_FALSE(info[u"Dangling"].found);  // a superclass id without class object
    // The two failures before it do not spoil the rest of the same request.
    EXPECT_TRUE(info[u"Ok"].found);
}

TEST(HostQuery, FeatureOffFindsOnlyInitialisedClasses) {
    auto host = std::make_shared<TestHost>();
    host->feature = false;
    host->provider.add("Ready");
    host->provider.add("Later", {}, false);
    // Both names resolve; with the feature off, only the mark in initialized separates them.
    auto info = query(host).getPathInformation({u"Ready", u"Later"}, u"");
    EXPECT_TRUE(info[u"Ready"].found);
    EXPECT_FALSE(info[u"Later"].found);
}

TEST(HostQuery, EmptyRequestAsksForMetaClass) {
    auto host = std::make_shared<TestHost>();
    host->provider.add("meta.class");
    host->provider.classes["meta.class"].properties = {"X"};
    auto info = query(host).getPathInformation({}, u"");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_TRUE(info[u"meta.class"].found);
    EXPECT_EQ(info[u"meta.class"].propertyAttributes.count(u"X"), 1u);
    // Even the class itself is absent here, unlike in the answer for a class requested by name.
    EXPECT_TRUE(info[u"meta.class"].superclasses.empty());
    host->provider.classes["meta.class"].failOnSupers = true;  // not walked for meta.class
    EXPECT_NO_THROW(query(host).getPathInformation({}, u""));
}

TEST(HostQuery, PostedToTheMainThread) {
    auto host = std::make_shared<TestHost>();
    host->mainThread = false;
    host->provider.add("B");
    TestExecutor exec;
    // Spans several 5 ms wait cycles but stays well below the limit of 30, so the answer must
    // survive repeated waits.
    exec.delay = 20ms;
    host->exec = &exec;
    std::set<std::u16string> names{u"B"};
    auto q = query(host);
    auto info = q.getPathInformation(names, u"");
    EXPECT_TRUE(info[u"B"].found);
}

TEST(HostQuery, WaitEnds) {
    auto host = std::make_shared<TestHost>();
    host->mainThread = false;
    {
        // No executor: fails in the first cycle, without a wait.
        auto q = ca::vcos::VcosQueryImplementation(host, 10s, 30);
        auto const start = std::chrono::steady_clock::now();
        EXPECT_THROW(q.getPathInformation({u"B"}, u""), PathInformationException);
        // One cycle would last 10 s, so ending within 5 s shows that no cycle was waited out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
    TestExecutor silent;
    silent.never = true;
    host->exec = &silent;
    // Three cycles of 5 ms pass without an answer, about 15 ms in all.
    EXPECT_THROW(query(host, 3).getPathInformation({u"B"}, u""), PathInformationException);  // timed out
    // A stop request cannot be taken back, so the timeout has to be tested before it.
    host->stop.request_stop();
    EXPECT_THROW(query(host).getPathInformation({u"B"}, u""), PathInformationException);  // cancelled
}

// A host whose main-thread test throws the given exception.
struct ThrowingHost : TestHost {
    std::function<void()> thrower;
    bool isMainThread() const override {
        // Must be set before the query runs, since calling an empty std::function throws an
        // exception of its own.
        thrower();
        return true;
    }
};

TEST(HostQuery, ErrorConversion) {
    auto host = std::make_shared<ThrowingHost>();
    auto q = ca::vcos::VcosQueryImplementation(host);
    host->thrower = [] { throw HostUserError("host"); };
    EXPECT_THROW(q.getPathInformation({u"B"}, u""), PathInformationException);
    host->thrower = [] { throw std::invalid_argument("logic"); };
    EXPECT_THROW(q.getPathInformation({u"B"}, u""), PathInformationException);
    // std::future_error is a std::logic_error, like the invalid_argument above, and is converted
    // in the same way.
    host->thrower = [] { throw std::future_error(std::future_errc::broken_promise); };
    EXPECT_THROW(q.getPathInformation({u"B"}, u""), PathInformationException);
    host->thrower = [] { throw std::bad_alloc(); };
    // Running out of memory is passed on unchanged, as is the plain runtime_error below, so a
    // caller can tell them from a failed path lookup.
    EXPECT_THROW(q.getPathInformation({u"B"}, u""), std::bad_alloc);
    host->thrower = [] { throw std::runtime_error("other"); };
    EXPECT_THROW(q.getPathInformation({u"B"}, u""), std::runtime_error);
}

TEST(HostQuery, EmptyTaskIsNotConverted) {
    TestExecutor exec;
    ca::host::MainThreadExecutor& e = exec;
    // post refuses an empty function itself; no query takes part, so the caller gets a plain
    // runtime_error.
    EXPECT_THROW(e.post(std::function<int()>()), std::runtime_error);
}

// Collects the messages of the "ca::path" logger while it lives.
struct PathTraces {
    struct Backend : boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
        std::vector<std::string>* out = nullptr;
        void consume(boost::log::record_view const& r) {
            // Records without a text message are skipped.
            if (auto m = r[boost::log::expressions::smessage]) out->push_back(*m);
        }
    };
    using Sink = boost::log::sinks::synchronous_sink<Backend>;
    // The mask is saved before the constructor changes it, so the destructor can restore it.
    PathTraces() : old(ca::globals::pathLogger().mask()) {
        auto backend = boost::make_shared<Backend>();
        // The backend writes through this pointer into the object's own vector, so the object must
        // stay in place while the sink is registered.
        backend->out = &lines;
        sink = boost::make_shared<Sink>(backend);
        // The sink has no filter, so records from other enabled loggers would land in lines too.
        boost::log::core::get()->add_sink(sink);
        ca::globals::pathLogger().setMask(4);
    }
    ~PathTraces() {
        ca::globals::pathLogger().setMask(old);
        // Removed before lines is destroyed, so no later record is written through the dangling
        // pointer.
        boost::log::core::get()->remove_sink(sink);
    }
    std::uint32_t old;
    std::vector<std::string> lines;
    boost::shared_ptr<Sink> sink;
};

TEST(HostQuery, Traces) {
    auto host = std::make_shared<TestHost>();
    host->provider.add("B");
    {
        PathTraces t;
        query(host).getPathInformation({u"B", u"C"}, u"");
        // The vectors are compared whole, so an additional message or a changed order fails the
        // test too.
        EXPECT_EQ(t.lines, (std::vector<std::string>{"classId found: B", "functionHandle for class name C not found."}));
    }
    host->mainThread = false;
    {
        PathTraces t;
        EXPECT_THROW(query(host).getPathInformation({u"B"}, u""), PathInformationException);
        // This line is logged although the call ends in an exception.
        EXPECT_EQ(t.lines, (std::vector<std::string>{"Received path information from vvm."}));  // no executor
    }
    TestExecutor silent;
    silent.never = true;
    host->exec = &silent;
    {
        PathTraces t;
        EXPECT_THROW(query(host, 2).getPathInformation({u"B"}, u""), PathInformationException);
        EXPECT_EQ(t.lines, (std::vector<std::string>{"vvm request timed out."}));
    }
    // Comes after the timeout case, because each later wait on this host counts as cancelled.
    host->stop.request_stop();
    {
        PathTraces t;
        EXPECT_THROW(query(host).getPathInformation({u"B"}, u""), PathInformationException);
        EXPECT_EQ(t.lines, (std::vector<std::string>{"task request canceled."}));
    }
}

}  // namespace
}  // namespace vlint_test
