#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/LineColumnMap.hpp"

using ca::astapi::LineColumnMap;

TEST(LineColumnMap, EmptyTextAndPositionZero) {
    LineColumnMap m(u"");
    EXPECT_EQ(m.lineCount(), 1u);
    EXPECT_EQ(m.pos2line(0), 0u);
    EXPECT_EQ(m.pos2char(0), 0u);
    EXPECT_EQ(m.getLineLength(1), 0u);
    EXPECT_EQ(m.boundsCheckPositionAndOffset(1, 5), 1u);
}

struct LcCase {
    std::u16string text;
    std::uint32_t pos, line, col;
};

TEST(LineColumnMap, LineEndsTable) {
    const std::vector<LcCase> cases = {
        {u"ab\ncd", 1, 1, 1}, {u"ab\ncd", 3, 1, 3}, {u"ab\ncd", 4, 2, 1}, {u"ab\ncd", 5, 2, 2},
        {u"ab\r\ncd", 3, 1, 3}, {u"ab\r\ncd", 4, 1, 4}, {u"ab\r\ncd", 5, 2, 1},
        {u"ab\rcd", 3, 1, 3}, {u"ab\rcd", 4, 2, 1},
        {u"a\n\nb", 3, 2, 1}, {u"a\n\nb", 4, 3, 1},
        {u"\tx", 2, 1, 2},
    };
    for (const auto& c : cases) {
        LineColumnMap m(c.text);
        EXPECT_EQ(m.pos2line(c.pos), c.line) << c.pos;
        EXPECT_EQ(m.pos2char(c.pos), c.col) << c.pos;
        EXPECT_EQ(m.mapLineColumnToPosition({c.line, c.col}), c.pos);
    }
}

TEST(LineColumnMap, LineLengthsExcludeLineEnds) {
    LineColumnMap m(u"abc\r\nde\rf\n");
    EXPECT_EQ(m.lineCount(), 4u);
    EXPECT_EQ(m.getLineLength(1), 3u);
    EXPECT_EQ(m.getLineLength(2), 2u);
    EXPECT_EQ(m.getLineLength(3), 1u);
    EXPECT_EQ(m.getLineLength(4), 0u);  // after the last line end
    EXPECT_EQ(m.getLineLength(5), 0u);
    // Last line without a line end.
    LineColumnMap n(u"x\nlast");
    EXPECT_EQ(n.getLineLength(2), 4u);
    EXPECT_EQ(n.pos2line(6), 2u);
    EXPECT_EQ(n.boundsCheckPositionAndOffset(4, 10), 6u);
    EXPECT_EQ(n.boundsCheckPositionAndOffset(4, -10), 1u);
    EXPECT_EQ(n.boundsCheckPositionAndOffset(2, 1), 3u);
    EXPECT_EQ(n.lineStarts_, (std::vector<std::uint32_t>{1, 3}));
}

TEST(LineColumnMap, LineEndsAtEveryOffsetOfALongLine) {
    // Line ends at each place in and across steps of the scan, the units
    // just above and below them and units whose low byte is one, and a CRLF
    // split over two steps.
    for (std::size_t k = 0; k < 70; ++k) {
        for (const std::u16string end : {u"\n", u"\r", u"\r\n"}) {
            const std::u16string text =
                std::u16string(k, u'a') + u"\x0E\x0C\x0B\u8000\uFFFF\u010A\u0D0D\u8A0D" + end + u"bcdefghij" + end;
            LineColumnMap m(text);
            const auto second = static_cast<std::uint32_t>(k + 8 + end.size() + 1);
            EXPECT_EQ(m.lineStarts_, (std::vector<std::uint32_t>{1, second, second + 9 + static_cast<std::uint32_t>(end.size())}))
                << k << " " << end.size();
            EXPECT_EQ(m.getLineLength(1), k + 8);
            EXPECT_EQ(m.getLineLength(2), 9u);
        }
    }
    // Many short lines: several line ends in one step, CRLF among them.
    std::u16string many;
    std::vector<std::uint32_t> starts{1};
    for (std::uint32_t n = 0; n < 200; ++n) {
        many += std::u16string(1 + n % 3, u'x') + (n % 7 == 0 ? u"\r\n" : n % 5 == 0 ? u"\r" : u"\n");
        starts.push_back(static_cast<std::uint32_t>(many.size()) + 1);
    }
    EXPECT_EQ(LineColumnMap(many).lineStarts_, starts);
}

TEST(LineColumnMap, NumbersStandForLivingMapsOnly) {
    EXPECT_EQ(LineColumnMap::fromId(0), nullptr);
    auto a = std::make_unique<LineColumnMap>(u"a\nb");
    const LineColumnMap b(*a);  // a copy is another map
    LineColumnMap c(u"x");
    c = *a;  // assignment keeps the number
    const std::uint32_t ids[] = {a->id(), b.id(), c.id()};
    EXPECT_NE(ids[0], 0u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_EQ(LineColumnMap::fromId(ids[0]), a.get());
    EXPECT_EQ(LineColumnMap::fromId(ids[1]), &b);
    EXPECT_EQ(LineColumnMap::fromId(ids[2]), &c);
    LineColumnMap moved(std::move(*a));
    EXPECT_NE(moved.id(), ids[0]);
    EXPECT_EQ(moved.pos2line(3), 2u);
    a.reset();
    EXPECT_EQ(LineColumnMap::fromId(ids[0]), nullptr);
    // A number given up is handed out again, for the new map.
    LineColumnMap d;
    EXPECT_EQ(LineColumnMap::fromId(d.id()), &d);
}

TEST(LineColumnMap, LengthsOfManyLinesWithMixedLineEnds) {
    // Line k has k % 7 characters and ends in CR LF, LF or CR in turn, past
    // the first 64 and 128 lines; copies and moves keep the lengths.
    const char16_t* const ends[] = {u"\r\n", u"\n", u"\r"};
    std::u16string text;
    const std::uint32_t lines = 200;
    for (std::uint32_t k = 0; k < lines; ++k) text += std::u16string(k % 7, u'x') + ends[k % 3];
    text += u"tail";
    LineColumnMap m(text);
    ASSERT_EQ(m.lineCount(), lines + 1);
    for (std::uint32_t k = 0; k < lines; ++k) {
        EXPECT_EQ(m.getLineLength(k + 1), k % 7) << k;
        // The column after the content names the line end itself.
        EXPECT_EQ(m.pos2line(m.mapLineColumnToPosition({k + 1, k % 7 + 1})), k + 1) << k;
    }
    EXPECT_EQ(m.getLineLength(lines + 1), 4u);
    const LineColumnMap copy(m);
    LineColumnMap moved(std::move(m));
    for (std::uint32_t k : {0u, 63u, 64u, 65u, 127u, 128u, 199u}) {
        EXPECT_EQ(copy.getLineLength(k + 1), k % 7) << k;
        EXPECT_EQ(moved.getLineLength(k + 1), k % 7) << k;
    }
    // Building again forgets the line ends of the earlier text.
    moved.build(u"ab\ncd\r\n");
    EXPECT_EQ(moved.getLineLength(1), 2u);
    EXPECT_EQ(moved.getLineLength(2), 2u);
    EXPECT_EQ(moved.getLineLength(3), 0u);
}

namespace {

// Line starts by the plain rule, one character at a time.
std::vector<std::uint32_t> referenceLineStarts(std::u16string_view text) {
    std::vector<std::uint32_t> starts{1};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        starts.push_back(static_cast<std::uint32_t>(i + 2));
    }
    return starts;
}

std::uint32_t referenceLine(const std::vector<std::uint32_t>& starts, std::uint32_t pos) {
    std::uint32_t line = 0;
    while (line < starts.size() && starts[line] <= pos) ++line;
    return line;
}

}  // namespace

TEST(LineColumnMap, AgreesWithThePlainRuleOnMixedText) {
    // Runs of ordinary characters, controls near the line ends (tab, 0x0B,
    // 0x0E), units with a low byte of 0x0A or 0x0D, and LF, CR, CR LF and
    // CR CR LF placed at every offset of the 16-unit groups, a CR LF split
    // over two groups among them.
    const std::u16string pieces[] = {u"a", u"bcdefgh", u"\t", u"\x0B\x0E", u"\u010A\u0D0D", u"\n",
                                     u"\r",  u"\r\n",    u"\r\r\n", u"\n\n", u"               "};
    std::uint32_t seed = 7;
    for (int round = 0; round < 40; ++round) {
        std::u16string text;
        const int count = round < 20 ? round * 3 : 400;
        for (int k = 0; k < count; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        const std::vector<std::uint32_t> starts = referenceLineStarts(text);
        LineColumnMap m(text);
        ASSERT_EQ(m.lineStarts_, starts) << round;
        const auto size = static_cast<std::uint32_t>(text.size());
        // In order, backwards and by jumps: every lookup is exact whatever
        // the one before it.
        std::vector<std::uint32_t> order;
        for (std::uint32_t p = 1; p <= size + 1; ++p) order.push_back(p);
        for (std::uint32_t p = size + 1; p >= 1; --p) order.push_back(p);
        for (std::uint32_t p = 1; p <= size + 1; p += 7) order.push_back(size + 2 - p);
        for (std::uint32_t p : order) {
            const std::uint32_t line = referenceLine(starts, p);
            ASSERT_EQ(m.pos2line(p), line) << round << " " << p;
            ASSERT_EQ(m.mapPositionToLineAndColumn(p), std::make_pair(line, p - starts[line - 1] + 1)) << p;
            ASSERT_EQ(m.pos2char(p), p - starts[line - 1] + 1) << p;
        }
    }
}

TEST(LineColumnMap, LookupAfterBuildingAShorterText) {
    // The last line found belongs to the earlier text.
    LineColumnMap m(u"a\nb\nc\nd\ne\n");
    EXPECT_EQ(m.pos2line(11), 6u);
    m.build(u"xy");
    EXPECT_EQ(m.pos2line(2), 1u);
    EXPECT_EQ(m.pos2line(11), 1u);
    const LineColumnMap copy(m);
    EXPECT_EQ(copy.mapPositionToLineAndColumn(2), std::make_pair(1u, 2u));
    EXPECT_EQ(copy.mapPositionToLineAndColumn(0), std::make_pair(0u, 0u));
}
