/*
 * Checks the display text of selected node kinds by number, through both the returning and the
 * streaming form, and that no kind has an empty text.
 */
#include <gtest/gtest.h>

#include "core/TreeKind.hpp"

using namespace ca::core;

TEST(KindDisplayText, Table) {
    struct Case {
        unsigned kind;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, u"NUL"},        {1, u"????"},      {2, u"IF"},         {17, u"'('"},
        {29, u"'\\'"},      {35, u"'.\\'"},    {49, u"<Cmd Arg>"}, {50, u"'"},
        {51, u"'.''"},      {53, u"<NAME>"},   {59, u"<EOL>"},     {71, u"<Indexing>"},
        {89, u"????"},      {90, u"%%"},       {94, u"function"},  {95, u"(...)"},
        {106, u"????"},     {107, u"EEND"},    {108, u"<IGNORED>"}, {109, u"????"},
    };
    for (const Case& c : cases) {
        const TKIND k = static_cast<TKIND>(c.kind);
        EXPECT_EQ(nodeKindDisplayText(k), std::u16string_view(c.text)) << c.kind;
        WideStream out;
        // The call returns the stream, so the bar can be chained on; it also shows that nothing
        // follows the text.
        nodeKindDisplayText(out, k) << u'|';
        EXPECT_EQ(out.str(), std::u16string(c.text) + u"|") << c.kind;
    }
    // Every kind has a text.
    for (unsigned k = 0; k < kKindCount; ++k) EXPECT_FALSE(nodeKindDisplayText(static_cast<TKIND>(k)).empty());
}
