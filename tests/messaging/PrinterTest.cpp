/*
 * Checks the exact text that MessagePrinter makes of messages, fixes and changes under different
 * options, and the catalogue listing that MessageListing and printMessageListing write. Expected
 * lines are spelled out in full, so a change of spacing or punctuation in the output has to be
 * made here too. The listing tests read the shared test catalogue, so they also depend on its
 * groups, IDs and levels.
 */
#include <gtest/gtest.h>

#include "TestCatalogue.hpp"
#include "messaging/MessagePrinter.hpp"

using namespace vlint::test;
using ca::messages::Message;
using ca::messaging::MessagePrinter;

namespace {

// The order of the flags is what the tables below rely on: options(false, true, false, true,
// false) turns on IDs and severity and gives "NOPRT: VL1: ".
ca::clients::Options options(bool fixes, bool ids, bool html, bool severity, bool suppression) {
    ca::clients::Options o;
    o.setPrintFixes(fixes);
    o.setPrintIds(ids);
    o.setEscapeHtml(html);
    o.setPrintSeverity(severity);
    o.setPrintSuppression(suppression);
    return o;
}

// The severity is fixed at 1, hence VL1 in the expected lines. The position reads line, start
// column, end column, so {12, 5, 9} prints as L 12 (C 5-9).
Message message(ca::messages::Position p, bool withFix, ca::messages::Suppression s = ca::messages::NotSuppressed,
                std::u16string text = u"T") {
    Message m(u"NOPRT", std::move(text), p, Severity{1}, s, {}, u"");
    if (withFix) m.addFix(u"NOPRTf", u"F", ca::messages::Reliability{1});
    return m;
}

}  // namespace

TEST(MessagePrinter, MessageLines) {
    // The suppression words are taken from the code under test, so rewording them does not break
    // the table. SuppressionWordsDiffer below makes up for that by checking that the states can be
    // told apart.
    const std::u16string active(ca::messaging::suppressionText(ca::messages::NotSuppressed));
    const std::u16string onLine(ca::messaging::suppressionText(ca::messages::SuppressedOnLine));
    struct Case {
        ca::clients::Options o;
        Message m;
        std::u16string line;
    };
    // The end column is printed only when it lies after the start: {12, 5, 5} gives (C 5) and {12,
    // 7, 5} gives (C 7). The CAN FIX mark needs both the option and a message that has a fix. With
    // everything on, the order is position, ID, severity, suppression, text, mark.
    const Case cases[] = {
        {options(false, false, false, false, false), message({12, 5, 9}, true), u"L 12 (C 5-9): T"},
        {options(false, true, false, true, false), message({12, 5, 9}, false), u"L 12 (C 5-9): NOPRT: VL1: T"},
        {options(true, false, false, false, false), message({12, 5, 9}, true), u"L 12 (C 5-9): T  (CAN FIX)"},
        {options(true, false, false, false, false), message({12, 5, 9}, false), u"L 12 (C 5-9): T"},
        {options(false, false, false, false, false), message({12, 5, 5}, false), u"L 12 (C 5): T"},
        {options(false, false, false, false, false), message({12, 7, 5}, false), u"L 12 (C 7): T"},
        {options(false, true, false, false, false), message({12, 5, 5}, false), u"L 12 (C 5): NOPRT: T"},
        {options(true, true, false, true, true), message({3, 1, 2}, true, ca::messages::SuppressedOnLine),
         u"L 3 (C 1-2): NOPRT: VL1: " + onLine + u": T  (CAN FIX)"},
        {options(false, false, false, false, true), message({0, 0, 0}, false), u"L 0 (C 0): " + active + u": T"},
        {options(false, true, true, false, false), message({1, 1, 1}, false, ca::messages::NotSuppressed, u"a<b & 'c'"),
         u"L 1 (C 1): NOPRT: a&lt;b &amp; &#39;c&#39;"},
    };
    for (const auto& c : cases) {
        MessagePrinter p(c.o);
        EXPECT_EQ(p.print(c.m), c.line);
        EXPECT_EQ(p.print(c.m), c.line);  // the buffer starts afresh
    }
    // Escaping covers the whole line, the prefix too.
    Message tagged(u"A<B", u"x", {1, 1, 1}, Severity{2}, ca::messages::NotSuppressed, {}, u"");
    EXPECT_EQ(MessagePrinter(options(false, true, true, true, false)).print(tagged), u"L 1 (C 1): A&lt;B: VL2: x");
}

TEST(MessagePrinter, FixAndChangeLines) {
    ca::messages::Fix fix(u"NOPRTf", u"<x>", ca::messages::Reliability{0});
    // HTML escaping is on here, yet the fix text keeps its angle brackets: escaping applies to
    // message lines, not to fix or change lines.
    EXPECT_EQ(MessagePrinter(options(false, false, true, false, false)).print(fix), u"----FIX MESSAGE  <<x>>");
    EXPECT_EQ(MessagePrinter(options(false, true, true, false, false)).print(fix), u"----FIX MESSAGE<NOPRTf>  <<x>>");
    ca::messages::Change change(u"x&", {3, 5}, {3, 7});
    // With all options on, a change line still shows no ID, severity or suppression, and its &
    // stays as it is.
    EXPECT_EQ(MessagePrinter(options(true, true, true, true, true)).print(change),
              u"----CHANGE MESSAGE L 3 (C 5);  L 3 (C 7):   <x&>");
    MessagePrinter moved(MessagePrinter(options(false, true, false, false, false)));
    EXPECT_EQ(moved.print(fix), u"----FIX MESSAGE<NOPRTf>  <<x>>");
}

TEST(MessagePrinter, SuppressionWordsDiffer) {
    EXPECT_NE(ca::messaging::suppressionText(ca::messages::NotSuppressed),
              ca::messaging::suppressionText(ca::messages::SuppressedOnLine));
    EXPECT_NE(ca::messaging::suppressionText(ca::messages::SuppressedOnLine),
              ca::messaging::suppressionText(ca::messages::SuppressedInFile));
}

TEST(MessageListing, GroupsMembersAndDefaultLevels) {
    MessageDictionary d(makeCatalogue());
    d.setEnabledStateBySuppressionId(u"AGROW", false);
    // NAMED is raised to level 2 so that the listing can be seen to print the default level, 1,
    // and not the current one.
    ca::messages::MessageSetting raise(u"NAMED");
    raise.setSeverity(Severity{2});
    d.configureMessage(raise);

    ca::core::WideStream publicOnly;
    publicOnly << ca::messaging::MessageListing{&d, false};
    const std::u16string& text = publicOnly.str();
    const std::u16string syntaxHeading =
        u"  SYNTAX    ========== " + d.findGroup(u"SYNTAX")->getFormattedMessageWithDefaults() + u" ==========\n";
    // Position 0 means that the public listing opens with this heading, with no internal group
    // ahead of it. Names are right-aligned to eight characters: SYNTAX gets two blanks before it,
    // AGROW three.
    EXPECT_EQ(text.find(syntaxHeading), 0u);
    EXPECT_NE(text.find(u"  SYNERR  3   "), std::u16string::npos);
    EXPECT_NE(text.find(u"   AGROW  0   "), std::u16string::npos);  // listed although switched off
    EXPECT_NE(text.find(u"   NAMED  1   " + d.findMessage(u"NAMED")->getFormattedMessageWithDefaults() + u"\n"),
              std::u16string::npos);  // default level
    // The search covers the whole listing, so a catalogue text that merely contains one of these
    // names would fail here as well.
    for (const char16_t* hidden : {u"INTRN", u"CUSTOM", u"MINFO", u"INTER", u"TMMSG", u"MSNU"}) {
        EXPECT_EQ(text.find(hidden), std::u16string::npos) << ca::text::toUtf8(hidden);
    }

    ca::core::WideStream all;
    // With internal entries included, the INTRN group comes first and MSNU, hidden above, is
    // listed.
    ca::messaging::printMessageListing(all, {&d, true});
    EXPECT_EQ(all.str().find(u"   INTRN    ========== "), 0u);
    EXPECT_NE(all.str().find(u"    MSNU  1   "), std::u16string::npos);
    // INTER has no members: its heading is followed by nothing of its own.
    const auto inter = all.str().find(u"   INTER    ==========");
    ASSERT_NE(inter, std::u16string::npos);
    // The newline that ends the INTER heading is the last character of the listing, so that
    // heading is also its last line.
    EXPECT_EQ(all.str().find(u'\n', inter) + 1, all.str().size());
}
