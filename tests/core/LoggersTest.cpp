/*
 * Checks the text of ans, the names of three loggers and that the parsing logger is disabled for
 * 8.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Loggers.hpp"

TEST(Loggers, NamesAndConstant) {
    EXPECT_EQ(ca::globals::ans(), u"ans");
    EXPECT_EQ(ca::globals::coreLogger().name(), "ca::vlint::core");
    EXPECT_EQ(ca::globals::pathLogger().name(), "ca::path");
    EXPECT_EQ(ca::globals::rulesystemLogger().name(), "ca::vlint::rulesystem");
    EXPECT_FALSE(ca::globals::parsingLogger().isEnabled(8));
}
