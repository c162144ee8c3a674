/*
 * Checks exceptions, feature switches, timers and loggers. Switches, timer sinks and the log core
 * are shared by the whole process, while the callbacks and sinks set here write to vectors local
 * to a test. Each such test therefore detaches its callback or sink before the vector goes away.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include "platform/base/Exception.hpp"
#include "platform/base/Features.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/Timer.hpp"

TEST(Exceptions, ToldApartByTypeAndCatchableAsStd) {
    try {
        throw ca::utils::FatalInternalException();
    } catch (const ca::core::CannotContinueAnalysis&) {
        // This handler stands first, so it would catch the exception if the two types were related
        // by inheritance.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()), "");
        // Caught by reference, the exception keeps its full type, which the cast can still find.
        EXPECT_NE(dynamic_cast<const ca::utils::FatalInternalException*>(&e), nullptr);
    }
}

TEST(Exceptions, CloneAndRethrow) {
    ca::utils::FatalInternalException e;
    std::unique_ptr<foundation::core::except::IException> copy = e.cloneException();
    // The copy is held through its interface, yet rethrow must throw the concrete type, or
    // handlers for that type would miss it.
    EXPECT_THROW(copy->rethrow(), ca::utils::FatalInternalException);
    EXPECT_THROW(e.clone()->rethrow(), foundation::core::except::IInternalException);
    EXPECT_THROW(ca::messaging::TooManyMessagesGenerated().rethrow(), ca::messaging::TooManyMessagesGenerated);
}

TEST(Features, DefaultsSettersAndCallbacks) {
    using namespace foundation::feature;
    EXPECT_FALSE(isEnabled("FunctionsAnywhereInScript"));
    EXPECT_FALSE(isEnabled("CAProfileMode"));
    EXPECT_FALSE(isEnabled("CADebugMessages"));
    std::vector<bool> calls;
    const int id = addCallback("CADebugMessages", [&](bool v) { calls.push_back(v); });
    {
        // Switching on calls back with true, and leaving the scope restores the old value and
        // calls back with false. These are the two entries expected in calls.
        ScopedFeature f("CADebugMessages", true);
        EXPECT_TRUE(isEnabled("CADebugMessages"));
        setEnabled("CADebugMessages", true);  // unchanged: no callback
    }
    EXPECT_FALSE(isEnabled("CADebugMessages"));
    // Removed before the next change, which would otherwise add a third entry.
    removeCallback(id);
    setEnabled("CADebugMessages", true);
    resetAll();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(Timer, SinkSeesNamesInOrder) {
    std::vector<std::string> names;
    ca::astapi::Timer::setSink([&](const std::string& n) { names.push_back(n); });
    {
        ca::astapi::Timer a("Parsing");
        try {
            ca::astapi::Timer b("Id Use");
            // Leaves b's scope by unwinding, so the timer's destructor also runs on the exception
            // path.
            throw 1;
        } catch (int) {
        }
    }
    // An empty function takes the sink away, so the next timer must leave no name.
    ca::astapi::Timer::setSink({});
    { ca::astapi::Timer c("unseen"); }
    // b ends before a, so this order shows that names are reported when a timer starts, not when
    // it ends.
    EXPECT_EQ(names, (std::vector<std::string>{"Parsing", "Id Use"}));
}

TEST(Timer, EndSinkTimesOnlyTimersStartedWithASink) {
    std::vector<std::pair<std::string, double>> ends;
    // The optional lets this timer start before the sink is set and end at a chosen point, after
    // the other one.
    std::optional<ca::astapi::Timer> early;
    early.emplace("started before the sink");
    ca::astapi::Timer::setEndSink([&](const std::string& n, double s) { ends.emplace_back(n, s); });
    {
        ca::astapi::Timer t("timed");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    early.reset();
    ca::astapi::Timer::setEndSink({});
    // An assertion, because the lines below index both entries.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].first, "timed");
    EXPECT_GT(ends[0].second, 0.0);
    EXPECT_EQ(ends[1].first, "started before the sink");
    // Without a sink at its start the timer still reports its end, but with exactly zero seconds.
    EXPECT_EQ(ends[1].second, 0.0);
}

TEST(Log, LevelMaskTest) {
    foundation::log::basic_diagnostic_logger log("test::logger");
    EXPECT_FALSE(log.isEnabled(8));
    log.setMask(0x8);
    EXPECT_TRUE(log.isEnabled(8));
    log.setMask(0x4);
    EXPECT_FALSE(log.isEnabled(8));
    log.setMask(0x8000 | 0x10000);
    // These two bits do not enable a level, even when the level asked for equals the mask.
    EXPECT_FALSE(log.isEnabled(0x8000));
    EXPECT_FALSE(log.isEnabled(0x18000));
    int evaluated = 0;
    log.setMask(0);
    // The comma expression counts evaluations: a disabled level must not even build its text.
    VLINT_TRACE(log, 8, (++evaluated, "text"));
    EXPECT_EQ(evaluated, 0);
    log.setMask(8);
    VLINT_TRACE(log, 8, (++evaluated, "text"));  // written to the core; no sink attached
    EXPECT_EQ(evaluated, 1);
}

namespace {

// Keeps the channel and text of every record it is fed.
class RecordKeeper : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    explicit RecordKeeper(std::vector<std::string>* kept) : kept_(kept) {}
    void consume(const boost::log::record_view& rec) {
        const auto channel = boost::log::extract<std::string>("Channel", rec);
        const auto text = boost::log::extract<std::string>("Message", rec);
        // Either attribute may be absent from a record; "?" then takes its place instead of
        // reading an empty reference.
        kept_->push_back((channel ? *channel : "?") + ": " + (text ? *text : "?"));
    }

private:
    // Not owned: the vector must outlive the sink's registration with the core.
    std::vector<std::string>* kept_;
};

}  // namespace

TEST(Log, RecordsCarryTheLoggerNameFromTheFirstOn) {
    std::vector<std::string> kept;
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<RecordKeeper>>(
        boost::make_shared<RecordKeeper>(&kept));
    boost::log::core::get()->add_sink(sink);
    {
        foundation::log::basic_diagnostic_logger log("test::records");
        log.write(8, "dropped");  // mask 0: nothing is written
        log.setMask(8);
        log.write(8, "first");
        // Mask 8 does not contain bit 4, so this record is dropped.
        log.write(4, "other level");
        log.write(8, "second");
    }
    boost::log::core::get()->remove_sink(sink);
    EXPECT_EQ(kept, (std::vector<std::string>{"test::records: first", "test::records: second"}));
}
