// Name linking through real parsed source: the use of every identifier, the
// records they join, calls and indexing, and the dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clients/AnalysisImpl.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "driver/EngineTestSupport.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/Clues.hpp"
#include "platform/base/Text.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
namespace u = ca::core::idUse;
using ca::text::fromUtf8;

// Lints one source text on construction and then looks up the names of the result. A name is
// picked by its text and its rank in the source; its node then gives the use, and the record
// number the node holds leads to the clue. Everything comes from the engine of this one object, so
// a test that compares texts makes one Linked for each.
struct Linked : vlint_test::EngineFixture {
    // The words are passed on to the run as its options, such as -tab for a dump; without them the
    // text is just linted.
    explicit Linked(std::string const& text, std::vector<std::u16string> words = {}) { lint(fromUtf8(text), words); }

    ca::core::SymbolTable const& table() { return engine.getSymbolTable(); }

    // The n-th (from 0, in source order) name node whose name is the text.
    TreeNode* name(std::string const& text, int n = 0) {
        // Scans the whole node table on each call. The table is not taken to be in source order,
        // which is why the matches are sorted below.
        std::vector<TreeNode*> found;
        std::u16string const want = fromUtf8(text);
        for (TreeNode* x : engine.getNodeTable()) {
            // The table can hold empty slots, and a JOIN is passed over before its name is asked
            // for.
            if (x == nullptr || x->is(TKIND::JOIN)) continue;
            // Quoted texts and command words count as names too, so they take part in the
            // numbering: in load('d.mat', 'x') followed by y = x, the quoted x is number 0 and the
            // plain one number 1.
            bool const named = x->is(TKIND::ID) || x->is(TKIND::CHARVECTOR) || x->is(TKIND::STRING);
            if (named && ca::core::nodeName(x).view() == want) found.push_back(x);
        }
        // A stable sort keeps nodes of equal position in table order, so that n picks the same
        // node on every call.
        std::stable_sort(found.begin(), found.end(),
                         [](TreeNode const* a, TreeNode const* b) { return a->getPos() < b->getPos(); });
        // n counts from 0 and must not be negative. A rank past the end is recorded as a failure
        // without ending the test, and the null node is returned so that use() and clueOf() still
        // have a node to call through.
        if (n >= static_cast<int>(found.size())) {
            ADD_FAILURE() << "no name " << text << " #" << n;
            return ca::core::nullNode();
        }
        return found[static_cast<std::size_t>(n)];
    }
    u::IdUse use(std::string const& text, int n = 0) { return name(text, n)->getIdUse(); }
    // Goes through the record number in the node. An unlinked name holds 0, so the clue asked for
    // is then that of record 0.
    ca::core::clue::Clue clueOf(std::string const& text, int n = 0) {
        return table().getClue(name(text, n)->getValue());
    }
    // Joins the pieces without a separator; line breaks in the expected dumps are those the output
    // itself carries.
    std::u16string output() {
        std::u16string all;
        for (auto const& l : io.getOutput()) all += l;
        return all;
    }
};

// Numbering in this text: x occurs in x(:), x(:,1) and x(1), s in s.a and s(2).a, c in c{1} and
// c{2}.a.
TEST(Linking, AssignmentTargetsAndIndexing) {
    Linked l("x(:) = 0;\ny = x(:,1);\nc{1} = 2;\ns.a = 1;\ns(2).a = 1;\nc{2}.a = 1;\n[a, ~] = f();\nz = x(1);\n");
    EXPECT_EQ(l.use("x", 0), u::VarAsgIxCol);
    EXPECT_TRUE(l.name("x", 0)->getParent()->is(TKIND::SUBSCR));
    EXPECT_EQ(l.use("x", 1), u::VarIxCol);
    EXPECT_EQ(l.use("c", 0), u::VarAsgCell);
    EXPECT_EQ(l.use("s", 0), u::VarAsgDot);
    // An index followed by a dot gives one and the same use, whether the index is in parentheses,
    // as here, or in braces, as in c{2}.a below.
    EXPECT_EQ(l.use("s", 1), u::VarAsgIdxDot);
    EXPECT_EQ(l.use("c", 1), u::VarAsgIdxDot);
    // This is the a of [a, ~], although s.a stands earlier in the text: name() does not find the
    // field names.
    EXPECT_EQ(l.use("a"), u::VarAsg);
    // Nothing in the text defines f, so f() gets the same use as x(1), where x is an indexed
    // variable.
    EXPECT_EQ(l.use("f"), u::VarUseIx);
    EXPECT_EQ(l.use("x", 2), u::VarUseIx);
    EXPECT_TRUE(l.name("x", 2)->getParent()->is(TKIND::SUBSCR));  // x is a variable
    // The ~ output is a node of its own kind and must join no record, which the number 0 says.
    for (TreeNode* n : l.engine.getNodeTable())
        if (n && n->is(TKIND::IGNORED)) {
            EXPECT_EQ(n->getValue(), 0u);
        }
    // Targets and reads of x meet in one record, even across different forms of indexing.
    EXPECT_EQ(l.name("x", 0)->getValue(), l.name("x", 2)->getValue());
    EXPECT_EQ(l.clueOf("x"), ca::core::clue::Va);
}

TEST(Linking, CallsOfFunctionsAndHandles) {
    Linked l("function f\n  h = @g;\n  v = 1;\n  k = @v;\n  f(1);\n  w = f(1);\nend\nfunction g\nend\n");
    // The handle @g stands before the definition of g, so in source order it is number 0 and the
    // definition number 1.
    TreeNode* handle = l.name("g", 0);
    EXPECT_EQ(handle->getIdUse(), u::FunUseAt);
    // A reference forward in the text ends in the record of the function defined further down.
    EXPECT_EQ(handle->getValue(), l.name("g", 1)->getValue());
    EXPECT_EQ(l.clueOf("g", 1), ca::core::clue::Fd);
    EXPECT_EQ(l.use("v", 1), u::FunUseAt);
    EXPECT_EQ(l.name("v", 1)->getValue(), 0u);  // a handle of a variable stays unlinked
    // Number 2 is the f in w = f(1). As f is a function here, the parentheses make a CALL, where
    // those after a variable make a SUBSCR.
    EXPECT_TRUE(l.name("f", 2)->getParent()->is(TKIND::CALL));
    EXPECT_EQ(l.use("f", 0), u::FunDef);
    // The first function of the text is a FunDef, a later one beside it a SubfunDef.
    EXPECT_EQ(l.use("g", 1), u::SubfunDef);
}

TEST(Linking, NestedFunctionsShareAssignedVariables) {
    Linked l("function f\n  x = 1;\n  function g\n    y = x;\n    h = @f;\n  end\nend\n");
    TreeNode* outer = l.name("x", 0);
    TreeNode* inner = l.name("x", 1);
    EXPECT_EQ(inner->getValue(), outer->getValue());
    // The outer mark sits on the occurrence, not on the record: both x share a record, yet only
    // the one inside g carries it.
    EXPECT_TRUE(inner->isOuterVariable());
    EXPECT_FALSE(outer->isOuterVariable());
    auto const& rec = l.table().getRecord(outer->getValue());
    // The record itself remembers that a nested function touched the variable.
    EXPECT_TRUE(rec.idClassification.test(ca::core::IdClassification::CHUsed));
    // A chain starts at the earliest occurrence, here the assignment in f.
    EXPECT_EQ(rec.head, outer);
    EXPECT_EQ(l.name("f", 1)->getValue(), l.name("f", 0)->getValue());  // handle of the file's function
    std::uint32_t const g = l.name("g")->getValue();
    EXPECT_TRUE(l.table().getRecord(g).idClassification.test(ca::core::IdClassification::IsChild));
    // Record 1 belongs to f, the first name of the text; record 0 is the void one, as the dumps
    // below show.
    EXPECT_TRUE(l.table().getRecord(1).idClassification.test(ca::core::IdClassification::HasChild));
}

TEST(Linking, ClassMembersValidatorsAndSuperclassCalls) {
    Linked l(
        "classdef C < Base\n"
        "  properties\n"
        "    p (1,1) double {mustBePositive, mustBeLessThan(p, lim)}\n"
        "    lim = 3\n"
        "  end\n"
        "  methods\n"
        "    function obj = C(a)\n"
        "      obj@Base(a);\n"
        "    end\n"
        "    function m(obj)\n"
        "      m@Base(obj);\n"
        "    end\n"
        "  end\n"
        "end\n");
    // The number of the class record is kept because members are recognised by it: their P must be
    // equal to it.
    std::uint32_t const cls = l.name("C", 0)->getValue();
    EXPECT_EQ(l.use("C", 0), u::ClassDef);
    EXPECT_EQ(l.use("Base", 0), u::ClassRef);
    EXPECT_EQ(l.use("p", 0), u::PropDef);
    EXPECT_EQ(l.use("double"), u::ClassRef);
    // The class double is recorded with P 0, not as a member of C, though it is named inside the
    // class body. The validator function and Base are held to the same below.
    EXPECT_EQ(l.table().getRecord(l.name("double")->getValue()).P, 0u);
    EXPECT_EQ(l.use("mustBePositive"), u::ValidatorDec);
    EXPECT_EQ(l.table().getRecord(l.name("mustBePositive")->getValue()).P, 0u);
    // The second p is an argument of mustBeLessThan, so it reads the property instead of declaring
    // it.
    EXPECT_EQ(l.use("p", 1), u::VarUse);
    // The first lim in the text is the validator argument, one line before the property is
    // declared. It must still link to the property of the class.
    EXPECT_EQ(l.table().getRecord(l.name("lim", 0)->getValue()).P, cls);
    EXPECT_EQ(l.use("m", 0), u::MethDef);
    // In m@Base(obj) the name before the @ counts as a read, and the one after it as a reference
    // to a class.
    EXPECT_EQ(l.use("m", 1), u::VarUse);
    EXPECT_EQ(l.use("Base", 2), u::ClassRef);
    EXPECT_EQ(l.table().getRecord(l.name("Base", 2)->getValue()).P, 0u);
    // The second C is the method named like its class. It must be marked as constructor and stay
    // marked as method.
    std::uint32_t const ctor = l.name("C", 1)->getValue();
    EXPECT_TRUE(l.table().hasVcosClassification(ctor, ca::core::VcosClassification::Ctor));
    EXPECT_TRUE(l.table().hasVcosClassification(ctor, ca::core::VcosClassification::Method));
}

TEST(Linking, CommandArguments) {
    Linked l(
        "function f\n"
        "  load('d.mat', 'x')\n"
        "  y = x;\n"
        "  save f.mat a b\n"
        "  syms g(t)\n"
        "  import pkg.sub.fun\n"
        "  import pkg.*\n"
        "  z = 1;\n"
        "  clear z\n"
        "  clear q\n"
        "end\n");
    // The quoted 'x' of load introduces the variable. No assignment to x exists, so the plain x on
    // the next line can link only to this.
    EXPECT_EQ(l.use("x", 0), u::VarDefInFcn);
    EXPECT_EQ(l.name("x", 1)->getValue(), l.name("x", 0)->getValue());
    EXPECT_EQ(l.clueOf("x"), ca::core::clue::Va);
    EXPECT_EQ(l.use("a"), u::VarSave);
    EXPECT_EQ(l.use("b"), u::VarSave);
    // The first word after save is the file; it names no variable and stays unlinked, unlike a and
    // b behind it.
    EXPECT_EQ(l.name("f.mat")->getValue(), 0u);
    EXPECT_EQ(l.use("save"), u::FunUseDual);
    EXPECT_EQ(l.use("g"), u::VarDefInFcn);  // the override text of g(t)
    // An import is found under the last part of its path: pkg.sub.fun answers to fun.
    EXPECT_EQ(l.use("fun"), u::StaticImport);
    // Clearing counts as an occurrence of z and joins its record. For q, which the function never
    // sets, no record is made and the number stays 0.
    EXPECT_EQ(l.use("z", 1), u::VarClear);
    EXPECT_EQ(l.name("z", 1)->getValue(), l.name("z", 0)->getValue());
    EXPECT_EQ(l.name("q")->getValue(), 0u);
    // An import with a star names no single function, so its text must not be linked. It is found
    // by its full text.
    for (TreeNode* n : l.engine.getNodeTable())
        if (n && n->is(TKIND::CHARVECTOR) && n->getText().view() == u"pkg.*") {
            EXPECT_EQ(n->getValue(), 0u);
        }
}

TEST(Linking, ClearOfAnOuterVariableAndALocalFunctionNamedClear) {
    // The clear stands in the nested g while x belongs to f, so it must reach the record of f and
    // mark it as used by a child.
    Linked outer("function f\n  x = 1;\n  function g\n    clear x\n  end\nend\n");
    EXPECT_EQ(outer.use("x", 1), u::VarClear);
    EXPECT_EQ(outer.name("x", 1)->getValue(), outer.name("x", 0)->getValue());
    EXPECT_TRUE(outer.table()
                    .getRecord(outer.name("x", 0)->getValue())
                    .idClassification.test(ca::core::IdClassification::CHUsed));
    // A local function named clear takes the place of the command, so its argument x is a plain
    // word without a use.
    Linked local("function f\n  x = 1;\n  clear x\nend\nfunction clear(v)\nend\n");
    EXPECT_EQ(local.use("x", 1), u::None);
    // With the word global, only a variable declared global is cleared: x is, while y is a local
    // one and its word stays without a use.
    Linked global("function f\n  global x\n  clear global x\n  y = 1;\n  clear global y\nend\n");
    EXPECT_EQ(global.use("x", 1), u::VarClear);
    EXPECT_EQ(global.use("y", 1), u::None);
}

TEST(Linking, DeclarationsReachTheSyntaxTree) {
    auto analyzer = ca::createSingleFileAnalyzer();
    std::u16string const code = u"classdef Color\n  enumeration\n    Red (1, 0, 0) % r\n    Green\n  end\nend\n";
    auto analysis = analyzer->analyzeCode(code);
    ASSERT_TRUE(analysis);
    // The text is printed back from the tree, so arguments of an enumerator or a trailing comment
    // lost on the way would show here.
    std::u16string const printed = analysis->printSourceCode(analysis->getTreeRoot());
    EXPECT_NE(printed.find(u"Red (1, 0, 0) % r"), std::u16string::npos) << ca::text::toUtf8(printed);
    EXPECT_NE(printed.find(u"Green"), std::u16string::npos) << ca::text::toUtf8(printed);
    int enumerators = 0;
    // Walks the tree with an explicit stack. The order of visits does not matter, as the nodes are
    // only counted.
    std::vector<ca::astapi::Node const*> stack{&analysis->getTreeRoot()};
    while (!stack.empty()) {
        ca::astapi::Node const* n = stack.back();
        stack.pop_back();
        if (n->getKind() == ca::astapi::NodeKind::Enumerator) ++enumerators;
        for (auto const* c : ca::astapi::getChildren(*n)) stack.push_back(c);
    }
    // Red, with arguments, and Green, without, both have to become enumerators.
    EXPECT_EQ(enumerators, 2);

    // In the form p@double the property name stands in front of an @; it must still come out as a
    // declaration and not as an expression.
    auto props = analyzer->analyzeCode(u"classdef P\n  properties\n    p@double = 1;\n  end\nend\n");
    ASSERT_TRUE(props);
    std::vector<ca::astapi::Node const*> walk{&props->getTreeRoot()};
    while (!walk.empty()) {
        ca::astapi::Node const* n = walk.back();
        walk.pop_back();
        if (auto const* id = ca::astapi::nodeCast<ca::astapi::Identifier>(n); id && id->getNameView() == u"p") {
            EXPECT_FALSE(id->isExpressionUse());
        }
        for (auto const* c : ca::astapi::getChildren(*n)) walk.push_back(c);
    }
}

TEST(Linking, Dumps) {
    Linked tab("x = 1;\n", {u"-tab"});
    std::u16string const t = tab.output();
    // The first line of the dump is record 0, the void record, which belongs to no name of the
    // source.
    EXPECT_EQ(t.substr(0, t.find(u'\n')), u"  0               <VOID> < -1>  NX  -1, P  -1, CH   1  Err ");
    // The serial is read from the node instead of being written out, so the test does not depend
    // on how serials are given out.
    std::u16string const serial = ca::text::toDecimal(tab.name("x")->getSerial());
    EXPECT_NE(t.find(u"  1                    x <"), std::u16string::npos);
    // The line of x is checked in two pieces, which leaves the value between the angle brackets
    // open.
    EXPECT_NE(t.find(u">  NX  -1, P   0, CH  -1  Va  IsSet " + serial + u"\n"), std::u16string::npos)
        << ca::text::toUtf8(t);

    Linked edit("function f\nend\n", {u"-edit"});
    EXPECT_EQ(edit.output(), u"  0               <VOID>  -1 E \n  1                    f   0 F  1/10\n");

    // x occurs 1 + 149 * 2 = 299 times in this text, far more than the listing shows.
    std::string many = "function f\nx = 1;\n";
    for (int i = 0; i < 149; ++i) many += "x = x + 1;\n";
    many += "end\n";
    Linked ty(many, {u"-ty"});
    std::u16string const listing = ty.output();
    std::size_t const typeLine = listing.find(u"x:\n");
    ASSERT_NE(typeLine, std::u16string::npos) << ca::text::toUtf8(listing);
    // Skips the three characters of the heading x: and its line break, so that counting starts at
    // the first row.
    std::u16string const lines = listing.substr(typeLine + 3);
    std::size_t numbers = 0;
    std::istringstream in(ca::text::toUtf8(lines));
    for (std::string line; std::getline(in, line);) {
        // Drops a row label up to its colon. In a row without a colon find gives npos, npos + 1
        // wraps to 0, and the whole row is kept.
        std::istringstream words(line.substr(line.find(':') + 1));
        for (std::string w; words >> w;) ++numbers;
    }
    // The listing stops at 100 entries although there are 299 occurrences.
    EXPECT_EQ(numbers, 100u);
}

TEST(Linking, ChainsOfTheCorpusAreSortedAndComplete) {
    for (auto const& entry : std::filesystem::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus")) {
        if (entry.path().extension() != ".m") continue;
        // Binary mode keeps the line ends as they are in the file, so the text that is linted is
        // the text on disk.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        Linked l(s.str());
        auto const& table = l.table();
        // First direction: what hangs on a chain carries the number of that chain's record and
        // comes in source order. Record 0 is left out.
        for (std::uint32_t i = 1; i < table.getRecordCount(); ++i) {
            std::uint32_t last = 0;
            // A chain ends in the null node, so the end is tested with isNull.
            for (TreeNode const* n = table.getRecord(i).head; !ca::core::isNull(n); n = n->getNextOccurrence()) {
                EXPECT_GE(n->getPos(), last) << entry.path();
                EXPECT_EQ(n->getValue(), i) << entry.path();
                last = n->getPos();
            }
        }
        // Second direction: a name that holds a record number must be found on that record's
        // chain. The loop above cannot notice a node that was left off.
        for (TreeNode const* n : l.engine.getNodeTable()) {
            if (n == nullptr || n->is(TKIND::JOIN) || n->getValue() == 0 || !ca::core::isNameOrText(n)) continue;
            if (!n->is(TKIND::ID) && n->getIdUse() == u::None) continue;  // text that names nothing
            bool onChain = false;
            for (TreeNode const* c = table.getRecord(n->getValue()).head; !ca::core::isNull(c) && !onChain;
                 c = c->getNextOccurrence())
                onChain = c == n;
            EXPECT_TRUE(onChain) << entry.path() << " " << ca::text::toUtf8(n->getText().view());
        }
    }
}

}  // namespace

namespace {

// A function of n distinct names, each used twice.
std::string functionOfManyNames(std::string const& name, int n) {
    std::string text = "function " + name + "\n";
    // The names v0 to v(n-1) are set in one block and read in a second one, so the scope already
    // holds n names when the first read is looked up.
    for (int i = 0; i < n; ++i) text += "  v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    for (int i = 0; i < n; ++i) text += "  disp(v" + std::to_string(i) + ");\n";
    return text + "end\n";
}

}  // namespace

// Every lookup, in whatever scope and however many names the scope holds,
// gives what a search of all records gives: the newest live record of the
// name in the scope. And a scope holds one live record of a name unless a
// redefinition made a newer one.
TEST(Linking, LookupsAgreeWithASearchOfEveryRecord) {
    // The label goes into the failure messages, to tell which text broke the rule.
    struct Row {
        char const* what;
        std::string text;
    };
    Row const rows[] = {
        {"names beyond the small table", functionOfManyNames("f", 70) + functionOfManyNames("g", 1200)},
        {"a redefined local function", "function f\n  g(1);\nend\nfunction g(x)\n  y = x;\nend\nfunction g(z)\n  w = z;\nend\n"},
        {"a nested function defined anew more often than the new scope keeps records", [] {
             // The 300 definitions of g all fall into the scope of f. The line after them then
             // looks up both g, the redefined name, and x, which was set before them.
             std::string t = "function f\n  x = 1;\n";
             for (int i = 0; i < 300; ++i) t += "  function g\n  end\n";
             return t + "  y = g() + x;\nend\n";
         }()},
        {"nested functions sharing and shadowing",
         "function f\n  x = 1; s = 2;\n  function g\n    y = x; s = 3;\n    function h\n      x = y + s;\n    end\n  end\n"
         "  z = s + x;\nend\n"},
        {"a script with functions after its code",
         "a = 1; b = a + 1;\nfor k = 1:3\n  c(k) = helper(k) + b;\nend\nfunction r = helper(k)\n  r = k * 2; a = r;\nend\n"},
        {"a class with properties and methods",
         "classdef C < handle\n  properties\n    p = 1;\n  end\n  methods\n    function obj = C(v)\n      obj.p = v;\n    end\n"
         "    function r = get(obj)\n      r = obj.p + helper(obj.p);\n    end\n  end\nend\nfunction y = helper(x)\n  y = x;\nend\n"},
    };
    for (Row const& row : rows) {
        Linked l(row.text);
        auto const& table = l.table();
        auto const records = table.getRecords();
        ASSERT_GT(records.size(), 1u) << row.what;
        for (std::uint32_t i = 1; i < records.size(); ++i) {
            ca::core::SymbolRecord const& r = records[i];
            // A record without occurrences is dead; a lookup must not return it, so it is skipped
            // here and in the inner loop.
            if (ca::core::isNull(r.head)) continue;
            // Records are numbered as they are made, so the highest matching index is the newest.
            // If records 3 and 7 were both live records of g in one scope, the lookup would have
            // to give 7 for either.
            std::uint32_t newest = i;
            for (std::uint32_t j = i + 1; j < records.size(); ++j) {
                // The scope has to match as well as the name: an x in f and an x in g are two
                // variables and not a redefinition.
                if (ca::core::isNull(records[j].head) || records[j].P != r.P || records[j].name.view() != r.name.view())
                    continue;
                newest = j;
                EXPECT_TRUE(records[j].idClassification.test(ca::core::IdClassification::Redef))
                    << row.what << ": a second record of " << ca::text::toUtf8(r.name.view());
            }
            EXPECT_EQ(table.findInScope(r.name, r.P), newest) << row.what << ": " << ca::text::toUtf8(r.name.view());
        }
    }
}

// Expressions whose walk holds more pending work than the walk keeps room
// for at first: a call of many operands and a cell nested deep. Every name
// is linked, and each chain is in the order of the source.
TEST(Linking, WideAndDeepExpressionsLinkEveryName) {
    // kDeep must not exceed kWide, since the nested cell reads a0 to a149 and each of them has to
    // be assigned first.
    constexpr int kWide = 300;
    constexpr int kDeep = 150;
    std::string text = "function f\n";
    for (int i = 0; i < kWide; ++i) text += "  a" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    text += "  b = 1;\n  r = g(";
    // Builds g(a0 + b, a1 + b, ...), with 300 operands; the first one gets no comma.
    for (int i = 0; i < kWide; ++i) text += (i ? ", " : "") + std::string("a") + std::to_string(i) + " + b";
    text += ");\n  c = ";
    // Builds {b, a0, {b, a1, ... b}}, 150 levels deep, with one last b in the middle.
    for (int i = 0; i < kDeep; ++i) text += "{b, a" + std::to_string(i) + ", ";
    text += "b";
    for (int i = 0; i < kDeep; ++i) text += "}";
    text += ";\nend\n";
    Linked l(text);
    for (int i = 0; i < kWide; ++i) {
        std::string const a = "a" + std::to_string(i);
        TreeNode* definition = l.name(a, 0);
        // a0 to a149 are read in the call and in the cell, a150 to a299 in the call alone.
        int const uses = i < kDeep ? 2 : 1;
        for (int k = 1; k <= uses; ++k) {
            ASSERT_EQ(l.name(a, k)->getValue(), definition->getValue()) << a << " #" << k;
            EXPECT_EQ(l.use(a, k), u::VarUse) << a << " #" << k;
        }
    }
    // b: the assignment, one use per operand of g and one per cell level
    // and the innermost.
    std::uint32_t const b = l.name("b")->getValue();
    int occurrences = 0;
    std::uint32_t last = 0;
    for (TreeNode const* n = l.table().getRecord(b).head; !ca::core::isNull(n); n = n->getNextOccurrence()) {
        EXPECT_GE(n->getPos(), last);
        EXPECT_EQ(n->getValue(), b);
        last = n->getPos();
        ++occurrences;
    }
    // 1 + 300 + 150 + 1 = 452 nodes on one chain; a lost or doubled entry changes the count.
    EXPECT_EQ(occurrences, 1 + kWide + kDeep + 1);
}
