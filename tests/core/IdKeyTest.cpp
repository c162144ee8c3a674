/*
 * Tests the lookup from identifier text to a numbered key and the way back through idKeyName.
 * Fixed pairs and odd inputs come first, then a round trip over the whole key range, then the
 * group predicates, the printer and the start of the matching automaton. Key 0, NO_MATCH, is the
 * answer for an unknown text. Marker entries that bound the groups have names but cannot be looked
 * up.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/IdKey.hpp"

using namespace ca::core;

namespace {

unsigned key(std::u16string_view text) { return static_cast<unsigned>(lookupIdKey(ca::utils::StringReference(text))); }

// The test for an empty name has to come before n[0] is read.
bool isMarkerName(std::u16string_view n) { return n == u"NO_MATCH" || (!n.empty() && n[0] == u'_'); }

}  // namespace

TEST(IdKey, LookupTable) {
    struct Case {
        const char16_t* text;
        unsigned key;
    };
    // Case matters: "nan" is 4 and "NaN" is 5, but "Nan" is unknown. Only whole names match, so
    // "si" and "sinhx" fail around "sin" and "sinh".
    const Case cases[] = {
        {u"", 0},
        {u"i", 2},
        {u"j", 3},
        {u"nan", 4},
        {u"NaN", 5},
        {u"Inf", 7},
        {u"Nan", 0},
        {u"INF", 0},
        {u"I", 0},
        {u"sin", 31},
        {u"sinh", 32},
        {u"si", 0},
        {u"sinhx", 0},
        {u"SecondFilterCoeffici", 0},
        {u"_FUNS", 0},
        {u"_TEST_END", 0},
        {u"_FIRST", 0},
        {u"NO_MATCH", 0},
        {u"loopsetup", 477},
        {u"test", 432},
        {u"Test", 101},
        {u"ans", 9},
        {u"sprintf", 327},
        {u"end", 10},
        {u"CustomThirdFilterCoefficientsDataType", 178},
        {u"setstr", 469},
        {u"VideoReader", 474},
        {u"unitcleanup", 482},
    };
    for (const Case& c : cases) EXPECT_EQ(key(c.text), c.key) << ca::text::toUtf8(c.text);
}

TEST(IdKey, UnitsOutsideLatin1OrNulNeverMatch) {
    // U+0173 has the low byte of "s"; U+0100 the low byte 0.
    EXPECT_EQ(key(u"\u0173in"), 0u);
    // U+016E has the low byte of "n", so a lookup that cut units to eight bits would take this for
    // "sin".
    EXPECT_EQ(key(u"si\u016E"), 0u);
    // The explicit length makes the NUL part of the text. Here and in the next line "sin" is
    // complete before the extra unit, which must not pass for the end of the text.
    EXPECT_EQ(key(std::u16string(u"sin\0", 4)), 0u);
    EXPECT_EQ(key(u"sin\u0100"), 0u);
    EXPECT_EQ(key(u"\u0100"), 0u);
}

TEST(IdKey, PointerAndLengthForm) {
    const char16_t text[] = u"sinh";
    // The length alone bounds the match: three units of "sinh" give the key of "sin". Zero and
    // negative lengths give NO_MATCH.
    EXPECT_EQ(lookupIdKey(text, 3), IdKey::K_sin);
    EXPECT_EQ(lookupIdKey(text, 4), IdKey::K_sinh);
    EXPECT_EQ(lookupIdKey(text, 0), IdKey::NO_MATCH);
    EXPECT_EQ(lookupIdKey(text, -1), IdKey::NO_MATCH);
}

TEST(IdKey, EveryNameRoundTripsAndMarkersDoNot) {
    std::set<std::u16string> names;
    unsigned identifiers = 0;
    for (unsigned k = 0; k < kIdKeyCount; ++k) {
        const std::u16string_view name = idKeyName(static_cast<IdKey>(k));
        ASSERT_FALSE(name.empty()) << k;
        names.insert(std::u16string(name));
        if (isMarkerName(name)) {
            EXPECT_EQ(key(name), 0u) << k;
        } else {
            ++identifiers;
            EXPECT_EQ(key(name), k) << ca::text::toUtf8(name);
        }
    }
    EXPECT_EQ(identifiers, 474u);
    // The set drops duplicates, so its size equals the key count only if no two keys share a name.
    EXPECT_EQ(names.size(), size_t{kIdKeyCount});
    // The first number past the table gives an empty name.
    EXPECT_TRUE(idKeyName(static_cast<IdKey>(kIdKeyCount)).empty());
}

TEST(IdKey, MarkersAndGroups) {
    struct Case {
        IdKey key;
        unsigned value;
        const char16_t* name;
    };
    const Case markers[] = {
        {IdKey::NO_MATCH, 0, u"NO_MATCH"},       {IdKey::FIRST_, 1, u"_FIRST"},
        {IdKey::BEG_ARG_CHK, 294, u"_BEG_ARG_CHK"}, {IdKey::END_ARG_CHK, 376, u"_END_ARG_CHK"},
        {IdKey::FUNS, 377, u"_FUNS"},             {IdKey::END_FUNS, 470, u"_END_FUNS"},
        {IdKey::TNM_FUNS, 471, u"_TNM_FUNS"},     {IdKey::TNM_END, 475, u"_TNM_END"},
        {IdKey::TEST_FUNS, 476, u"_TEST_FUNS"},   {IdKey::TEST_END, 483, u"_TEST_END"},
    };
    for (const Case& c : markers) {
        EXPECT_EQ(static_cast<unsigned>(c.key), c.value);
        EXPECT_EQ(idKeyName(c.key), std::u16string_view(c.name));
    }
    // Group bounds are exclusive. The keys 477 and 482 are the first and last inside the markers
    // 476 and 483, and the markers themselves are not members.
    EXPECT_TRUE(isTestFunsKey(IdKey::K_loopsetup));
    EXPECT_TRUE(isTestFunsKey(IdKey::K_unitcleanup));
    EXPECT_FALSE(isTestFunsKey(IdKey::TEST_END));
    EXPECT_FALSE(isTestFunsKey(IdKey::TEST_FUNS));
    EXPECT_TRUE(isFunsKey(IdKey::K_test));
    // "Test" (101) differs from "test" (432) only in case, but lies outside the range 377 to 470.
    EXPECT_FALSE(isFunsKey(IdKey::K_Test));
    EXPECT_TRUE(isArgCheckKey(IdKey::K_isa));
    EXPECT_TRUE(isArgCheckKey(IdKey::K_throwAsCaller));
    EXPECT_TRUE(isTnmFunsKey(IdKey::K_audioplayer));
}

TEST(IdKey, Printer) {
    WideStream out;
    out << IdKey::NO_MATCH << u'|' << static_cast<IdKey>(294) << u'|' << static_cast<IdKey>(9);
    EXPECT_EQ(out.str(), u"NO_MATCH|_BEG_ARG_CHK|ans");
}

TEST(IdKey, AutomatonStartsAtMinusSixtyFive) {
    // A transition adds the character code to the base: -65 + 65 for "A" gives cell 0, whose check
    // value is that same 65.
    EXPECT_EQ(detail::kIdKeyRootBase, -65);
    // The root's transition on "A" is cell 0.
    EXPECT_EQ(detail::kIdKeyCheck[0], 65);
}
