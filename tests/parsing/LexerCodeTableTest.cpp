/*
 * Pins how mapTokenCode turns the scanner's numeric codes into token kind values. A sweep over the
 * code range shows that each code the scanner can produce is accepted, but not that its value is
 * right. A table of sample rows then compares exact values, including one for a code the scanner
 * does not produce.
 */
#include <gtest/gtest.h>

#include "parsing/LexerCodeTable.hpp"
#include "platform/vtok/Vtok.hpp"

namespace {

using ca::core::mapTokenCode;

TEST(LexerCodeTable, EveryProducedCodeIsAccepted) {
    for (unsigned code = 0; code < vtok::kCodeCount; ++code) {
        // Unproduced codes need no mapping here; the two checks after the loop show that the
        // filter does turn some codes away.
        if (!vtok::isProducedCode(code)) continue;
        EXPECT_NE(mapTokenCode(code), ca::core::kLexNotAccepted) << "code " << code;
    }
    EXPECT_FALSE(vtok::isProducedCode(0));
    EXPECT_FALSE(vtok::isProducedCode(vtok::kDotLeftParen));
}

TEST(LexerCodeTable, Rows) {
    struct Row {
        unsigned code;
        unsigned value;
    };
    // Code 0, which the sweep's test holds to be unproduced, must still give 210, the same value
    // as 104, 131, 138 and 255.
    const Row rows[] = {
        {1, unsigned(TKIND::FUNCTION)},   {3, unsigned(TKIND::IF)},        {13, unsigned(TKIND::PARFOR)},
        {16, unsigned(TKIND::PERSISTENT)}, {23, unsigned(TKIND::OTHERWISE)}, {25, unsigned(TKIND::CLASSDEF)},
        {33, unsigned(TKIND::SPMD)},       {36, unsigned(TKIND::ARGUMENTS)}, {41, unsigned(TKIND::EEND)},
        {47, unsigned(TKIND::QUEST)},      {58, unsigned(TKIND::DOTLP)},     {63, unsigned(TKIND::AT)},
        {67, 204},                         {76, unsigned(TKIND::COLON)},     {95, unsigned(TKIND::EQUALS)},
        {96, 213},                         {103, unsigned(TKIND::EOL)},      {102, 220},
        {107, unsigned(TKIND::COMMENT)},   {108, unsigned(TKIND::BLKEND)},   {110, 202},
        {111, 219},                        {114, 217},                       {120, 206},
        {125, 208},                        {126, 215},                       {128, 201},
        {129, unsigned(TKIND::STRING)},    {131, 210},                       {133, unsigned(TKIND::BINARY)},
        {137, 224},                        {0, 210},                         {104, 210},
        {138, 210},                        {255, 210},
    };
    for (const Row& r : rows) EXPECT_EQ(mapTokenCode(r.code), r.value) << "code " << r.code;
}

}  // namespace
