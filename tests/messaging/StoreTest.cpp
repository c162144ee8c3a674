#include "CollectorFixture.hpp"
#include "core/Loggers.hpp"
#include "messaging/ItemMakers.hpp"

using namespace vlint::test;

namespace {
const std::u16string kLong = u"abcdefghij abcdefghij abcdefghij abcdefghij\n";
}

TEST_F(Collector, OrderByPositionThenId) {
    setSource(kLong);
    out->addItem(msg(u"AGROW"), 30, 1);
    out->addItem(msg(u"AGROW"), 10, 1);
    out->addItem(msg(u"AGROW"), 20, 1);
    out->addItem(msg(u"NOPRT"), 15, 1);
    out->addItem(fix(u"NOPRTf"));
    out->addItem(msg(u"AGROW"), 15, 1);
    EXPECT_EQ(dump(), (Lines{"AGROW 1:10-10", "AGROW 1:15-15", "NOPRT 1:15-15 +NOPRTf", "AGROW 1:20-20",
                             "AGROW 1:30-30"}));
}

TEST_F(Collector, DuplicatesDropWithTheirFix) {
    setSource(kLong);
    out->addItem(msg(u"NAMED", u"a"), 1, 2);
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(1, 2, u"x");
    out->addItem(msg(u"NAMED", u"a"), 1, 2);  // same message, same holes
    out->addItem(fix(u"NOPRTf"));
    out->replacePosition(1, 2, u"y");
    out->addItem(msg(u"NAMED", u"a"), 3, 2);  // other position: kept
    out->addItem(msg(u"NAMED", u"b"), 1, 2);  // other hole text: kept, after the first
    EXPECT_EQ(dump(), (Lines{"NAMED 1:1-2 +AGROWf [1:1-1:2 'x']", "NAMED 1:1-2", "NAMED 1:3-4"}));
}

// Only neighbours are compared, and among records of equal position and ID
// the walk links a new one next to where it stops.
TEST_F(Collector, EqualKeysLandWhereTheWalkStops) {
    setSource(kLong);
    out->addItem(msg(u"NAMED", u"a"), 1, 2);
    out->addItem(fix(u"AGROWf"));
    out->addItem(msg(u"NAMED", u"a"), 1, 2);  // duplicate: prevmess cleared
    // The walk starts at the chain's head and stops at once: the new record
    // goes right after the first one, in front of its fix.
    out->addItem(msg(u"NAMED", u"b"), 1, 2);
    EXPECT_EQ(dump(), (Lines{"NAMED 1:1-2", "NAMED 1:1-2 +AGROWf"}));
    EXPECT_EQ(io.getMessages()[1].getHoleContents(), std::vector<std::u16string>{u"b"});
}

TEST_F(Collector, ChangesInDescendingOrderAndAlternativeFixes) {
    setSource(kLong);
    out->addItem(msg(u"AGROW"), 3, 1);
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(5, 7, u"x");
    out->replacePosition(20, 22, u"y");
    out->replacePosition(5, 5, u"z");
    out->addItem(fix(u"NOPRTf"));
    out->insertBefore(9, u"w");
    EXPECT_EQ(dump(), (Lines{"AGROW 1:3-3 +AGROWf [1:20-1:22 'y'] [1:5-1:7 'x'] [1:5-1:5 'z'] +NOPRTf [1:9-1:8 'w']"}));
}

TEST_F(Collector, WhatHasNothingToAttachToIsDropped) {
    setSource(kLong);
    out->replacePosition(1, 2, u"q");  // before any message
    out->addItem(fix(u"AGROWf"));
    out->addItem(msg(u"BUGS"), 4, 1);  // disabled: not stored
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(4, 4, u"q");
    out->addItem(msg(u"AGROW"), 5, 1);
    out->replacePosition(5, 5, u"q");  // a change on the message itself is never written
    EXPECT_EQ(dump(), (Lines{"AGROW 1:5-5"}));

    // Unknown IDs (null items) drop like disabled messages, taking what follows.
    out->reset_messages();
    out->addItem(msg(u"AGROW"), 5, 1);
    out->addItem(ca::messaging::makeBuiltinMessageItem(dict, u"NOSUCH"), 6, 1);
    out->addItem(fix(u"AGROWf"));
    out->addItem(msg(u"NOPRT"), 7, 1);
    out->addItem(fix(u"NOPRTf"));
    out->addItem(ca::messaging::makeBuiltinFixItem(dict, u"NOSUCHf"));
    out->replacePosition(7, 7, u"q");
    EXPECT_EQ(dump(), (Lines{"AGROW 1:5-5", "NOPRT 1:7-7 +NOPRTf"}));

    // With fixes off, messages are stored and fixes and changes dropped.
    out->reset_messages();
    out->set_fix(false);
    out->addItem(msg(u"AGROW"), 5, 1);
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(5, 5, u"q");
    EXPECT_EQ(dump(), (Lines{"AGROW 1:5-5"}));

    // Fixes switched off after they were stored (a run that failed late):
    // the messages stay, their fixes are dropped.
    out->reset_messages();
    out->addItem(msg(u"AGROW"), 5, 1);
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(5, 5, u"q");
    out->set_fix(false);
    EXPECT_EQ(dump(), (Lines{"AGROW 1:5-5"}));
}

TEST_F(Collector, ExcludedRangesDropFixes) {
    setSource(kLong);
    excluded = {{20, 25}};
    out->addItem(msg(u"AGROW"), 18, 3);  // 18..20 overlaps
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(18, 18, u"x");
    out->addItem(msg(u"NOPRT"), 17, 3);  // 17..19 ends before
    out->addItem(fix(u"NOPRTf"));
    EXPECT_EQ(dump(), (Lines{"NOPRT 1:17-19 +NOPRTf", "AGROW 1:18-20"}));
}

TEST_F(Collector, DeletionBetweenWordCharactersLeavesABlank) {
    struct Case {
        std::u16string text;
        std::uint32_t start, end;
        std::string replacement;
    };
    const Case cases[] = {
        {u"a b c\n", 3, 3, ""},
        {u"a+b\n", 2, 2, " "},
        {u"ab.xcd\n", 4, 4, " "},
        {u"ab", 2, 2, ""},              // the character after the text's end is none
        {u"a\u202ab\n", 2, 2, ""},      // a bidirectional control is deleted as it is
        {u"x1+2\n", 2, 2, ""},          // start 2 but x precedes and + follows: fine
        {u"9-9\n", 2, 2, " "},
        {u"a+b\n", 1, 1, ""},           // start 1: nothing before it
    };
    for (const auto& c : cases) {
        setSource(c.text);
        out->addItem(msg(u"AGROW"), 1, 1);
        out->addItem(fix(u"AGROWf"));
        out->replacePosition(c.start, c.end, u"");
        out->dump_messages();
        ASSERT_EQ(io.getMessages().size(), 1u);
        const auto& change = io.getMessages()[0].getFixes().at(0).getChanges().at(0);
        EXPECT_EQ(ca::text::toUtf8(change.getReplacement()), c.replacement) << ca::text::toUtf8(c.text);
    }
}

TEST_F(Collector, PositionTriples) {
    setSource(u"x = 12;  \n\n   \nend\n");
    out->addItem(msg(u"AGROW"), 8, 5);      // columns 8..12 clamp to 9, back over blanks to 7
    out->addItem(msg(u"NOPRT"), 5, 2);      // "12"
    out->addItem(msg(u"NAMED", u"z"), 7, 0);  // empty range
    out->addItem(msg(u"BUGS"), 1, 1);       // disabled
    out->addItemForFile(msg(u"INFO"));
    out->addItem(msg(u"NAMED", u"w"), 12, 4);  // blanks and line ends only: keeps its start column
    EXPECT_EQ(dump(), (Lines{"INFO 0:0-0", "NOPRT 1:5-6", "NAMED 1:7-6", "AGROW 1:8-8", "NAMED 3:1-1"}));
    EXPECT_EQ(io.getMessages()[0].getLineText(), u"");
    EXPECT_EQ(io.getMessages()[1].getLineText(), u"x = 12;  ");
}

// A long line read by many records is held once, not once per record, and
// a text reported many times the same is held once too.
TEST_F(Collector, RecordsOfOneLineShareItsText) {
    setSource(u"ab\n" + kLong + u"z\n");
    for (std::uint32_t p = 4; p < 44; p += 4) out->addItem(msg(u"AGROW"), p, 1);
    out->addItem(msg(u"NOPRT"), 48, 1);
    out->dump_messages();
    const auto& m = io.getMessages();
    ASSERT_EQ(m.size(), 11u);
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(m[k].getLineText(), kLong.substr(0, kLong.size() - 1)) << k;
        EXPECT_EQ(m[k].getLineText().data(), m[0].getLineText().data()) << k;
        EXPECT_EQ(&m[k].getMessage(), &m[0].getMessage()) << k;
    }
    EXPECT_EQ(m[10].getLineText(), u"z");
    out->dump_messages();  // rewritten the same
    EXPECT_EQ(io.getMessages().size(), 11u);
    EXPECT_EQ(io.getMessages()[10].getLineText(), u"z");
}

// Records over many buffers of line text each read their own line, before
// and after a rewrite.
TEST_F(Collector, LineTextsPastOneBuffer) {
    std::u16string text;
    std::vector<std::u16string> lines;
    std::vector<std::uint32_t> starts;
    for (int k = 0; k < 3000; ++k) {
        // Lines of unequal lengths, so that no buffer ends at a line's end by chance.
        std::u16string line = u"line " + ca::text::fromAscii(std::to_string(k)) + u" " + std::u16string(k % 97, u'x');
        starts.push_back(static_cast<std::uint32_t>(text.size() + 1));
        text += line + u"\n";
        lines.push_back(std::move(line));
    }
    setSource(text);
    for (std::uint32_t p : starts) out->addItem(msg(u"AGROW"), p, 1);
    for (int pass = 0; pass < 2; ++pass) {
        out->dump_messages();
        const auto& m = io.getMessages();
        ASSERT_EQ(m.size(), lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(m[k].getLineText(), lines[k]) << pass << " " << k;
    }
}

TEST_F(Collector, AllBlanksBackToTheStartOfTheText) {
    setSource(u"   \n\t\nx\n");
    out->addItem(msg(u"AGROW"), 1, 5);
    EXPECT_EQ(dump(), (Lines{"AGROW 1:1-1"}));
}

TEST_F(Collector, PlacementAtBeginningAndForFile) {
    setSource(u"\n\nx = 1;\n");
    out->addItemAtBeginning(msg(u"AGROW"));
    out->addItemForFile(msg(u"NOPRT"));
    EXPECT_EQ(dump(), (Lines{"NOPRT 0:0-0", "AGROW 3:1-1"}));
    setSource(u"\r\n\n");
    out->addItemAtBeginning(msg(u"AGROW"));
    EXPECT_EQ(dump(), (Lines{"AGROW 1:1-1"}));
    setSource(u"");
    out->addItemAtBeginning(msg(u"AGROW"));
    EXPECT_EQ(dump(), (Lines{"AGROW 1:1-1"}));
}

TEST_F(Collector, OverflowEndsWithTooManyMessages) {
    std::u16string text;
    for (int i = 0; i < 1001; ++i) text += u"abcdefghi\n";
    setSource(text);
    for (std::uint32_t p = 1; p <= 10001; ++p) out->addItem(msg(u"AGROW"), p, 1);
    EXPECT_EQ(out->store().blockCount(), ca::messaging::MessageStore::kOverflow);
    out->addItem(fix(u"AGROWf"));  // dropped after the overflow
    EXPECT_NO_THROW(out->dump_messages());
    const auto& m = io.getMessages();
    ASSERT_EQ(m.size(), 10001u);
    EXPECT_EQ(m[9999].getMessageTag(), u"AGROW");
    EXPECT_EQ(m[9999].getPosition(), (ca::messages::Position{1000, 10, 10}));
    EXPECT_EQ(m.back().getMessageTag(), u"TMMSG");
    EXPECT_EQ(m.back().getPosition(), (ca::messages::Position{1, 1, 1}));
    for (const auto& x : m) EXPECT_FALSE(x.hasFixes());
    out->reset_messages();
    out->addItem(msg(u"AGROW"), 1, 1);
    EXPECT_EQ(dump(), (Lines{"AGROW 1:1-1"}));
}

TEST_F(Collector, RecordsReusedAfterAResetHoldNothingOfTheFileBefore) {
    // Files of every block count in turn, kept blocks and freed ones, each
    // ending part-way through a block: what follows each reset is only its
    // own.
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"abcdefghi\n";
    setSource(text);
    for (std::uint32_t count : {250u, 40u, 130u, 0u, 470u, 99u, 100u, 101u, 5u}) {
        for (std::uint32_t k = 0; k < count; k += 2) {
            out->addItem(msg(u"AGROW"), 1 + k % 900, 1);
            out->addItem(fix(u"AGROWf"));
            out->replacePosition(1 + k % 900, 1 + k % 900, u"q");
        }
        out->reset_messages();
        out->addItem(msg(u"NOPRT"), 7, 1);
        out->addItem(msg(u"AGROW"), 3, 1);
        out->addItem(fix(u"AGROWf"));
        out->insertBefore(4, u"w");
        EXPECT_EQ(dump(), (Lines{"AGROW 1:3-3 +AGROWf [1:4-1:3 'w']", "NOPRT 1:7-7"})) << count;
        out->reset_messages();
    }
}

TEST_F(Collector, DumpingTwiceDoesNotDuplicate) {
    setSource(u"x = 1; %#ok<NOPRT>\ny = 2;\n");
    scanPragmas();
    out->addItem(msg(u"AGROW"), 1, 1);
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(1, 1, u"z");
    const Lines first = dump();
    EXPECT_EQ(first.size(), 2u);  // AGROW and the unused pragma
    EXPECT_EQ(dump(), first);
}

TEST_F(Collector, EachMessageReadsWithItsOwnHoleTexts) {
    // More kinds of text than a flush keeps at once, in turn, twice over;
    // a text set between two flushes shows in the second.
    setSource(kLong);
    const IMessageDescriptor* named = dict.getBuiltinMessage(u"NAMED");
    auto* agrow = const_cast<IMessageDescriptor*>(dict.getBuiltinMessage(u"AGROW"));
    auto hole = [](std::uint32_t k) { return u"v" + ca::text::toDecimal(k % 11); };
    for (std::uint32_t k = 0; k < 40; ++k) {
        out->addItem(msg(u"NAMED", hole(k)), k + 1, 1);
        if (k % 3 == 0) out->addItem(msg(u"AGROW"), k + 1, 1);
    }
    auto check = [&](const std::u16string& agrowText) {
        out->dump_messages();
        std::uint32_t count = 0;
        for (const auto& m : io.getMessages()) {
            const std::uint32_t k = m.getPosition().startColumn - 1;
            if (m.getMessageTag() == u"AGROW") {
                EXPECT_EQ(m.getMessage(), agrowText) << k;
                continue;
            }
            ++count;
            EXPECT_EQ(m.getMessage(), named->getFormattedMessage({hole(k)})) << k;
            EXPECT_EQ(m.getHoleContents(), std::vector<std::u16string>{hole(k)}) << k;
        }
        EXPECT_EQ(count, 40u);
    };
    EXPECT_NE(named->getFormattedMessage({u"v1"}), named->getFormattedMessage({u"v2"}));
    check(agrow->getFormattedMessage({}));
    agrow->setCustomMessageText(u"grows");
    check(u"grows");
}

TEST_F(Collector, SwitchesAndReset) {
    EXPECT_TRUE(out->getFix());
    EXPECT_TRUE(out->getIncludeUnusedPragmas());
    out->setIgnorePragmas(true);
    out->set_suppression(true);
    out->setIncludeUnusedPragmas(false);
    out->set_fix(false);
    out->reset_messages();
    EXPECT_TRUE(out->getFix());
    EXPECT_FALSE(out->getSuppression());
    EXPECT_FALSE(out->getIgnorePragmas());
    EXPECT_TRUE(out->getIncludeUnusedPragmas());
}

TEST(TextOutput, SourceLinesAndReset) {
    ca::utils::CodeManager code;
    code.setSourceText(u"abc\n\ndef");
    ca::astapi::LineColumnMap lcm(code.sourceText);
    ca::messaging::IO io;
    EXPECT_EQ(io.getSourceLineText(1), u"");  // no maps yet
    io.setSourceMaps(&lcm, &code);
    EXPECT_EQ(io.getSourceLineText(0), u"");
    EXPECT_EQ(io.getSourceLineText(1), u"abc");
    EXPECT_EQ(io.getSourceLineText(2), u"");
    EXPECT_EQ(io.getSourceLineText(3), u"def");
    io.addOutputLine(u"line");
    io.reset();
    EXPECT_TRUE(io.getOutput().empty());
    EXPECT_TRUE(io.getMessages().empty());
    EXPECT_EQ(io.getSourceLineText(3), u"def");  // the maps stay
}

// Traces never change results.
TEST_F(Collector, TracesLeaveResultsAlone) {
    auto& logger = ca::globals::messagingLogger();
    const auto mask = logger.mask();
    logger.setMask(0x7fff);
    setSource(kLong);
    out->addItem(msg(u"AGROW"), 20, 1);
    out->addItem(fix(u"AGROWf"));
    out->replacePosition(20, 20, u"x");
    out->replacePosition(21, 21, u"y");
    out->addItem(msg(u"AGROW"), 20, 1);
    out->addItem(msg(u"NOPRT"), 3, 2);
    out->addItem(msg(u"BUGS"), 3, 2);
    out->addItem(fix(u"NOPRTf"));
    const Lines traced = dump();
    logger.setMask(mask);
    EXPECT_EQ(traced, (Lines{"NOPRT 1:3-4", "AGROW 1:20-20 +AGROWf [1:21-1:21 'y'] [1:20-1:20 'x']"}));
}
