// The repeated-subtree finder over parsed statement sequences.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "ParsedTree.hpp"
#include "ast/UniqueSubtrees.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using Nodes = UniqueSubtrees::Nodes;

namespace {

// The top-level statements of a parsed text, as one sequence.
Nodes statements(const ParsedTree& t) {
    // These are the nodes of t itself, not copies, so t has to outlive the returned sequence.
    Nodes out;
    for (const auto* n : t.root().getBody()) out.push_back(n);
    return out;
}

TEST(UniqueSubtrees, SecondAndLaterInsertionsAnswerTheFirstSequence) {
    ParsedTree t("x = 1;\nx = 1;\nx   =   1;\n");
    UniqueSubtrees u;
    const Nodes first{&t.member(0)};
    // An empty answer means the sequence was new and is now stored.
    EXPECT_TRUE(u.insert(first).empty());
    EXPECT_EQ(u.insert({&t.member(1)}), first);
    // The answer is the sequence stored first, not the equal one offered just before; Nodes
    // compares pointers, so the second statement's node would fail here.
    EXPECT_EQ(u.insert({&t.member(2)}), first);
}

TEST(UniqueSubtrees, LayoutDoesNotMatterButCodeDoes) {
    // Spacing, continuation lines, comments and a comma in place of a line break count as layout.
    // The closing semicolon, literals, names, operators, parentheses and the number of arguments
    // count as code.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"a = b + c;\nd(1)\n", "a = b+ ...\n   c; % note\nd( 1 )\n", true},
        {"y\nz\n", "y, z\n", true},
        {"% lead\ns = 'q';\n", "s = 'q'; %#ok<NASGU>\n", true},
        {"x = 1\n", "x = 1;\n", false},
        {"x = 1;\n", "x = 2;\n", false},
        {"x = a;\n", "x = b;\n", false},
        {"x = a + b;\n", "x = a - b;\n", false},
        {"x = (a);\n", "x = a;\n", false},
        {"f(1, 2)\n", "f(1)\n", false},
    };
    for (const auto& c : cases) {
        // The two texts are parsed into separate trees, so a match has to come from the code and
        // cannot come from shared nodes.
        ParsedTree a(c.a);
        ParsedTree b(c.b);
        // A fresh finder for each pair keeps statements of earlier cases from answering.
        UniqueSubtrees u;
        EXPECT_TRUE(u.insert(statements(a)).empty());
        EXPECT_EQ(!u.insert(statements(b)).empty(), c.same) << c.a << " | " << c.b;
    }
}

TEST(UniqueSubtrees, NestingDepthDoesNotMatter) {
    ParsedTree t("for k = 1:3\n  s = s + k;\nend\nfunction f\n  if a\n    for k = 1:3\n      s = s + k;\n    end\n  end\nend\n");
    const auto& top = t.member(0);
    const auto& fn = static_cast<const ca::astapi::Function&>(t.member(1));
    // Goes from the function to its first statement, the if, and from there to the first statement
    // of its branch, the inner for loop. The casts are unchecked and hold only for the text parsed
    // above.
    const auto& inner = static_cast<const ca::astapi::IfStatement&>(fn.getBody()[0]).getIf()[0];
    UniqueSubtrees u;
    EXPECT_TRUE(u.insert({&top}).empty());
    EXPECT_EQ(u.insert({&inner}), Nodes{&top});
}

TEST(UniqueSubtrees, SequencesAreComparedWhole) {
    ParsedTree t("a = 1;\nb = 2;\na = 1;\nb = 2;\n");
    UniqueSubtrees u;
    EXPECT_TRUE(u.insert({&t.member(0)}).empty());
    // The first statement is already stored alone, yet the pair is new: a stored prefix is no
    // match.
    EXPECT_TRUE(u.insert({&t.member(0), &t.member(1)}).empty());
    EXPECT_EQ(u.insert({&t.member(2), &t.member(3)}), (Nodes{&t.member(0), &t.member(1)}));
    // The empty sequence is stored like any other and answers the empty sequence.
    EXPECT_TRUE(u.insert({}).empty());
    // Because of this, an empty answer tells that a sequence is new only when the sequence itself
    // was not empty.
    EXPECT_TRUE(u.insert({}).empty());
}

TEST(UniqueSubtrees, CopiesAndMoves) {
    ParsedTree t("a = 1;\na = 1;\nb = 2;\nb = 2;\n");
    // a0 and a1 have equal code, as do b0 and b1. Offering the second of a pair shows whether a
    // finder already holds the first, and which node it answers with.
    const Nodes a0{&t.member(0)}, a1{&t.member(1)}, b0{&t.member(2)}, b1{&t.member(3)};
    UniqueSubtrees original;
    original.insert(a0);

    UniqueSubtrees copy(original);
    // The copy answers with the node given to the original, so copying a finder keeps pointers to
    // the same tree.
    EXPECT_EQ(copy.insert(a1), a0);
    EXPECT_TRUE(copy.insert(b0).empty());
    // Insertions into the copy do not show in the original.
    EXPECT_TRUE(original.insert(b1).empty());

    UniqueSubtrees assigned;
    assigned = copy;
    // The answer is b0, which came from copy, although original has stored b1 for the same code.
    EXPECT_EQ(assigned.insert(b1), b0);
    UniqueSubtrees& sameAssigned = assigned;  // through a reference, so compilers let it pass
    assigned = sameAssigned;                   // self-assignment changes nothing
    EXPECT_EQ(assigned.insert(a1), a0);

    UniqueSubtrees moved(std::move(copy));
    EXPECT_EQ(moved.insert(a1), a0);
    // The moved-from finder is empty and usable.
    EXPECT_TRUE(copy.insert(a1).empty());  // NOLINT: use after move is defined here

    UniqueSubtrees target;
    // Gives target contents of its own, so that the move assignment below has something to
    // replace.
    target.insert(b0);
    target = std::move(moved);
    EXPECT_EQ(target.insert(a1), a0);
    EXPECT_EQ(target.insert(b1), b0);
    EXPECT_TRUE(moved.insert(b1).empty());  // NOLINT
    UniqueSubtrees& sameTarget = target;
    target = std::move(sameTarget);  // self-move changes nothing
    EXPECT_EQ(target.insert(a1), a0);
}

// The cast forces a kind value by hand, which makes insert throw when it meets this node.
struct BogusStatement : ca::astapi::Statement {
    BogusStatement() : Statement(static_cast<ca::astapi::NodeKind>(70), 1) {}
};

TEST(UniqueSubtrees, PrinterFailureLeavesTheFinderUnchanged) {
    ParsedTree t("a = 1;\na = 1;\n");
    BogusStatement bogus;
    UniqueSubtrees u;
    // The bogus node stands second, behind a statement that is valid by itself, so a partly
    // handled sequence could leave traces.
    EXPECT_THROW(u.insert({&t.member(0), &bogus}), std::logic_error);
    // The empty answer shows that nothing of the failed insertion was stored; the next line shows
    // that the finder still recognises repeats.
    EXPECT_TRUE(u.insert({&t.member(0)}).empty());
    EXPECT_EQ(u.insert({&t.member(1)}), Nodes{&t.member(0)});
}

}  // namespace
