// The tests the string rules make on a match: where ~contains needs
// parentheses, the string-literal form of a character literal, and whether
// an isstring test stands beside an iscellstr call; on parsed source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IdKey.hpp"
#include "core/TreeNode.hpp"
#include "driver/EngineTestSupport.hpp"
#include "messagegen/StringRuleHelpers.hpp"
#include "platform/base/Text.hpp"

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;
using namespace ca::messagegen;

namespace {

struct Parsed : vlint_test::EngineFixture {
    explicit Parsed(const std::string& source) { lint(ca::text::fromUtf8(source)); }

    // The first CALL of the function in source order.
    const TreeNode* callOf(IdKey function) const {
        const TreeNode* best = nullptr;
        std::vector<const TreeNode*> stack{engine.getTreeRoot()};
        while (!stack.empty()) {
            const TreeNode* n = stack.back();
            stack.pop_back();
            if (n->isNull()) continue;
            if ((n->kind == TKIND::CALL || n->kind == TKIND::DCALL) && n->left->getIdKey() == function &&
                (best == nullptr || n->getPos() < best->getPos()))
                best = n;
            stack.push_back(n->next);
            stack.push_back(n->right);
            stack.push_back(n->left);
        }
        return best;
    }
};

struct Case {
    const char* source;
    bool expected;
};

TEST(NeedsParentheses, AtTheParentOfTheReplacedCall) {
    const Case cases[] = {
        {"y = isempty(a)';\n", true},         // transpose
        {"y = isempty(a).';\n", true},        // non-conjugate transpose
        {"y = isempty(a)^2;\n", true},        // power, left operand
        {"y = 2.^isempty(a);\n", true},       // element power, right operand
        {"y = 2^-isempty(a);\n", true},       // sign as the right operand of a power
        {"y = 2.^+isempty(a);\n", true},      // the same with plus and .^
        {"y = -isempty(a);\n", false},        // a sign alone
        {"y = (-isempty(a))^2;\n", false},    // the sign's parent is the parentheses
        {"y = ~isempty(a);\n", false},        // negation under an assignment
        {"y = isempty(a) + 1;\n", false},     // other operators
        {"y = [isempty(a), 1];\n", false},
        {"y = isempty(a);\n", false},
    };
    for (const Case& c : cases) {
        Parsed p(c.source);
        const TreeNode* call = p.callOf(IdKey::K_isempty);
        ASSERT_NE(call, nullptr) << c.source;
        EXPECT_EQ(needsParentheses(call->getParent()), c.expected) << c.source;
    }
    EXPECT_FALSE(needsParentheses(ca::core::nullNode()));
}

TEST(NeedsParentheses, NegationAsTheRightOperandOfAPower) {
    Parsed p("y = 2^~isempty(a);\n");
    const TreeNode* call = p.callOf(IdKey::K_isempty);
    ASSERT_NE(call, nullptr);
    ASSERT_EQ(call->getParent()->kind, TKIND::NOT);
    EXPECT_TRUE(needsParentheses(call->getParent()));
}

TEST(ToStringLiteral, ConvertsSingleQuotedTextsOnly) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"'abc'", u"\"abc\""},
        {u"'a''b'", u"\"a'b\""},              // a doubled quote stands for one
        {u"'a''''b'", u"\"a''b\""},
        {u"''''", u"\"'\""},
        {u"'''a'", u"\"'a\""},
        {u"''", u"\"\""},                     // the empty text
        {u"'say \"hi\"'", u"\"say \"\"hi\"\"\""},  // double quotes are doubled
        {u"'\"'", u"\"\"\"\""},
        {u"\"abc\"", u"\"abc\""},             // already a string literal
        {u"'", u"'"},                         // too short to be quoted
        {u"abc", u"abc"},
        {u"", u""},
    };
    for (auto const& [text, expected] : cases)
        EXPECT_EQ(toStringLiteral(text), expected) << ca::text::toUtf8(text);
}

TEST(IsStringTestAbsent, ByTheEnclosingConstruct) {
    const Case cases[] = {
        // DCALL: the call itself in command syntax.
        {"iscellstr isstring\n", true},
        // IF: the head and each ELSEIF condition up to an ELSE.
        {"if iscellstr(x) || isstring(x), end\n", false},
        {"if iscellstr(x), disp(1), end\n", true},
        {"if isstring(x), elseif iscellstr(x), end\n", false},
        {"if iscellstr(x), elseif isstring(x), end\n", false},
        {"if a, elseif iscellstr(x), else isstring(x), end\n", true},
        {"if iscellstr(x), isstring(x), end\n", true},
        // EQUALS: the assigned value.
        {"t = iscellstr(x) || isstring(x);\n", false},
        {"t = iscellstr(x);\nu = isstring(x);\n", true},
        {"t(isstring(x)) = iscellstr(x);\n", true},
        // EXPR and PRINT: the statement's expression.
        {"iscellstr(x) || isstring(x);\n", false},
        {"iscellstr(x) || isstring(x)\n", false},
        {"iscellstr(x)\n", true},
        // WHILE: its condition, not its body.
        {"while iscellstr(x) && ~isstring(x), end\n", false},
        {"while iscellstr(x), isstring(x); end\n", true},
        // ANON: its body.
        {"f = @() iscellstr(x) || isstring(x);\n", false},
        {"f = @(s) iscellstr(s);\n", true},
        // FOR and PARFOR: the range.
        {"for k = iscellstr(x) + isstring(x), end\n", false},
        {"for k = iscellstr(x), isstring(x); end\n", true},
        {"parfor k = 1:iscellstr(x) + isstring(x), end\n", false},
        // SWITCH: its expression; CASE: its value.
        {"switch iscellstr(x) + isstring(x)\n  case 1\nend\n", false},
        {"switch iscellstr(x)\n  case 1\n    isstring(x);\nend\n", true},
        {"switch v\n  case iscellstr(x) + isstring(x)\nend\n", false},
        {"switch v\n  case iscellstr(x)\n    isstring(x);\nend\n", true},
        // SPMD: its first argument.
        {"spmd (iscellstr(x) + isstring(x))\nend\n", false},
        {"spmd (iscellstr(x))\n  isstring(x);\nend\n", true},
    };
    for (const Case& c : cases) {
        Parsed p(c.source);
        const TreeNode* call = p.callOf(IdKey::K_iscellstr);
        ASSERT_NE(call, nullptr) << c.source;
        EXPECT_EQ(isStringTestAbsent(call), c.expected) << c.source;
    }
}

TEST(IsStringTestAbsent, ClassdefScansItsFirstBlockOnly) {
    // An enumeration member's arguments stand directly in the class.
    Parsed inFirst("classdef C\n  enumeration\n    A (iscellstr(x) + isstring(x))\n  end\nend\n");
    const TreeNode* call = inFirst.callOf(IdKey::K_iscellstr);
    ASSERT_NE(call, nullptr);
    EXPECT_FALSE(isStringTestAbsent(call));

    Parsed inSecond(
        "classdef C\n  enumeration\n    A (iscellstr(x))\n  end\n  properties\n    p = isstring(y);\n  end\nend\n");
    call = inSecond.callOf(IdKey::K_iscellstr);
    ASSERT_NE(call, nullptr);
    ASSERT_EQ(ca::core::getEnclosingOfKinds(call, {TKIND::EQUALS, TKIND::CLASSDEF})->kind, TKIND::CLASSDEF);
    EXPECT_TRUE(isStringTestAbsent(call));
}

// Shapes that parsed source does not give: a call whose construct has no
// part to scan, and one that no construct encloses.
struct CallOfIscellstr {
    ca::core::TreeNode name;
    ca::core::TreeNode call;
    CallOfIscellstr() {
        name.kind = TKIND::ID;
        name.idKey = IdKey::K_iscellstr;
        name.parent = &call;
        call.kind = TKIND::CALL;
        call.left = &name;
    }
};

TEST(IsStringTestAbsent, AnAbsentPartAndNoEnclosingConstructAnswerTrue) {
    CallOfIscellstr alone;
    EXPECT_TRUE(isStringTestAbsent(&alone.call));

    const TKIND kinds[] = {TKIND::CLASSDEF, TKIND::SPMD, TKIND::EQUALS, TKIND::EXPR, TKIND::ANON};
    for (TKIND kind : kinds) {
        CallOfIscellstr inside;
        ca::core::TreeNode construct;  // every link is the null node: nothing to scan
        construct.kind = kind;
        inside.call.parent = &construct;
        EXPECT_TRUE(isStringTestAbsent(&inside.call)) << static_cast<int>(kind);
    }
}

}  // namespace
