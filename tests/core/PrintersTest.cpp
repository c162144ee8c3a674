/*
 * Pins down, character for character, the text that the tree printers write to a WideStream.
 * CoreTreeBuilder makes a tree from a source text and a bracketed description; the tests then set
 * by hand the serials, values, types and flags that should show in the output. The tests go from
 * single enumeration names and node references through one-node detail records to whole tree dumps
 * and the listing of functions and calls. Columns and blanks are part of the expected text, so a
 * change of padding fails here as surely as a change of wording.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CoreTreeBuilder.hpp"
#include "core/Printers.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::core;
using ca::utils::FatalInternalException;
using vlint::test::CoreTreeBuilder;

namespace {

template <class T>
std::u16string printed(T v) {
    WideStream out;
    out << v;
    return out.str();
}

// The second line of a detail record starts with this. The 35 blanks match the first line's width
// up to the bar after the kind name: 18 characters through the first bar, then 17 for the kind, so
// the two bars stand under each other.
const std::u16string kIndent = std::u16string(35, u' ') + u"| ";

}  // namespace

TEST(Printers, EnumerationNames) {
    EXPECT_EQ(printed(DT_UNKNOWN), u"unknown");
    // The casts to 22, 37, 12 and 23 in this test make values without a name: they print nothing
    // instead of failing.
    EXPECT_EQ(printed(static_cast<DataType>(22)), u"");
    EXPECT_EQ(printed(DT_EXCEPTION), u"vException");
    EXPECT_EQ(printed(idUse::None), u"            ");
    EXPECT_EQ(printed(idUse::StaticImport), u" StaticImport");
    EXPECT_EQ(printed(idUse::ArgumentSignature), u"ArgumentSignature");
    // Short use names are filled up on the left to 12 columns, here 6 blanks and 6 letters, and
    // None gives 12 blanks. A longer name such as ArgumentSignature runs over the width uncut.
    EXPECT_EQ(printed(idUse::VarAsg), u"      VarAsg");
    EXPECT_EQ(printed(static_cast<idUse::IdUse>(37)), u"");
    EXPECT_EQ(printed(clue::Amb), u"Amb");
    EXPECT_EQ(printed(static_cast<clue::Clue>(12)), u"");
    EXPECT_EQ(printed(IdClassification::Unclassified), u"");
    EXPECT_EQ(printed(IdClassification::StaticImport), u" StaticImport");
    EXPECT_EQ(printed(VA_SetImmutable), u" Set/Immutable");
    EXPECT_EQ(printed(VcosClassification::Event), u" Event");
    EXPECT_EQ(printed(NodeFlag::ErrorInList), u" ErrorInList");
    EXPECT_EQ(printed(CX_TRANSPARENCY), u" CX_TRANSPARENCY");
    EXPECT_EQ(printed(static_cast<Context>(23)), u"");

    WideStream sets;
    ContextSet contexts;
    // Inserted in the opposite order to the one expected in the output: the set prints in an order
    // of its own, not that of insertion. The use flags below are likewise given UP first and
    // printed last.
    contexts.insert(CX_LOOP);
    contexts.insert(CX_FHEAD);
    printContextSet(sets, contexts);
    printNodeFlags(sets, NodeFlags((1u << 0) | (1u << 7)));
    printUseFlags(sets, useFlag::UP | useFlag::USE2 | useFlag::USE1 | useFlag::FULL);
    EXPECT_EQ(sets.str(), u" CX_FHEAD CX_LOOP Pragma EndIndex 1USE 2USE FULL UP");
}

TEST(Printers, NodeTextAndReferences) {
    CoreTreeBuilder t(u"abc + 1");
    TreeNode* plus = t.build("(PLUS + (ID abc) (INT 1))");
    TreeNode* abc = plus->left;
    abc->serial = 7;
    abc->value = 3;
    abc->idUse = idUse::VarUse;
    plus->serial = 9;
    struct Case {
        const TreeNode* node;
        const char16_t* text;
        const char16_t* ref;
    };
    // A reference is the serial in angle brackets, then the node's text. An identifier adds its
    // use, padded to 12 columns, and its value in parentheses; the operator adds only a blank.
    const Case cases[] = {
        {nullNode(), u"<VOID>", u"<NullNode>"},
        {abc, u"abc", u"<7> abc       VarUse (3)"},
        {plus, u"'+'", u"<9> '+' "},
    };
    for (const Case& c : cases) {
        WideStream text, ref;
        printNodeText(text, c.node);
        printNodeRef(ref, c.node);
        EXPECT_EQ(text.str(), c.text);
        EXPECT_EQ(ref.str(), c.ref);
    }
}

TEST(Printers, DetailsOfSpecialNodes) {
    EXPECT_EQ(printed(TreeNodePrinter::Details{nullptr}), u"TreeNodePrinter::Details ZERO POINTER!!!!!\n");
    EXPECT_EQ(printed(TreeNodePrinter::Details{nullNode()}), u"TreeNodePrinter::Details Null Node!\n");
    // Built outside a pool, this node was never given a line map, so its position can't be turned
    // into a line and column and printing must throw.
    TreeNode noMap;
    noMap.kind = TKIND::ID;
    EXPECT_THROW(printed(TreeNodePrinter::Details{&noMap}), FatalInternalException);

    // A plain identifier: its first line, then the indent alone.
    CoreTreeBuilder t(u"x\nf(a)");
    TreeNode* x = t.build("(ID x)");
    EXPECT_EQ(printed(TreeNodePrinter::Details{x}),
              u"   0:   1/ 1    1|          <NAME> |  -  |  -  |  -  |  -  |  -  |  -  | x\n" + kIndent + u"\n");
    // A command call never shows a type; a class definition always its value.
    TreeNode* dcall = t.build("(DCALL (ID f) (ID a))");
    // Set only to show that it is left out: the expected text has no TYPE, though the value and
    // the comma flag do appear.
    dcall->dataType = DT_CHAR;
    dcall->value = 5;
    dcall->setNoComma();
    dcall->left->serial = 12;
    dcall->right->serial = 130;
    EXPECT_EQ(printed(TreeNodePrinter::Details{dcall}),
              u"   0:   2/ 1    3|       <Command> |  12 | 130 |  -  |  -  |  -  |  -  |\n" + kIndent +
                  u"V=5,  NoComma\n");
    TreeNode* cls = t.build("(CLASSDEF)");
    EXPECT_EQ(printed(TreeNodePrinter::Details{cls}),
              u"   0:   1/ 1    1|        CLASSDEF |  -  |  -  |  -  |  -  |  -  |  -  |V=0\n" + kIndent + u"\n");
}

TEST(Printers, TreeDump) {
    CoreTreeBuilder t(u"x = sin(y);\n");
    TreeNode* root = t.buildLinked("[(EQUALS = (ID x) (CALL (ID sin) (ID y)))]");
    // Serials start at 0 and go down the tree from the root: '=' 0, x 1, the call 2, sin 3, y 4.
    // In the link columns 0 is therefore a real node, the parent of x and of the call, while a
    // missing link prints as a dash.
    CoreTreeBuilder::numberNodes(root);
    TreeNode* y = t.byText(u"y");
    y->value = 2;
    y->idUse = idUse::VarUse;
    y->dataType = DT_DOUBLE;
    y->contextSet.insert(CX_FBODY);
    y->contextSet.insert(CX_SUBSCR);
    y->setUseFlags(useFlag::USE1 | useFlag::FULL);
    TreeNode* call = t.byText(u"sin")->parent;
    call->dataType = DT_DOUBLE;
    call->setNoComma();
    call->setMock();
    root->value = 11;
    WideStream out;
    printSubtreeNodes(out, root);
    const std::u16string expected =
        u"   0:   1/ 3    3|             '=' |   1 |   2 |  -  |  -  |  -  |  -  |V=11\n" + kIndent + u"\n" +
        u"   1:   1/ 1    1|          <NAME> |  -  |  -  |  -  |   0 |  -  |  -  | x\n" + kIndent + u"\n" +
        u"   2:   1/ 5    5|          <CALL> |   3 |   4 |  -  |   0 |  -  |  -  |\n" + kIndent +
        u" TYPE double NoComma Mock\n" +
        u"   3:   1/ 5    5|          <NAME> |  -  |  -  |  -  |   2 |  -  |  -  | sin\n" + kIndent +
        u" DOPE sin \n" +
        u"   4:   1/ 9    9|          <NAME> |  -  |  -  |  -  |   2 |  -  |  -  | y\n" + kIndent +
        u"#2 1       VarUse TYPE double  CX_FBODY CX_SUBSCR 1USE FULL\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(Printers, TreeDumpFollowsDefinitionJoins) {
    CoreTreeBuilder t(u"a b c");
    TreeNode* a = t.build("(ID a)");
    TreeNode* b = t.build("(ID b)");
    TreeNode* c = t.build("(ID c)");
    // The last argument is the position, which the dump shows as 1/ 1 and 1; a and b become the
    // left and right links.
    TreeNode* join = t.pool().newNode(TKIND::JOIN, a, b, 1);
    c->definition = join;
    a->serial = 1;
    b->serial = 2;
    c->serial = 3;
    join->serial = 4;
    WideStream out;
    printSubtreeNodes(out, c);
    // c, then the JOIN; the JOIN's own sides are not JOINs and are not shown.
    const std::u16string text = out.str();
    EXPECT_EQ(text.find(u"   3:"), 0u);
    EXPECT_NE(text.find(u"   4:   1/ 1    1|          <JOIN> |   1 |   2 |"), std::u16string::npos);
    // The colon matters: serial 1 does appear in the JOIN's link column, but only a record of a's
    // own would start with it and a colon.
    EXPECT_EQ(text.find(u"   1:"), std::u16string::npos);
}

TEST(Printers, CallListing) {
    const std::u16string source =
        u"function main\n"
        u"  f(1); f(2);\n"
        u"  function inner\n"
        u"    g(3);\n"
        u"  end\n"
        u"  g(4);\n"
        u"  h = @(z) f(z);\n"
        u"end\n";
    CoreTreeBuilder t(source);
    TreeNode* root = t.buildLinked(
        "(FUNCTION function (ETC _ (ETC (ID main)))"
        " [(EXPR (CALL (ID f) (INT 1))) (EXPR (CALL (ID f) (INT 2)))"
        "  (FUNCTION function (ETC _ (ETC (ID inner))) (EXPR (CALL (ID g) (INT 3))))"
        "  (EXPR (CALL (ID g) (INT 4)))"
        "  (EQUALS (ID h) (ANON @ (ID z) (CALL (ID f) (ID z))))])");
    root->value = 87;                          // its end
    root->right->next->next->value = 58;     // the nested function's end
    t.byText(u"main")->value = 1;
    for (std::size_t i = 0; i < 3; ++i) t.byText(u"f", i)->value = 2;
    for (std::size_t i = 0; i < 2; ++i) t.byText(u"g", i)->value = 3;
    t.byText(u"inner")->value = 4;
    // The values set above act as record numbers, all below the table size of 6. The predicate
    // picks which names give U lines, here f (2) and g (3).
    CallListingContext context{root, 6, &t.map(), [](const TreeNode* n) { return n->value == 2 || n->value == 3; }};
    WideStream out;
    printSubtree(out, context);
    EXPECT_EQ(out.str(),
              u"M0 1 10 main\n"
              u"E0 8 1 main\n"
              u"U1 2 3 f\n"
              u"N1 3 12 inner\n"
              u"E1 5 3 inner\n"
              u"U2 4 5 g\n"
              u"U1 6 3 g\n"
              u"A1 7 7 \n"
              u"E1 7 14 \n");

    // A main function whose record is not 1 is a subfunction; a name out of
    // the table's range is listed each time without being remembered.
    t.byText(u"main")->value = 5;
    t.byText(u"f")->value = 40;
    CallListingContext wide{root, 6, &t.map(), [](const TreeNode* n) { return n->value == 40; }};
    WideStream second;
    printSubtree(second, wide);
    EXPECT_EQ(second.str().substr(0, 12), u"S0 1 10 main");
    EXPECT_NE(second.str().find(u"U1 2 3 f\n"), std::u16string::npos);

    // A FUNCTION whose name is not an identifier is an internal error.
    CoreTreeBuilder bad(u"function");
    TreeNode* fn = bad.build("(FUNCTION function (ETC _ (ETC (INT function))))");
    CallListingContext badContext{fn, 1, &bad.map(), [](const TreeNode*) { return true; }};
    WideStream third;
    EXPECT_THROW(printSubtree(third, badContext), FatalInternalException);
}
