/*
 * Checks what the node factory allocates and copies, when it is released, and how far a subtree
 * reaches in the source. Nodes live in the factory's memory and can point into the source text, so
 * a tree is usable only while both exist. An AST takes over the factory, and a shared pointer to
 * that AST is then enough to keep nodes, text and line map alive. Destroying the tree also
 * destroys the value sets cached on its nodes. The position tests set texts, tokens and closing
 * positions by hand, because the result is derived from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TreeFixture.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using lf::astapi::BinaryOperator;
using lf::astapi::UnaryOperator;

namespace {

TEST(NodeFactory, EveryConstructionRegistersOneDestroyer) {
    TreeFixture t(u"break");
    auto& f = t.f();
    EXPECT_EQ(f.nodeCount(), 0u);
    f.constructNode<BreakStatementImpl>(1u);
    auto* c = f.constructNode<Comment>(CommentType::Line, std::u16string_view(u" note"), 7u);
    EXPECT_EQ(f.nodeCount(), 2u);
    EXPECT_EQ(f.allocator().destroyerCount(), 2u);
    // The line map is not among the arguments above; the factory attaches it.
    EXPECT_EQ(c->lineMap, t.lines.get());
    for (int i = 0; i < 100; ++i) t.id(u"v", 1);
    EXPECT_EQ(f.nodeCount(), 102u);
    // The two earlier nodes plus one for each of the 100 identifiers.
    EXPECT_EQ(f.allocator().destroyerCount(), 102u);
}

TEST(NodeFactory, AnsIdentifier) {
    TreeFixture t(u"abcdefghij");
    IdentifierImpl* ans = t.f().makeAnsIdentifier(7);
    EXPECT_EQ(ans->getPosition(), 7u);
    // Position 7 of this text reads "ghi", so the name cannot have come from the source.
    EXPECT_EQ(ans->getNameView(), u"ans");
    EXPECT_EQ(ans->getNameText(), u"ans");
    EXPECT_EQ(ans->lineMap, t.lines.get());
    EXPECT_EQ(ans->Index, 0u);
}

TEST(NodeFactory, CopiesIntoTheArena) {
    TreeFixture t(u"x = 'it''s';");
    auto& f = t.f();
    std::vector<Node*> empty;
    // An empty list gives an empty range and takes nothing from the word arena.
    const Range<Node> r = f.copyRange(empty);
    EXPECT_EQ(r.begin(), r.end());
    EXPECT_EQ(f.allocator().wordArena().statistics().allocationCount, 0u);

    std::u16string name = u"temp";
    std::u16string_view copy = f.copyStringRef(name);
    // Changing the original afterwards shows that the copy has storage of its own.
    name = u"gone";
    EXPECT_EQ(copy, u"temp");
    // The copy is followed by a terminator that its size does not count.
    EXPECT_EQ(copy.data()[copy.size()], u'\0');

    // Position 5 with length 7 covers the literal with its outer quotes. Those are dropped and the
    // doubled quote in the middle becomes one.
    EXPECT_EQ(f.copyUnquoted(f.makeSourceReference(5, 7), u'\''), u"it's");
    EXPECT_EQ(f.makeSourceReference(1, 1), u"x");
    EXPECT_EQ(f.makeSourceReference(12, 1), u";");
    // The text has 12 characters and positions start at 1. Length 1 at position 12 is the last
    // that fits, length 2 would need a 13th character, and 0 and 40 lie outside.
    EXPECT_THROW(f.makeSourceReference(12, 2), ca::utils::FatalInternalException);
    EXPECT_THROW(f.makeSourceReference(0, 1), ca::utils::FatalInternalException);
    EXPECT_THROW(f.makeSourceReference(40, 1), ca::utils::FatalInternalException);

    // A list longer than half a chunk gets a block of its own.
    std::vector<Node*> many(100, t.id(u"x", 1));
    // Read after the identifier in the list was made, so that only the copied list can raise the
    // count.
    const std::size_t before = f.allocator().largeObjects().blockCount();
    const Range<Node> big = f.copyRange(many);
    EXPECT_EQ(big.size(), 100u);
    EXPECT_EQ(f.allocator().largeObjects().blockCount(), before + 1);
}

// A value set whose destruction is recorded, standing in for the value sets
// the type/value analysis stores.
std::vector<std::uint32_t>* gReleased = nullptr;
// Reports the position of its owner when destroyed. A set without an owner stays silent, so
// default-made ones add nothing to the record.
struct RecordedSet {
    const Node* owner = nullptr;
    RecordedSet() = default;
    // A copy keeps the owner and would report as well, so a set duplicated after its owner was
    // assigned would show up as an extra entry.
    RecordedSet(const RecordedSet& o) : owner(o.owner) {}
    ~RecordedSet() {
        // Reads the node: its memory must still be there.
        if (owner && gReleased) gReleased->push_back(owner->getPosition());
    }
};

TEST(NodeFactory, DestroyingTheTreeReleasesValueCachesInCreationOrder) {
    std::vector<std::uint32_t> released;
    // The vector is declared outside the inner block because the destructors write to it when the
    // fixture ends there.
    gReleased = &released;
    {
        TreeFixture t(u"a + b");
        auto& f = t.f();
        auto* a = t.id(u"a", 1);
        auto* b = t.id(u"b", 5);
        auto* sum = f.constructNode<BinaryOperationImpl>(BinaryOperator::Plus, a, b, 1u);
        f.constructNode<BreakStatementImpl>(9u);
        sum->setTokenPosition(3);
        // Fill the caches in another order than the nodes were made.
        for (Expression* e : std::vector<Expression*>{sum, b, a}) valueCacheOf(*e)->values<RecordedSet>().owner = e;
        // Reaches the same set as the loop did, this time through the member. Two separate sets
        // would give four entries instead of three.
        sum->valueCache.values<RecordedSet>().owner = sum;
    }
    gReleased = nullptr;
    // a (1), b (5) and the sum (1), in the order they were constructed, although the caches were
    // filled from the sum backwards. The break statement has no entry.
    EXPECT_EQ(released, (std::vector<std::uint32_t>{1, 5, 1}));
}

TEST(AST, AClientCopyKeepsTheTreeAlive) {
    std::shared_ptr<AST> client;
    std::weak_ptr<std::u16string> source;
    {
        TreeFixture t(u"total = 1;");
        // A weak pointer observes the text without keeping it alive, so it can tell when the last
        // owner is gone.
        source = t.text;
        auto* x = t.id(u"total", 1);
        x->setText(t.f().makeSourceReference(1, 5));
        auto* a = t.f().constructNode<AssignmentImpl>(x, t.num(1, 9), 1u);
        auto* c = t.f().constructNode<Comment>(CommentType::Line, std::u16string_view(u"c"), 11u);
        auto* p = t.f().constructNode<ProgramImpl>(t.list<Node>({a}), 1u);
        linkParents(*p);
        numberTree(*p);
        auto comments = t.f().copyRange(std::vector<const Comment*>{c});
        // The factory moves into the AST, and with it the memory that p and the comment range
        // point into.
        auto holder = std::make_shared<AST>(std::move(t.factory), p, 0u, comments);
        client = holder;
    }
    // The fixture, its text and line map handles are gone; the tree still
    // holds the source its nodes point into.
    ASSERT_FALSE(source.expired());
    const auto& root = client->getRoot();
    const auto& assign = static_cast<const Assignment&>(root.getBody().front());
    const auto& lhs = static_cast<const Identifier&>(assign.getLhs());
    EXPECT_EQ(lhs.getText(), u"total");
    // The line is worked out from the line map, so this also needs the map to have outlived the
    // fixture.
    EXPECT_EQ(lhs.getLine(), 1u);
    EXPECT_EQ(client->getComments().size(), 1u);
    EXPECT_EQ(client->getComments().front().getColumn(), 11u);
    client.reset();
    // Dropping the last handle frees the text too, which shows that nothing else still owns it.
    EXPECT_TRUE(source.expired());
}

TEST(SubtreePositions, FirstAndLastPositionPerKind) {
    //                          1         2         3
    //                 123456789012345678901234567890123456
    TreeFixture t(u"if c, y = f(a, 10)'; else break, end");
    auto& f = t.f();
    auto* c = t.id(u"c", 4);
    c->setText(f.makeSourceReference(4, 1));
    auto* y = t.id(u"y", 7);
    y->setText(f.makeSourceReference(7, 1));
    auto* fn = t.id(u"f", 11);
    fn->setText(f.makeSourceReference(11, 1));
    auto* a = t.id(u"a", 13);
    a->setText(f.makeSourceReference(13, 1));
    auto* ten = t.num(10, 16);
    // The text decides where a literal ends: two characters from 16 reach 17.
    ten->setText(f.makeSourceReference(16, 2));
    auto* call = f.constructNode<ParenOperationImpl>(fn, t.list<Expression>({a, ten}), 11u);
    call->setClosingPosition(18);
    auto* tr = f.constructNode<UnaryOperationImpl>(UnaryOperator::Trans, call, 11u);
    // The transpose starts where its operand does, at 11, and ends at its own token behind the
    // call, at 19.
    tr->setTokenPosition(19);
    tr->setText(f.makeSourceReference(19, 1));
    auto* assign = f.constructNode<AssignmentImpl>(y, tr, 7u);
    assign->setClosingPosition(20);
    auto* brk = f.constructNode<BreakStatementImpl>(27u);
    // No closing position is set on the else, so it ends with its last statement, at 31.
    auto* els = f.constructNode<ElseBlockImpl>(t.list<Statement>({brk}), 22u);
    auto* ifs = f.constructNode<IfStatementImpl>(c, t.list<Statement>({assign}), t.none<ElseifBlock>(), els, 1u);
    ifs->setClosingPosition(36);  // the last character of "end"
    // Position 40 lies beyond the 36 characters of the text, so counting this node would push the
    // end of the if past 36.
    auto* ans = f.makeAnsIdentifier(40);  // not a descendant: never counted
    (void)ans;

    struct Case {
        const char* what;
        const Node* node;
        std::uint32_t first, last;
    };
    const Case cases[] = {
        {"name", c, 4, 4},         {"number", ten, 16, 17},    {"call", call, 11, 18},
        {"transpose", tr, 11, 19}, {"assignment", assign, 7, 20}, {"break", brk, 27, 31},
        {"else", els, 22, 31},     {"if", ifs, 1, 36},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(getFirstPositionInSubtree(*k.node), k.first) << k.what;
        EXPECT_EQ(getLastPositionInSubtree(*k.node), k.last) << k.what;
    }
    EXPECT_EQ(getClosingPositionOf(*ifs), 36u);
    // Zero stands for no closing position. The break still ends at 31, which is its start at 27
    // plus the rest of the keyword.
    EXPECT_EQ(getClosingPositionOf(*brk), 0u);
}

}  // namespace
