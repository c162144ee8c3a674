#include "CollectorFixture.hpp"
#include "messaging/Format.hpp"

using namespace vlint::test;
using ca::core::MessagePragmas;

TEST(MessagePragmas, ArgumentLists) {
    struct Case {
        std::u16string args;
        std::vector<std::u16string> line, file, requested;
    };
    const Case cases[] = {
        {u"", {u""}, {}, {}},
        {u"x", {u""}, {}, {}},
        {u"<>", {}, {}, {}},
        {u"<", {}, {}, {}},
        {u"<A, B>", {u"A", u" B"}, {}, {}},
        {u"<*A,!B,C>", {u"C"}, {u"A"}, {u"B"}},
        {u"<A,B", {u"A", u"B"}, {}, {}},
        {u"<A>B,C", {u"A"}, {}, {}},
        {u"<A,,*>", {u"A"}, {}, {}},
    };
    for (const auto& c : cases) {
        MessagePragmas p;
        p.addPragma(c.args, 20, 4, 10);
        std::vector<std::u16string> line, file, requested;
        for (const auto& r : p.getLinePragmas()) {
            line.push_back(r.id);
            EXPECT_EQ(r.getLineStart(), 10u);
            EXPECT_EQ(r.getPragmaStart(), 20u);
            EXPECT_EQ(r.getPragmaEnd(), 23u);
        }
        for (const auto& r : p.getRequestedMessages()) {
            requested.push_back(r.first);
            EXPECT_EQ(r.second, 20u);
        }
        file = p.getFileWideIds();
        EXPECT_EQ(line, c.line) << ca::text::toUtf8(c.args);
        EXPECT_EQ(file, c.file) << ca::text::toUtf8(c.args);
        EXPECT_EQ(requested, c.requested) << ca::text::toUtf8(c.args);
    }
}

TEST(MessagePragmas, LookupsByPosition) {
    MessagePragmas p;
    p.addPragma(u"", 20, 4, 10);      // line 10..20, no list
    p.addPragma(u"<A>", 40, 4, 30);   // line 30..40
    p.addPragma(u"<A>", 45, 4, 30);   // same line, same ID
    EXPECT_TRUE(p.isSuppressed(u"ANY", 20));
    EXPECT_FALSE(p.isSuppressed(u"ANY", 21));
    EXPECT_FALSE(p.isSuppressed(u"ANY", 9));
    EXPECT_FALSE(p.isSuppressedById(u"ANY", 15));
    EXPECT_TRUE(p.isSuppressedById(u"", 15));
    EXPECT_FALSE(p.isSuppressed(u"a", 35));
    EXPECT_TRUE(p.isSuppressed(u"A", 35));  // marks both records of the line
    EXPECT_TRUE(p.isSuppressed(u"A", 45));
    EXPECT_FALSE(p.isSuppressed(u"A", 46));
    // Back before the cursor's line: still found.
    MessagePragmas q;
    q.addPragma(u"<B>", 20, 4, 10);
    q.addPragma(u"<A>", 40, 4, 30);
    EXPECT_TRUE(q.isSuppressed(u"A", 31));
    EXPECT_TRUE(q.isSuppressed(u"B", 11));
    EXPECT_TRUE(q.getUnusedPragmas().empty());
    EXPECT_TRUE(p.getUnusedPragmas().empty());
}

TEST(MessagePragmas, SortedByLineStartAndSecondScans) {
    MessagePragmas p;
    for (int scan = 0; scan < 2; ++scan) {
        p.addPragma(u"<C>", 40, 4, 30);
        p.addPragma(u"<A,B>", 20, 4, 10);
        p.addPragma(u"<*F,!R>", 20, 4, 10);
    }
    std::vector<std::u16string> ids;
    for (const auto& r : p.getLinePragmas()) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"A", u"B", u"A", u"B", u"C", u"C"}));
    EXPECT_TRUE(p.isSuppressedForFile(u"F"));
    EXPECT_FALSE(p.isSuppressedForFile(u"f"));
    EXPECT_EQ(p.getFileWideIds().size(), 2u);
    EXPECT_EQ(p.getRequestedMessages().size(), 2u);
    EXPECT_TRUE(p.isSuppressed(u"A", 12));
    EXPECT_EQ(p.getUnusedPragmas().size(), 4u);  // B, B, C, C
    p.clear();
    EXPECT_TRUE(p.getLinePragmas().empty());
    EXPECT_FALSE(p.isSuppressed(u"A", 12));
}

namespace {
struct Pragmas : Collector {
    void load(std::u16string text) {
        setSource(std::move(text));
        scanPragmas();
    }
};
}  // namespace

TEST_F(Pragmas, LinePragmaCoversItsLineUpToThePragma) {
    load(u"x = 1; %#ok<AGROW>\ny = 2;\n");
    const std::uint32_t pragma = at(u"%#ok");
    out->addItem(msg(u"AGROW"), 1, 1);            // before the pragma: silenced
    out->addItem(msg(u"AGROW"), pragma, 1);       // at the pragma: silenced
    out->addItem(msg(u"NOPRT"), 5, 1);            // names AGROW as a secondary ID: silenced
    out->addItem(msg(u"AGROW"), pragma + 1, 1);   // after it: kept
    out->addItem(msg(u"AGROW"), at(u"y"), 1);     // next line: kept
    EXPECT_EQ(dump(), (Lines{"AGROW 1:9-9", "AGROW 2:1-1"}));
}

TEST_F(Pragmas, PragmaWithoutListAndSeverityFive) {
    load(u"x = 1; %#ok\n");
    out->addItem(msg(u"AGROW"), 1, 1);
    out->addItem(msg(u"INFO"), 3, 1);  // level 5 needs its own ID named
    EXPECT_EQ(dump(), (Lines{"INFO 1:3-3"}));

    load(u"x = 1; %#ok\n");
    out->addItem(msg(u"INFO"), 3, 1);
    EXPECT_EQ(dump(), (Lines{"INFO 1:3-3", "MSNU 1:8-11 +MSNUf [1:8-1:11 '']"}));
}

TEST_F(Pragmas, FileWideAndAlwaysOnMessages) {
    load(u"x = 1; %#ok<*AGROW,SYNERR>\ny = 2;\n");
    out->addItem(msg(u"AGROW"), at(u"y"), 1);
    out->addItem(msg(u"NOPRT"), at(u"y"), 1);   // its secondary ID is silenced for the file
    out->addItem(msg(u"SYNERR"), 1, 1);         // cannot be disabled: kept, marked
    out->addItem(msg(u"SYNERR"), at(u"y"), 1);
    EXPECT_EQ(dump(), (Lines{"SYNERR 1:1-1 s1", "SYNERR 2:1-1"}));

    // With suppression kept, silenced messages come out with their state.
    load(u"x = 1; %#ok<*AGROW,NOPRT>\ny = 2;\n");
    out->set_suppression(true);
    out->addItem(msg(u"AGROW"), at(u"y"), 1);
    out->addItem(msg(u"NOPRT"), 1, 1);
    out->addItem(msg(u"NAMED", u"q"), 1, 1);
    // NOPRT is silenced for the file first, so its line item stays unused.
    EXPECT_EQ(dump(), (Lines{"NAMED 1:1-1", "NOPRT 1:1-1 s2", "MSNU 1:20-24 +MSNUf [1:19-1:24 '']", "AGROW 2:1-1 s2"}));
}

TEST_F(Pragmas, RequestedMessages) {
    load(u"x = 1; %#ok<!NAMED,!NOSUCH>\n");
    EXPECT_EQ(dump(), (Lines{"NAMED 1:8-11"}));
    EXPECT_EQ(io.getMessages()[0].getHoleContents(), std::vector<std::u16string>{getDefaultHoleText(FS{0})});
}

TEST_F(Pragmas, UnusedPragmaRangesAndFixes) {
    struct Case {
        std::u16string text;
        std::string message;
        std::u16string fixed;
    };
    const Case cases[] = {
        {u"x = 1; %#ok<AGROW>\n", "MSNU 1:8-18", u"x = 1; \n"},
        {u"x = 1; %#ok<AGROW> note\n", "MSNU 1:8-18", u"x = 1; % note\n"},
        {u"x = 1; %#ok<AGROW,NOPRT>\n", "MSNU 1:13-17", u"x = 1; %#ok<NOPRT>\n"},
        {u"x = 1; %#ok<NOPRT,AGROW>\n", "MSNU 1:19-23", u"x = 1; %#ok<NOPRT>\n"},
        {u"x = 1; %#ok<NOSUCH>\n", "MSNE 1:8-19", u"x = 1; \n"},
        {u"x = 1; %#ok\n", "MSNU 1:8-11", u"x = 1; \n"},
        // An unclosed list ends at the line end, whichever it is.
        {u"x = 1; %#ok<AGROW\n", "MSNU 1:8-17", u"x = 1; \n"},
        {u"x = 1; %#ok<AGROW\r\n", "MSNU 1:8-17", u"x = 1; \r\n"},
        {u"x = 1; %#ok<AGROW\ry = f(a,AGROW,b);\r", "MSNU 1:8-17", u"x = 1; \ry = f(a,AGROW,b);\r"},
        {u"x = 1; %#ok<NOPRT,AGROW\r\n", "MSNU 1:19-23", u"x = 1; %#ok<NOPRT\r\n"},
        {u"x = 1; %#ok<NOPRT,AGROW\ry = f(a,AGROW,b);\r", "MSNU 1:19-23", u"x = 1; %#ok<NOPRT\ry = f(a,AGROW,b);\r"},
    };
    for (const auto& c : cases) {
        load(c.text);
        // Mark the NOPRT item used, as a silenced report naming only NOPRT
        // would (a NOPRT message would use AGROW too, its secondary ID).
        if (c.text.find(u"NOPRT") != std::u16string::npos) pragmas.isSuppressed(u"NOPRT", 1);
        const Lines lines = dump();
        ASSERT_FALSE(lines.empty()) << ca::text::toUtf8(c.text);
        const auto& m = io.getMessages().back();
        EXPECT_EQ(lines.back().substr(0, c.message.size()), c.message) << ca::text::toUtf8(c.text);
        ASSERT_TRUE(m.hasFixes());
        EXPECT_EQ(m.getFixes()[0].getMessageTag(), u"MSNUf");
        EXPECT_EQ(applyFix(m.getFixes()[0]), c.fixed) << ca::text::toUtf8(c.text);
    }
}

TEST_F(Pragmas, WhatIsNotReported) {
    load(u"x = 1; %#ok<BUGS>\n");  // BUGS is off
    EXPECT_EQ(dump(), Lines{});

    // MSNU cannot be silenced by a line pragma, only for the file.
    load(u"x = 1; %#ok<AGROW> %#ok\n");
    out->dump_messages();
    EXPECT_EQ(io.getMessages().size(), 2u);
    load(u"x = 1; %#ok<AGROW,*MSNU>\n");
    EXPECT_EQ(dump(), Lines{});

    // Without fixes, no fix.
    load(u"x = 1; %#ok<AGROW>\n");
    out->set_fix(false);
    EXPECT_EQ(dump(), (Lines{"MSNU 1:8-18"}));

    // Unused pragmas switched off.
    load(u"x = 1; %#ok<AGROW>\n");
    out->setIncludeUnusedPragmas(false);
    EXPECT_EQ(dump(), Lines{});
}

TEST_F(Pragmas, NotokIgnoresPragmasButNotRequests) {
    load(u"x = 1; %#ok<AGROW,!NOPRT,*NAMED>\n");
    out->set_notok(true);
    out->addItem(msg(u"AGROW"), 1, 1);
    out->addItem(msg(u"NAMED", u"n"), 2, 1);
    EXPECT_EQ(dump(), (Lines{"AGROW 1:1-1", "NAMED 1:2-2", "NOPRT 1:8-11"}));

    // Ignoring pragmas altogether: no requests either.
    load(u"x = 1; %#ok<AGROW,!NOPRT>\n");
    out->setIgnorePragmas(true);
    out->addItem(msg(u"AGROW"), 1, 1);
    EXPECT_EQ(dump(), (Lines{"AGROW 1:1-1"}));
}

TEST_F(Pragmas, WholeFileSilence) {
    load(u"x = 1; %#ok<AGROW>\n");
    pragmas.setSuppressAllMessages(true);
    out->addItem(msg(u"SYNERR"), 1, 1);
    out->addItem(fix(u"AGROWf"));
    out->addItemForFile(msg(u"AGROW"));
    EXPECT_EQ(dump(), Lines{});

    load(u"x = 1;\n");
    pragmas.setSuppressAllMessages(true);
    out->setIgnorePragmas(true);
    out->addItem(msg(u"SYNERR"), 1, 1);
    EXPECT_EQ(dump(), (Lines{"SYNERR 1:1-1"}));
}

// A record whose list is not right after the pragma text is reported over
// the pragma, without a fix, instead of failing the dump.
TEST_F(Pragmas, ListNotWhereExpected) {
    setSource(u"x = 1; %#ok <AGROW>\ny = 2; %#ok<NOPRTX>\n");
    pragmas.addLinePragma(u"AGROW", 1, at(u"%#ok"), 4);
    pragmas.addLinePragma(u"NOPRT", at(u"y"), at(u"%#ok", 2), 4);  // the list names NOPRTX
    EXPECT_EQ(dump(), (Lines{"MSNU 1:8-11", "MSNU 2:8-11"}));
}
