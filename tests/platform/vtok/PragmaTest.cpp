#include <gtest/gtest.h>

#include "platform/vtok/Pragma.hpp"

namespace {

using lf::astapi::impliesCodegen;
using lf::astapi::parsePragma;
using lf::astapi::PragmaKind;

TEST(Pragma, Kinds) {
    struct Row {
        const char16_t* comment;
        PragmaKind kind;
        const char16_t* name;
        const char16_t* pragmaText;
        const char16_t* arguments;
        bool codegen;
    };
    // Arguments need the < straight after the word, so "%#ok <A>" gives none. The list ends at its
    // >, which drops "because", and without a > it runs to the end.
    const Row rows[] = {
        {u"%#ok", PragmaKind::Ok, u"ok", u"%#ok", u"", false},
        {u"%#ok<NASGU>", PragmaKind::Ok, u"ok", u"%#ok", u"<NASGU>", false},
        {u"%#ok<A,*B,!C> because", PragmaKind::Ok, u"ok", u"%#ok", u"<A,*B,!C>", false},
        {u"%#ok<A, B", PragmaKind::Ok, u"ok", u"%#ok", u"<A, B", false},
        {u"%#ok <A>", PragmaKind::Ok, u"ok", u"%#ok", u"", false},
        {u"%#ok\n", PragmaKind::Ok, u"ok", u"%#ok", u"", false},
        {u"%#nolint", PragmaKind::NoLint, u"nolint", u"%#nolint", u"", false},
        {u"%#codegen", PragmaKind::Codegen, u"codegen", u"%#codegen", u"", true},
        {u"%#ohr", PragmaKind::Ohr, u"ohr", u"%#ohr", u"", true},
        {u"%#okay", PragmaKind::Named, u"okay", u"%#okay", u"", false},
        {u"%#function foo bar", PragmaKind::Named, u"function", u"%#function", u"", false},
    };
    for (const Row& r : rows) {
        const auto p = parsePragma(r.comment, 10);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->getKind(), r.kind);
        EXPECT_EQ(p->getName(), r.name);
        EXPECT_EQ(p->getPragmaText(), r.pragmaText);
        EXPECT_EQ(p->getArgumentsText(), r.arguments);
        EXPECT_EQ(impliesCodegen(*p), r.codegen);
        EXPECT_EQ(p->getPosition(), 10u);
    }
    EXPECT_EQ(parsePragma(u"%#ok", 1)->getKindByte(), 8);
    EXPECT_EQ(parsePragma(u"%#nolint", 1)->getKindByte(), 7);
    EXPECT_EQ(parsePragma(u"%#ohr", 1)->getKindByte(), 1);
}

TEST(Pragma, NamedArgumentsAndPosition) {
    const auto p = parsePragma(u"  %#function  foo,bar , baz", 5);
    ASSERT_TRUE(p.has_value());
    // Two blanks ahead of the % move the position from 5 to 7.
    EXPECT_EQ(p->getPosition(), 7u);
    EXPECT_EQ(p->getArguments(), (std::vector<std::u16string>{u"foo", u"bar", u"baz"}));
}

TEST(Pragma, NotPragmas) {
    // Only blanks may precede the %#, and a letter has to follow it at once.
    for (const char16_t* c : {u"", u"%", u"%#", u"%# ok", u"%#1ok", u"% %#ok", u"x %#ok", u"%%#ok", u"#ok"}) {
        EXPECT_FALSE(parsePragma(c, 1).has_value()) << std::u16string(c).size();
    }
}

}  // namespace
