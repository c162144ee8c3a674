// A recording collector's log, stored by replay, gives what reporting into
// the storing collector directly gives: positions, order, duplicates,
// pragmas, fixes and their changes, dropped items, fixes off, the cap.
#include <functional>

#include "CollectorFixture.hpp"

using namespace vlint::test;

namespace {

struct Replay : Collector {
    // The same reports made directly, and recorded then replayed.
    void expectSame(const std::function<void(ca::messaging::MSG_OUT&)>& reports, bool fixes = true) {
        out->reset_messages();
        out->set_fix(fixes);
        reports(*out);
        const Lines direct = dump();
        out->reset_messages();
        out->set_fix(fixes);
        ca::messaging::MessageLog log;
        {
            ca::messaging::MSG_OUT recording(log, out->getFix(), &code);
            reports(recording);
        }
        EXPECT_FALSE(log.empty() && !direct.empty());
        out->replay(log);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(dump(), direct);
    }
};

}  // namespace

TEST_F(Replay, StoresWhatDirectReportsStore) {
    setSource(u"x = 1; %#ok<AGROW>\ny = 2;\nz = [x y];\n");
    scanPragmas();
    auto reports = [this](ca::messaging::MSG_OUT& o) {
        o.addItem(msg(u"NOPRT"), at(u"y"), 1);
        o.addItem(fix(u"NOPRTf"));
        o.insertBefore(at(u";", 2), u";");
        o.replacePosition(at(u"2"), at(u"2"), u"3");
        o.addItem(msg(u"AGROW"), at(u"x"), 1);  // silenced by the pragma
        o.addItem(msg(u"AGROW"), at(u"x"), 1);  // a duplicate
        o.addItem(std::unique_ptr<MessageItem>(), at(u"z"), 1);
        o.addItem(fix(u"AGROWf"));  // follows a dropped item: dropped too
        o.replacePosition(at(u"z"), at(u"z"), u"w");
        o.addItemAtBeginning(msg(u"INFO"));
        o.addItem(msg(u"NAMED", u"x"), at(u"x", 2), 1);
        o.addItem(fix(u"AGROWf"));
        o.replacePosition(at(u"x", 2), at(u"y", 2), u"");  // between words: a blank stays
    };
    expectSame(reports);
    expectSame(reports, false);
    out->set_suppression(true);
    expectSame(reports);
    out->set_suppression(false);
}

TEST_F(Replay, TheCapFallsWhereItFallsDirectly) {
    setSource(u"a = 1;\n");
    expectSame([this](ca::messaging::MSG_OUT& o) {
        for (std::uint32_t i = 0; i < ca::messaging::MessageStore::kRecordsPerBlock * 60; ++i) {
            o.addItem(msg(u"NAMED", ca::text::toDecimal(i)), 1 + i % 3, 1);
            o.addItem(fix(u"AGROWf"));
            o.replacePosition(1, 1, u"b");
        }
    });
}
