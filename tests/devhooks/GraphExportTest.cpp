// The JSON graph export of real files: exact documents, records, edges and
// their order, failures, and the invariants every corpus file keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "SourceFiles.hpp"
#include "ast/TreeFixture.hpp"
#include "devhooks/Bridges.hpp"
#include "devhooks/GraphExport.hpp"

using namespace ca::devhooks;
using Json = nlohmann::ordered_json;  // keeps the members in the text's order

namespace {

using Edge = std::tuple<int, int, std::string>;

// Keeps the order of the array, so comparing the result with a vector also checks the order in
// which edges were written. at throws when a member is absent.
std::vector<Edge> edges(const Json& doc, const char* array) {
    std::vector<Edge> out;
    for (const Json& e : doc.at(array)) out.emplace_back(e.at("Source"), e.at("Target"), e.at("Type"));
    return out;
}

// Searches by Index because a record's place in NodeArray need not follow its number; below an
// arguments block they come as 9, 10, 11, 7, 8. The reference points into doc, which has to
// outlive its use.
const Json& record(const Json& doc, int index) {
    for (const Json& r : doc.at("NodeArray"))
        if (r.at("Index") == index) return r;
    throw std::out_of_range("no record " + std::to_string(index));
}

bool hasEdge(const std::vector<Edge>& all, const Edge& e) { return std::find(all.begin(), all.end(), e) != all.end(); }

class GraphExport : public devhooks_test::SourceFiles {
protected:
    // The file's document, parsed back; its count must match its records.
    Json exportOf(const std::u16string& source) {
        const std::u16string name = write(source);
        const std::string text = dataCollector().collectAsJson(name);
        // ASSERT cannot be used in a function that returns a value. The failure is recorded here,
        // and the empty arrays returned next let the caller look up its arrays, where parsing an
        // empty text would throw.
        EXPECT_FALSE(text.empty()) << ca::text::toUtf8(source);
        if (text.empty()) return Json::object({{"EdgeArray", Json::array()}, {"NextEdgeArray", Json::array()},
                                               {"NodeArray", Json::array()}, {"SymbolTableArray", Json::array()}});
        Json doc = Json::parse(text);
        EXPECT_EQ(dataCollector().countNodes(name), doc.at("NodeArray").size()) << ca::text::toUtf8(source);
        return doc;
    }
};

TEST_F(GraphExport, OneAssignmentExactly) {
    // The whole text is compared, so member order and the absence of spaces count as well. In x =
    // 1; the 1 stands at 5, the semicolon at 6 and the newline at 7: the assignment closes at 6
    // and the program at 7, while the name and the number have 0. Each context name has a space in
    // front.
    EXPECT_EQ(dataCollector().collectAsJson(write(u"x = 1;\n")),
              R"({"EdgeArray":[{"Source":1,"Target":2,"Type":"Body"},{"Source":2,"Target":3,"Type":"Lhs"},)"
              R"({"Source":2,"Target":4,"Type":"Rhs"}],"NextEdgeArray":[],"NodeArray":[)"
              R"({"ClosingPosition":7,"Column":1,"Context":"","Index":1,"Line":1,"NodeKind":"Program","Position":1,"SourceText":"Program"},)"
              R"({"ClosingPosition":6,"Column":1,"Context":" CX_EFF CX_SCRIPT","Index":2,"Line":1,"NodeKind":"Assignment","Position":1,"SourceText":"Assignment"},)"
              R"({"ClosingPosition":0,"Column":1,"Context":" CX_SCRIPT","Index":3,"Line":1,"NodeKind":"Identifier","Position":1,"SourceText":"x"},)"
              R"({"ClosingPosition":0,"Column":5,"Context":" CX_SCRIPT","Index":4,"Line":1,"NodeKind":"NumberLiteral","Position":5,"SourceText":"1"}],)"
              R"("SymbolTableArray":[]})");
}

TEST_F(GraphExport, TreesThatAreOnlyTheRoot) {
    for (const std::u16string source : {u"", u"% only a comment\n"}) {
        const Json doc = exportOf(source);
        ASSERT_EQ(doc.at("NodeArray").size(), 1u);
        const Json& root = doc.at("NodeArray")[0];
        EXPECT_EQ(root.at("NodeKind"), "Program");
        EXPECT_EQ(root.at("Index"), 1);
        EXPECT_EQ(root.at("Context"), "");
        for (const char* a : {"EdgeArray", "NextEdgeArray", "SymbolTableArray"}) EXPECT_TRUE(doc.at(a).empty()) << a;
        // An empty file gives the root no place at all, while a comment alone still gives it an
        // extent: 16 characters and the newline end at 17.
        if (source.empty()) {
            for (const char* key : {"Position", "Line", "Column", "ClosingPosition"}) EXPECT_EQ(root.at(key), 0) << key;
        } else {
            EXPECT_EQ(root.at("ClosingPosition"), 17);
        }
    }
}

std::u16string parenthesized(std::size_t depth) {
    return u"x = " + std::u16string(depth, u'(') + u"a" + std::u16string(depth, u')') + u";\n";
}

TEST_F(GraphExport, FilesThatCannotBeAnalysedGiveTheEmptyText) {
    EXPECT_EQ(dataCollector().collectAsJson(missing()), "");
    // 300 levels are refused, where the 255 of the next test go through. The refusal shows as an
    // empty text and not as an exception, just as for a missing file.
    const std::u16string deep = write(parenthesized(300));
    devhooks_test::onSmallStack([&] { EXPECT_EQ(dataCollector().collectAsJson(deep), ""); });
}

TEST_F(GraphExport, DeepAndLongTreesOnASmallStack) {
    std::u16string sum = u"x = 1";
    for (int i = 1; i < 800; ++i) sum += u"+1";
    const std::u16string sumFile = write(sum + u";\n");
    const std::u16string deepFile = write(parenthesized(255));
    devhooks_test::onSmallStack([&] {
        // 3 stands for the program, the assignment and x. The sum adds 800 numbers and 799
        // additions, 1602 nodes in all; the nested file adds 255 parentheses and a, 259 in all.
        // Each node but the root has one edge from its parent, hence count - 1.
        for (const auto& [file, count] : {std::pair{sumFile, 3 + 800 + 799}, std::pair{deepFile, 3 + 255 + 1}}) {
            const Json doc = Json::parse(dataCollector().collectAsJson(file));
            EXPECT_EQ(doc.at("NodeArray").size(), static_cast<std::size_t>(count));
            EXPECT_EQ(doc.at("EdgeArray").size(), static_cast<std::size_t>(count - 1));
        }
    });
}

TEST_F(GraphExport, StatementsAreChainedAndOccurrencesLinked) {
    const Json doc = exportOf(u"x = 1;\ny = x;\n");
    // Numbers are given in pre-order: the program is 1, the first assignment 2 with x as 3 and 1
    // as 4, the second 5 with y as 6 and x as 7. So 2 to 5 joins the statements and 3 to 7 the two
    // occurrences of x.
    EXPECT_EQ(edges(doc, "NextEdgeArray"), (std::vector<Edge>{{2, 5, "Next"}}));
    EXPECT_EQ(edges(doc, "SymbolTableArray"), (std::vector<Edge>{{3, 7, "NextSymbol"}}));
}

TEST_F(GraphExport, ADisplayedStatementWrapsTheStatement) {
    const Json doc = exportOf(u"x = 1\n");
    EXPECT_EQ(record(doc, 2).at("NodeKind"), "PrintStatement");
    EXPECT_EQ(record(doc, 2).at("ClosingPosition"), 0);
    EXPECT_EQ(record(doc, 2).at("SourceText"), "PrintStatement");
    EXPECT_EQ(edges(doc, "EdgeArray"),
              (std::vector<Edge>{{1, 2, "Body"}, {2, 3, "Statement"}, {3, 4, "Lhs"}, {3, 5, "Rhs"}}));
}

TEST_F(GraphExport, NextEdgesStayInsideOneList) {
    const Json doc = exportOf(u"if a\n  b = 1;\n  c = 2;\nelseif d\n  e = 3;\nend\n");
    // 4 and 7 are b = 1 and c = 2. The elseif block, 10, belongs to another field of the if
    // statement, so no edge runs from 7 to 10.
    EXPECT_EQ(edges(doc, "NextEdgeArray"), (std::vector<Edge>{{4, 7, "Next"}}));
    EXPECT_TRUE(hasEdge(edges(doc, "EdgeArray"), {2, 10, "ElseIf"}));
    EXPECT_EQ(record(doc, 10).at("NodeKind"), "ElseifBlock");
}

TEST_F(GraphExport, FunctionSignature) {
    const Json doc = exportOf(u"function o = f(a, ~)\no = a;\nend\n");
    const std::vector<Edge> all = edges(doc, "EdgeArray");
    // Numbers follow the name, the inputs, the outputs and the body, not the text: o stands before
    // f in the file but gets 8, after f's 3.
    for (const Edge& e : std::vector<Edge>{{2, 3, "Identifier"},
                                           {2, 4, "Inputs"},
                                           {4, 5, "Input"},
                                           {2, 6, "Inputs"},
                                           {6, 7, "IgnoredInput"},
                                           {2, 8, "Outputs"},
                                           {2, 9, "Body"}})
        EXPECT_TRUE(hasEdge(all, e)) << std::get<0>(e) << " " << std::get<1>(e) << " " << std::get<2>(e);
    // No Next edge from the last input to the first output, nor to the body.
    EXPECT_EQ(edges(doc, "NextEdgeArray"), (std::vector<Edge>{{4, 6, "Next"}}));
    EXPECT_EQ(record(doc, 7).at("NodeKind"), "Ignored");
    const std::vector<Edge> symbols = edges(doc, "SymbolTableArray");
    EXPECT_EQ(std::set<Edge>(symbols.begin(), symbols.end()),
              (std::set<Edge>{{5, 11, "NextSymbol"}, {8, 10, "NextSymbol"}}));
    EXPECT_EQ(symbols.size(), 2u);
}

TEST_F(GraphExport, OperatorsCarryTheirSpelling) {
    const Json doc = exportOf(u"y = a + 1;\n");
    const Json& plus = record(doc, 4);
    EXPECT_EQ(plus.at("NodeKind"), "BinaryOperation");
    EXPECT_EQ(plus.at("SourceText"), "+");
    // The position is where the left operand a starts, at 5, and not the + at 7.
    EXPECT_EQ(plus.at("Position"), 5);
    EXPECT_EQ(plus.at("ClosingPosition"), 0);
}

TEST_F(GraphExport, ArgumentsBlocksGiveTheirArgumentsBeforeTheirAttributes) {
    const Json doc = exportOf(u"function f(x)\narguments (Repeating)\n  x\nend\nend\n");
    std::vector<int> order;
    std::vector<std::string> kinds;
    for (const Json& r : doc.at("NodeArray")) {
        order.push_back(r.at("Index"));
        kinds.push_back(r.at("NodeKind"));
    }
    const auto block = std::find(kinds.begin(), kinds.end(), "ArgumentsBlock") - kinds.begin();
    // Numbers are given with attributes first, so the attribute and its name Repeating are 7 and 8
    // and the argument starts at 9. Records are written in walk order, arguments first, which
    // gives 6, then 9, 10, 11, then 7, 8.
    ASSERT_EQ(order[block], 6);
    EXPECT_EQ(std::vector<int>(order.begin() + block + 1, order.end()), (std::vector<int>{9, 10, 11, 7, 8}));
    EXPECT_EQ(std::vector<std::string>(kinds.begin() + block + 1, kinds.end()),
              (std::vector<std::string>{"Argument", "InputArgument", "Identifier", "Attribute", "Identifier"}));
    EXPECT_EQ(record(doc, 8).at("SourceText"), "Repeating");
    EXPECT_TRUE(hasEdge(edges(doc, "EdgeArray"), {6, 9, "Arguments"}));
    EXPECT_TRUE(hasEdge(edges(doc, "EdgeArray"), {6, 7, "Attributes"}));
}

TEST_F(GraphExport, AnAnonymousFunctionsBodyIsNoListElement) {
    const Json doc = exportOf(u"f = @(a, ~) a;\n");
    // 5 and 7 are the two inputs. The body is 9, the name a, and stands alone in its field, so
    // nothing leads from 7 to it.
    EXPECT_EQ(edges(doc, "NextEdgeArray"), (std::vector<Edge>{{5, 7, "Next"}}));
    EXPECT_TRUE(hasEdge(edges(doc, "EdgeArray"), {4, 9, "Body"}));
}

TEST_F(GraphExport, ContextsInAscendingOrder) {
    const Json doc = exportOf(u"function f()\nx = 1;\nend\n");
    EXPECT_EQ(record(doc, 2).at("NodeKind"), "Function");
    EXPECT_EQ(record(doc, 2).at("Context"), "");
    EXPECT_EQ(record(doc, 4).at("NodeKind"), "Assignment");
    // Not alphabetical: that would put CX_EFF ahead of CX_FBODY. The names come in the order of
    // the contexts themselves.
    EXPECT_EQ(record(doc, 4).at("Context"), " CX_FBODY CX_EFF");
}

TEST_F(GraphExport, TextsAreUtf8) {
    const Json doc = exportOf(u"x = 'caf\u00e9';\n");
    EXPECT_EQ(record(doc, 4).at("NodeKind"), "CharVectorLiteral");
    EXPECT_EQ(record(doc, 4).at("SourceText"), "'caf\xc3\xa9'");
    // A UTF-16 file with a lone surrogate inside a character vector.
    const std::u16string name = write(u"");
    {
        std::ofstream out(ca::text::toFileNameBytes(name), std::ios::binary | std::ios::trunc);
        const std::u16string text = u"x = '\xD800';\n";
        // The byte order mark FF FE announces little-endian units, which is why the low byte of
        // each unit goes out first below. The end of the block closes the stream, so the text is
        // written out before the collector reads the file.
        out.put('\xFF').put('\xFE');
        for (char16_t c : text) out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    }
    const std::string graph = dataCollector().collectAsJson(name);
    ASSERT_FALSE(graph.empty());
    // A lone surrogate has no UTF-8 form, so U+FFFD, the bytes EF BF BD, stands in its place.
    EXPECT_EQ(record(Json::parse(graph), 4).at("SourceText"), "'\xef\xbf\xbd'");
}

// The same names as the set in ChildFieldsTest.cpp, so a new label has to go into both. Here an
// edge's type need only be one of them.
const std::set<std::string> kLabels = {
    "Argument", "Arguments", "ArgumentsBlocks", "Attributes", "Body", "CaseSelections", "Catch", "Class",
    "Command", "Condition", "Else", "ElseIf", "End", "Enumerators", "Events", "ExceptionId", "Expression",
    "Expressions", "Identifier", "Identifiers", "If", "IgnoredInput", "Initialization", "Input",
    "InputArgument", "Inputs", "LeftOperand", "Lhs", "LoopRange", "LoopVariable", "Methods", "Name",
    "NamedClass", "NamedField", "Operand", "Otherwise", "Outputs", "Properties", "Rhs", "RightOperand", "Rows",
    "Size", "Start", "Statement", "Step", "Superclasses", "SwitchExpression", "Try", "Validation", "Validators",
    "Value"};

// Shows the text's order only because Json is ordered_json. The default json type sorts its
// members by name, and since the expected lists are alphabetical, a wrong order in the text would
// go unseen.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

void checkDocument(const std::string& text, std::uint64_t count, const std::string& file) {
    SCOPED_TRACE(file);
    ASSERT_FALSE(text.empty());
    const Json doc = Json::parse(text);
    EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"EdgeArray", "NextEdgeArray", "NodeArray", "SymbolTableArray"}));
    const Json& nodes = doc.at("NodeArray");
    ASSERT_EQ(nodes.size(), count);
    std::map<int, const Json*> byIndex;
    int largest = 0;
    for (const Json& r : nodes) {
        EXPECT_EQ(keysOf(r), (std::vector<std::string>{"ClosingPosition", "Column", "Context", "Index", "Line",
                                                       "NodeKind", "Position", "SourceText"}));
        byIndex[r.at("Index")] = &r;
        largest = std::max(largest, r.at("Index").get<int>());
    }
    // Records with the same Index would share one map entry: 1, 2, 2, 4 gives three entries for
    // four records. Together with the largest Index being count, this shows that numbers from 1 up
    // have no gaps.
    EXPECT_EQ(byIndex.size(), count);
    EXPECT_EQ(static_cast<std::uint64_t>(largest), count);
    EXPECT_EQ(nodes[0].at("Index"), 1);
    auto checkEdges = [&](const char* array, auto&& typeOk) {
        for (const Json& e : doc.at(array)) {
            EXPECT_EQ(keysOf(e), (std::vector<std::string>{"Source", "Target", "Type"}));
            const int source = e.at("Source");
            const int target = e.at("Target");
            EXPECT_TRUE(byIndex.count(source) && byIndex.count(target)) << array << " " << source << " " << target;
            // 1 is the root, which has no parent, no earlier sibling and no earlier occurrence, so
            // no edge of the three arrays may lead to it.
            EXPECT_NE(target, 1) << array;
            EXPECT_TRUE(typeOk(e.at("Type").get<std::string>())) << e.dump();
        }
    };
    EXPECT_EQ(doc.at("EdgeArray").size(), count - 1);
    checkEdges("EdgeArray", [](const std::string& t) { return kLabels.count(t) == 1; });
    checkEdges("NextEdgeArray", [](const std::string& t) { return t == "Next"; });
    checkEdges("SymbolTableArray", [](const std::string& t) { return t == "NextSymbol"; });
    for (const Json& e : doc.at("SymbolTableArray")) {
        const Json& source = *byIndex.at(e.at("Source"));
        const Json& target = *byIndex.at(e.at("Target"));
        EXPECT_EQ(source.at("NodeKind"), "Identifier");
        EXPECT_EQ(target.at("NodeKind"), "Identifier");
        // Links run forward through the text, which also rules out a cycle among them.
        EXPECT_LT(source.at("Position").get<int>(), target.at("Position").get<int>()) << e.dump();
    }
}

TEST_F(GraphExport, EveryCorpusFileKeepsTheDocumentsInvariants) {
    int files = 0;
    bool symbols = false;
    for (const auto& e : std::filesystem::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus")) {
        if (e.path().extension() != ".m") continue;
        const std::u16string name = ca::text::fromUtf8(e.path().string());
        const std::string text = dataCollector().collectAsJson(name);
        checkDocument(text, dataCollector().countNodes(name), e.path().filename().string());
        symbols = symbols || text.find("NextSymbol") != std::string::npos;
        ++files;
    }
    EXPECT_GT(files, 0);
    // At least one corpus file must have a symbol link, or the checks on them would have run on
    // nothing.
    EXPECT_TRUE(symbols);
}

using namespace ca::ast;
using namespace ca::ast::testing;

// Carries any kind number, including those the dispatcher does not know, so the walk can be given
// kinds outside the table.
struct OddNode : lf::astapi::Node<ca::astapi::CA> {
    explicit OddNode(unsigned kind) : Node(static_cast<NodeKind>(kind), 0x01, 1) {}
};

TEST(GraphWalk, UnknownKindsThrowBeforeTheirRecord) {
    for (unsigned kind : {0u, 67u, 255u}) {
        // Declared before the fixture so that it is destroyed after it, as the program's list
        // points to this local node.
        OddNode odd(kind);
        TreeFixture t(u"a\n");
        auto* a = t.id(u"a", 1);
        auto* prog = t.f().constructNode<ProgramImpl>(t.list<Node>({a, &odd}), 1u);
        a->parent = prog;
        odd.parent = prog;
        ASTGraphState state;
        try {
            walkGraph(state, *prog);
            ADD_FAILURE() << kind;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unhandled node kind encountered in AstDispatcher");
        }
        EXPECT_EQ(state.nodeArray.size(), 2u) << kind;  // Program and a
        // The one edge leads from the program to a. The edge to the odd node is absent too, so its
        // kind is refused before anything about it is written.
        EXPECT_EQ(state.edgeArray.size(), 1u) << kind;
    }
}

TEST(GraphWalk, AnEmptyInputArgumentThrowsAfterItsEdges) {
    TreeFixture t(u"@(a, b) z\n");
    auto* a = t.id(u"a", 3);
    auto* good = t.f().constructNode<InputArgumentImpl>(a, 3u);
    auto* bad = t.f().constructNode<InputArgumentImpl>(static_cast<Identifier*>(nullptr), 6u);
    auto* anon = t.f().constructNode<AnonymousFunctionImpl>(t.list<InputArgument>({good, bad}), t.id(u"z", 9), 1u);
    a->parent = good;
    good->parent = anon;
    bad->parent = anon;
    ASTGraphState state;
    try {
        walkGraph(state, *anon);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "InputArgument has neither an Identifier nor an Ignored");
    }
    // The function, the first input and its name, the second input; not z.
    EXPECT_EQ(state.nodeArray.size(), 4u);
    // The edges run from the function to each input and from the first input to a; the Next edge
    // joins the two inputs. Unlike a node of unknown kind, the bad input is recorded before its
    // children are looked for and the walk fails.
    EXPECT_EQ(state.edgeArray.size(), 3u);
    EXPECT_EQ(state.nextEdgeArray.size(), 1u);
}

TEST(GraphWalk, PositionsPast2To31StayNonNegative) {
    TreeFixture t(u"x\n");
    // 0x80000001 is 2147483649, one above 2^31; kept in a signed 32-bit number it would come out
    // negative.
    auto* id = t.id(u"x", 0x80000001u);
    id->Index = 0x1'0000'0005u;  // only the low 32 bits are written
    ASTGraphState state;
    walkGraph(state, *id);
    ASSERT_EQ(state.nodeArray.size(), 1u);
    const Json r = Json::parse(foundation::json::serialize(state.nodeArray[0]));
    EXPECT_EQ(r.at("Index"), 5);
    EXPECT_EQ(r.at("Position").get<std::int64_t>(), 0x80000001LL);
    // The builder sets a name's text; without one the kind name stands in.
    EXPECT_EQ(r.at("SourceText"), "Identifier");
}

}  // namespace
