#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Loggers.hpp"

namespace {
std::map<std::string, void*> gExports;
std::map<std::string, void*> gReceived;
void* lookup(const char* name) {
    auto it = gExports.find(name);
    return it == gExports.end() ? nullptr : it->second;
}
void receiveDuplicate(void* bridge) { gReceived["dup"] = bridge; }
int gBridge = 0;
int gMade = 0;
void* makeBridge() { ++gMade; return &gBridge; }
}  // namespace

TEST(Loggers, NamesAndConstant) {
    EXPECT_EQ(ca::globals::ans(), u"ans");
    EXPECT_EQ(ca::globals::coreLogger().name(), "ca::vlint::core");
    EXPECT_EQ(ca::globals::pathLogger().name(), "ca::path");
    EXPECT_EQ(ca::globals::rulesystemLogger().name(), "ca::vlint::rulesystem");
    EXPECT_FALSE(ca::globals::parsingLogger().isEnabled(8));
}

TEST(Loggers, HooksRegisterOnlyWhatTheLibraryExports) {
    ca::globals::HookBridges b{makeBridge, makeBridge, makeBridge};
    EXPECT_EQ(ca::globals::registerDeveloperHooks(lookup, b), 0);  // no library
    EXPECT_EQ(gMade, 0);
    gExports["setDuplicateFinderBridge"] = reinterpret_cast<void*>(&receiveDuplicate);
    EXPECT_EQ(ca::globals::registerDeveloperHooks(lookup, b), 1);
    EXPECT_EQ(gMade, 1);
    EXPECT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived["dup"], &gBridge);
}
