// The kinds the known-function argument parsers give each argument.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "nameresolution/ArgumentParsers.hpp"

namespace {

using namespace ca::nameresolution;
using ca::core::TKIND;
using ca::core::TreeNode;
using K = ArgumentKind;

// A chain of argument nodes: quoted texts are CHARVECTORs, "@" an
// expression.
struct Args {
    // A deque leaves its elements in place when it grows at the end, so a reference made from
    // texts.back() still fits after later arguments are added.
    std::deque<std::u16string> texts;
    // Nodes are linked by raw pointers, which needs the same stable addresses. A chain lives only
    // as long as its Args.
    std::deque<TreeNode> nodes;

    // Appends at the tail, so the chain has the order of args. An empty list gives the null node,
    // not nullptr.
    TreeNode const* chain(std::vector<std::u16string> args) {
        TreeNode* first = ca::core::nullNode();
        TreeNode* last = nullptr;
        for (auto& a : args) {
            TreeNode& n = nodes.emplace_back();
            if (a == u"@") {
                n.kind = TKIND::ID;
            } else {
                n.kind = TKIND::CHARVECTOR;
                // The quotes are part of the node text: a becomes three units, and an empty
                // argument becomes two quotes.
                texts.push_back(u"'" + a + u"'");
                n.text = ca::utils::StringReference(texts.back());
            }
            if (last) last->next = &n;
            else first = &n;
            last = &n;
        }
        return first;
    }
};

// The Args object stays alive until the kinds are copied out. The parser comes from the caller,
// who decides whether its state is fresh.
std::vector<K> kinds(KnownFunctionArgumentParser& p, std::vector<std::u16string> args) {
    Args a;
    std::vector<K> out;
    for (auto const& r : parseKnownFunctionArguments(p, a.chain(std::move(args)))) out.push_back(r.kind);
    return out;
}

TEST(ArgumentParsers, Clear) {
    struct Row {
        std::vector<std::u16string> args;
        std::vector<K> expected;
    };
    // A keyword acts on what follows it: in a, global, b only b is a GlobalVariable. Case counts,
    // so Functions is a plain variable, and 1x is no valid name.
    Row const rows[] = {
        {{u"-regexp", u"^a.*"}, {K::Keyword, K::Other}},
        {{u"-regexp", u"abc"}, {K::Keyword, K::Other}},
        {{u"global", u"a", u"b"}, {K::Keyword, K::GlobalVariable, K::GlobalVariable}},
        {{u"a", u"global", u"b"}, {K::Variable, K::Keyword, K::GlobalVariable}},
        {{u"functions"}, {K::Keyword}},
        {{u"Functions"}, {K::Variable}},
        {{u"@", u"x", u"1x"}, {K::Other, K::Variable, K::Other}},
        {{}, {}},
    };
    for (Row const& r : rows) {
        ClearArgumentParser p;
        EXPECT_EQ(kinds(p, r.args), r.expected);
    }
}

TEST(ArgumentParsers, LoadAndSave) {
    struct Row {
        std::vector<std::u16string> args;
        std::vector<K> expected;
    };
    // The first argument that is no keyword is the file name, even after -regexp. After -struct
    // one variable is taken and the rest are Other, while -ascii leaves y a variable.
    Row const rows[] = {
        {{u"f.mat", u"-struct", u"s", u"a", u"b"}, {K::FileName, K::Keyword, K::Variable, K::Other, K::Other}},
        {{u"@", u"x"}, {K::FileName, K::Variable}},
        {{u"-regexp", u"f", u"a", u"b"}, {K::Keyword, K::FileName, K::Other, K::Other}},
        {{u"data", u"x", u"-ascii", u"y"}, {K::FileName, K::Variable, K::Keyword, K::Variable}},
        {{u"", u""}, {K::FileName, K::Other}},
    };
    for (Row const& r : rows) {
        LoadSaveArgumentParser p;
        EXPECT_EQ(kinds(p, r.args), r.expected);
    }
}

TEST(ArgumentParsers, Syms) {
    struct Row {
        std::vector<std::u16string> args;
        std::vector<K> expected;
    };
    // Position decides: clear is a keyword after x but a variable in front. Likewise matrix is a
    // keyword after [2 3] or 2f(x), but not after A or an empty text.
    Row const rows[] = {
        {{u"x", u"real"}, {K::Variable, K::Keyword}},
        {{u"x", u"clear"}, {K::Variable, K::Keyword}},
        {{u"clear", u"x"}, {K::Variable, K::Variable}},
        {{u"A", u"[2 3]", u"matrix"}, {K::Variable, K::Other, K::Keyword}},
        {{u"A", u"matrix"}, {K::Variable, K::Variable}},
        {{u"A", u"3", u"keepargs"}, {K::Variable, K::Other, K::Keyword}},
        {{u"2f(x)", u"matrix"}, {K::Other, K::Keyword}},
        {{u"", u"matrix"}, {K::Other, K::Variable}},
    };
    for (Row const& r : rows) {
        SymsArgumentParser p;
        EXPECT_EQ(kinds(p, r.args), r.expected);
    }
    // The name is set when it differs from the whole text: f for f(x, y), none for plain g.
    SymsArgumentParser p;
    Args a;
    auto const results = parseKnownFunctionArguments(p, a.chain({u"f(x, y)", u"g"}));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].kind, K::Variable);
    EXPECT_EQ(results[0].name, std::optional<std::u16string>(u"f"));
    EXPECT_FALSE(results[1].name);
}

TEST(ArgumentParsers, ResolvedCallDriverWithNoArgumentsResets) {
    LoadSaveArgumentParser p;
    // The spelled-out vector type selects the overload for resolved expressions.
    EXPECT_TRUE(parseKnownFunctionArguments(p, std::vector<std::reference_wrapper<ca::astapi::Expression const>>{})
                    .empty());
}

}  // namespace
