// The collector over source that the scanner and parser have read.
#include "CollectorFixture.hpp"

#include <functional>

#include "parsing/Lexer.hpp"
#include "parsing/Parser.hpp"

using namespace vlint::test;
using ca::core::TreeNode;

namespace {

struct Parsed : Collector {
    std::unique_ptr<ca::core::Lexer> lexer;
    std::unique_ptr<ca::core::Parser> parser;

    void parse(std::u16string text) {
        setSource(std::move(text));
        lexer = std::make_unique<ca::core::Lexer>(pool.get(), &code, &pragmas);
        lexer->reset();
        lexer->scanSource();
        parser = std::make_unique<ca::core::Parser>(&code, lexer.get(), &lcm, pool.get());
        parser->parseTokens(0);
        ASSERT_NE(parser->getRoot(), nullptr);
        // What the engine's later stages do before any check reports: link
        // each node back to its predecessor (the first to its parent) and
        // make the bracket nodes calls.
        prepare(parser->getRoot(), ca::core::nullNode());
        out = std::make_unique<ca::messaging::MSG_OUT>(&io, &dict, &lcm, &code, &pragmas, &excluded);
        out->reset_messages();
    }

    static void prepare(TreeNode* node, TreeNode* parent) {
        TreeNode* prev = parent;
        for (TreeNode* x = node; !x->isNull(); x = x->getNext()) {
            x->setParent(parent);
            x->backLink = prev;
            if (x->is(TKIND::LP)) x->setKind(TKIND::CALL);
            prepare(x->getLeft(), x);
            prepare(x->getRight(), x);
            prev = x;
        }
    }

    // The first node of the kind, in a walk over left, right and next,
    // whose left child's text is `callee`.
    const TreeNode* find(TKIND kind, std::u16string_view callee) const {
        std::vector<const TreeNode*> stack{parser->getRoot()};
        while (!stack.empty()) {
            const TreeNode* n = stack.back();
            stack.pop_back();
            if (n->isNull()) continue;
            if (n->is(kind) && (callee.empty() || n->getLeft()->getText().view() == callee)) return n;
            stack.push_back(n->getNext());
            stack.push_back(n->getRight());
            stack.push_back(n->getLeft());
        }
        ADD_FAILURE() << "no such node";
        return ca::core::nullNode();
    }

    std::u16string fixed(const std::function<void()>& changes) {
        out->reset_messages();
        out->addItem(msg(u"AGROW"), 1, 1);
        out->addItem(fix(u"AGROWf"));
        changes();
        out->dump_messages();
        if (io.getMessages().empty() || !io.getMessages()[0].hasFixes()) return u"<no fix>";
        return applyFix(io.getMessages()[0].getFixes()[0]);
    }
};

}  // namespace

TEST_F(Parsed, RemoveArguments) {
    parse(u"f(a, b, c);\n");
    const TreeNode* call = find(TKIND::CALL, u"f");
    const TreeNode* a = call->getRight();
    ASSERT_EQ(a->getText().view(), u"a");
    const TreeNode* c = a->getNext()->getNext();
    ASSERT_EQ(c->getText().view(), u"c");
    EXPECT_EQ(fixed([&] { out->remove(c, 1); }), u"f(a, b);\n");
    EXPECT_EQ(fixed([&] { out->remove(a, 1); }), u"f(b, c);\n");
    EXPECT_EQ(fixed([&] { out->remove(a, 2); }), u"f(c);\n");
    EXPECT_EQ(fixed([&] { out->remove(a->getNext(), 2); }), u"f(a);\n");
    EXPECT_EQ(fixed([&] { out->append(call, u", d"); }), u"f(a, b, c, d);\n");
}

TEST_F(Parsed, StripNestedCalls) {
    parse(u"y = f(g(x));\n");
    const TreeNode* outer = find(TKIND::CALL, u"f");
    EXPECT_EQ(fixed([&] { out->strip(outer, 1); }), u"y = g(x);\n");
    EXPECT_EQ(fixed([&] { out->strip(outer, 2); }), u"y = x;\n");
    parse(u"y = f(g(a, b));\n");
    EXPECT_THROW(out->strip(find(TKIND::CALL, u"f"), 2), ca::utils::FatalInternalException);
}

TEST_F(Parsed, MessagesAtNodesAndScannedPragmas) {
    parse(u"x = foo(1); %#ok<NOPRT,AGROW>\ny = 2; %#ok<*NAMED>\n");
    const TreeNode* call = find(TKIND::CALL, u"foo");
    out->addItem(msg(u"NOPRT"), call->getLeft());       // silenced by its line pragma
    out->addItem(msg(u"NAMED", u"n"), at(u"y"), 1);     // silenced for the file
    out->addItem(msg(u"NAMED", u"m"), call->getLeft());
    const Lines lines = dump();
    // NOPRT names AGROW as a secondary ID, so both items are used.
    EXPECT_EQ(lines, Lines{}) << (lines.empty() ? "" : lines[0]);

    parse(u"x = foo(1); %#ok<NOPRT,AGROW>\n");
    out->addItem(msg(u"AGROW"), find(TKIND::CALL, u"foo")->getLeft());
    EXPECT_EQ(dump(), (Lines{"MSNU 1:18-22 +MSNUf [1:18-1:23 '']"}));
    EXPECT_EQ(applyFix(io.getMessages()[0].getFixes()[0]), u"x = foo(1); %#ok<AGROW>\n");

    // The scanner records the whole-file pragma in the store the collector reads.
    parse(u"x = 1; %#ok\n%#nolint\n");
    EXPECT_TRUE(pragmas.suppressAllMessages());
    out->addItem(msg(u"AGROW"), 1, 1);
    EXPECT_EQ(dump(), Lines{});
}
