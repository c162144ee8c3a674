// The JSON writer stand-in: member order, compact text, numbers, escapes and
// text that is not valid UTF-8.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/json/Json.hpp"

using foundation::json::serialize;
using foundation::json::Value;

namespace {

TEST(Json, ObjectMembersStandInByteOrderOfTheirKeys) {
    std::map<std::string, Value> members;
    // Inserted out of order; "Z" sorts before "a" by bytes.
    members.emplace("b", 2);
    members.emplace("a", 1);
    members.emplace("Z", 0);
    members.emplace("ClosingPosition", 3);
    members.emplace("Column", 4);
    EXPECT_EQ(serialize(Value(std::move(members))), R"({"ClosingPosition":3,"Column":4,"Z":0,"a":1,"b":2})");
}

TEST(Json, ArraysKeepTheirOrderAndNest) {
    std::vector<Value> inner{Value(3), Value("x")};
    std::vector<Value> outer{Value(std::move(inner)), Value(std::vector<Value>{}), Value(std::map<std::string, Value>{})};
    EXPECT_EQ(serialize(Value(std::move(outer))), R"([[3,"x"],[],{}])");
}

TEST(Json, Numbers) {
    EXPECT_EQ(serialize(Value(-5)), "-5");
    EXPECT_EQ(serialize(Value(0u)), "0");
    // Unsigned 32-bit values stay non-negative past 2^31.
    EXPECT_EQ(serialize(Value(static_cast<std::uint32_t>(0x80000000u))), "2147483648");
    EXPECT_EQ(serialize(Value(static_cast<std::uint32_t>(0xFFFFFFFFu))), "4294967295");
}

TEST(Json, TextsAreEscapedAndBadUtf8IsReplaced) {
    EXPECT_EQ(serialize(Value(std::string("a\"b\\c\n\x01"))), R"("a\"b\\c\n\u0001")");
    EXPECT_EQ(serialize(Value("caf\xc3\xa9")), "\"caf\xc3\xa9\"");
    // A lone continuation byte and a truncated sequence become U+FFFD.
    EXPECT_EQ(serialize(Value(std::string("a\x80z\xe2\x82"))), "\"a\xef\xbf\xbdz\xef\xbf\xbd\"");
    EXPECT_EQ(serialize(Value()), "null");
}

TEST(Json, CopiesAreIndependent) {
    Value a(std::vector<Value>{Value(1)});
    Value b = a;
    a = Value(2);
    EXPECT_EQ(serialize(b), "[1]");
    EXPECT_EQ(serialize(a), "2");
}

}  // namespace
