// The type, context, call and field queries of expressions on parsed source.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using ca::usedef::SetterStyle;
using Strings = std::vector<std::string>;

std::shared_ptr<Expression> argumentsOf(IdKey key) { return make<FunctionCallWithIdKey>(key)->getAllInputArguments(); }

TEST(ExpressionQueries, ConditionsAtAnyDepth) {
    // isempty(a) is a whole condition, isempty(b) an operand of && and isempty(d) is negated
    // inside a loop; all three count. isempty(e) is inside an if, but in its body as an assigned
    // value, so it does not.
    ParsedFile p(
        "function f(a, b, c, d, e)\nif isempty(a)\nelseif isempty(b) && c\nend\nfor k = 1:2\n"
        "while ~isempty(d)\nif k\ny = isempty(e);\nend\nend\nend\nend\n");
    auto calls = make<FunctionCallWithIdKey>(IdKey::K_isempty)->resolvesToExpression();
    EXPECT_EQ(p.drainSources(*calls->isCondition()),
              (Strings{"CALL isempty(a)", "CALL isempty(b)", "CALL isempty(d)"}));
}

TEST(ExpressionQueries, StoredDataTypes) {
    ParsedFile p("c = {1};\ndisp(c)\ndisp('a')\ndisp(1)\n");
    auto args = argumentsOf(IdKey::K_disp);
    auto all = drain(*args, *p.lookup);
    ASSERT_EQ(all.size(), 3u);
    // Queries hand out const nodes, while this test has to write the stored type into the tree.
    // The node is the c in disp(c), not the one assigned.
    auto* c = const_cast<TreeNode*>(all[0]);
    // With the stored type unknown, the cell query finds nothing although c was assigned a cell
    // array: the filter does not work the type out from the setter.
    c->dataType = ca::core::DT_UNKNOWN;
    EXPECT_TRUE(drain(*args->isDataType(ca::core::DT_CELL), *p.lookup).empty());
    // An empty list of types accepts no node.
    EXPECT_TRUE(drain(*args->isDataType(std::forward_list<ca::core::DataType>{}), *p.lookup).empty());
    // Stored types only: set by hand, read back.
    c->dataType = ca::core::DT_CELL;
    const_cast<TreeNode*>(all[1])->dataType = ca::core::DT_CHAR;
    const_cast<TreeNode*>(all[2])->dataType = ca::core::DT_UNK;
    EXPECT_EQ(p.drainSources(*args->isDataType(ca::core::DT_CELL)), Strings{"ID c"});
    EXPECT_EQ(p.drainSources(*args->isDataType({ca::core::DT_CHAR, ca::core::DT_CELL})),
              (Strings{"ID c", "CHARVECTOR 'a'"}));
    // DT_UNK on the third argument counts as not known, just as DT_UNKNOWN does after the loop
    // below.
    EXPECT_EQ(p.drainSources(*args->isKnownDataType()), (Strings{"ID c", "CHARVECTOR 'a'"}));
    for (auto const* n : all) const_cast<TreeNode*>(n)->dataType = ca::core::DT_UNKNOWN;
    EXPECT_TRUE(drain(*args->isKnownDataType(), *p.lookup).empty());
}

TEST(ExpressionQueries, NotSetBySimpleFunctions) {
    std::vector<IdKey> const simple{IdKey::K_cellstr, IdKey::K_convertStringsToChars};
    struct Case {
        const char* source;
        bool kept;
    };
    // An argument is dropped when the value it was set to is a call of a listed name. The same
    // name behind pkg. is a different function, and a cell literal or a call of max is not on the
    // list, so those are kept.
    for (auto const& c : std::vector<Case>{
             {"c = cellstr(x);\ndisp(c)\n", false},
             {"c = convertStringsToChars(x);\ndisp(c)\n", false},
             {"c = pkg.cellstr(x);\ndisp(c)\n", true},
             {"c = {'a'};\ndisp(c)\n", true},
             {"c = max(x);\ndisp(c)\n", true},
         }) {
        ParsedFile p(c.source);
        auto f = argumentsOf(IdKey::K_disp)->notSetBySimpleFunctions(simple, SetterStyle::AnyUseIfNoPartial);
        EXPECT_EQ(drain(*f, *p.lookup).size(), c.kept ? 1u : 0u) << c.source;
        // With no names listed there is nothing to exclude, so the argument passes in every case.
        auto none = argumentsOf(IdKey::K_disp)->notSetBySimpleFunctions({}, SetterStyle::AnyUseIfNoPartial);
        EXPECT_EQ(drain(*none, *p.lookup).size(), 1u) << c.source;
    }
}

TEST(ExpressionQueries, NextArgumentWhenTheValueIsAText) {
    // When the value passes the predicate, the query moves on to the following argument; otherwise
    // it yields the argument itself. So 'abc' gives y, while the unset x gives x. The lone 'abc'
    // has no successor and gives nothing, and (t) is followed through its parentheses to 'q',
    // which gives z.
    ParsedFile p("function f(x, y, z)\nset('abc', y)\nset(x, y)\nset('abc')\nt = 'q';\nset((t), z)\nend\n");
    auto first = make<FunctionCallWithIdKey>(IdKey::K_set)->getInputArgument(1);
    auto f = first->getNextArgumentIf([](const TreeNode* v) { return v->getKind() == TKIND::CHARVECTOR; });
    EXPECT_EQ(p.drainSources(*f), (Strings{"ID y", "ID x", "ID z"}));
    // An empty predicate is accepted when the chain is built and throws when the chain first has
    // to call it.
    auto empty = first->getNextArgumentIf(NodePredicate{});
    EXPECT_THROW(drain(*empty, *p.lookup), std::bad_function_call);
}

TEST(ExpressionQueries, CallsThatSetAnArgument) {
    auto strfindOf = [](std::shared_ptr<Expression> e, SetterStyle s) { return e->isFunctionCall(IdKey::K_strfind, s); };
    {
        ParsedFile p("function f(s)\nk = strfind(s, 'a');\nif isempty(k)\nend\nend\n");
        // k is set by strfind and used once, so SingleUse follows it to the call. NoSetter looks
        // at the argument as written, which is a variable and no call.
        EXPECT_EQ(p.drainSources(*strfindOf(argumentsOf(IdKey::K_isempty), SetterStyle::SingleUse)),
                  Strings{"CALL strfind(s, 'a')"});
        EXPECT_TRUE(drain(*strfindOf(argumentsOf(IdKey::K_isempty), SetterStyle::NoSetter), *p.lookup).empty());
    }
    {
        // The added disp(k) is a second use of k. SingleUse now refuses to follow the variable,
        // while AnyUseIfNoPartial still does.
        ParsedFile p("function f(s)\nk = strfind(s, 'a');\nif isempty(k)\nend\ndisp(k)\nend\n");
        EXPECT_TRUE(drain(*strfindOf(argumentsOf(IdKey::K_isempty), SetterStyle::SingleUse), *p.lookup).empty());
        EXPECT_EQ(drain(*strfindOf(argumentsOf(IdKey::K_isempty), SetterStyle::AnyUseIfNoPartial), *p.lookup).size(),
                  1u);
    }
    ParsedFile p("disp(max(1), min(2), pkg.max(3), x)\n");
    // Matches come in the order of the arguments, not of the key list, which names min first. The
    // call behind pkg. and the unset x are not matched.
    auto two = argumentsOf(IdKey::K_disp)->isFunctionCall(std::forward_list<IdKey>{IdKey::K_min, IdKey::K_max},
                                                           SetterStyle::NoSetter);
    EXPECT_EQ(p.drainSources(*two), (Strings{"CALL max(1)", "CALL min(2)"}));
    auto none = argumentsOf(IdKey::K_disp)->isFunctionCall(std::forward_list<IdKey>{}, SetterStyle::NoSetter);
    EXPECT_TRUE(drain(*none, *p.lookup).empty());
}

TEST(ExpressionQueries, DottedCallsThatSetAnArgument) {
    std::vector<IdKey> const name{IdKey::K_event, IdKey::K_listener};
    struct Case {
        const char* source;
        Strings found;
    };
    // The dotted name must match from its first part to its last, so a further field, a leading x.
    // or event alone gives nothing. With call arguments the node is still the dotted name without
    // them. Once event is assigned in the file, event.listener is a field of a variable and no
    // longer a call.
    for (auto const& c : std::vector<Case>{
             {"disp(event.listener)\n", {"DOT event.listener"}},
             {"disp(event.listener(1))\n", {"DOT event.listener"}},
             {"h = event.listener(1);\ndisp(h)\n", {"DOT event.listener"}},
             {"disp(event.listener.x)\n", {}},
             {"disp(x.event.listener)\n", {}},
             {"disp(event)\n", {}},
             {"event = 1;\ndisp(event.listener)\n", {}},
         }) {
        ParsedFile p(c.source);
        auto f = argumentsOf(IdKey::K_disp)->isDottedFunctionCall(name, SetterStyle::AnyUseIfNoPartial);
        EXPECT_EQ(p.drainSources(*f), c.found) << c.source;
    }
}

TEST(ExpressionQueries, FieldOfAVariable) {
    struct Case {
        const char* source;
        Strings found;
    };
    // The field must sit directly on a plain variable: err.message.x and err(2).message are
    // rejected. A second variable such as m is followed back to the field it was set from. pkg is
    // never assigned here, so pkg.message does not count as a field of a variable.
    for (auto const& c : std::vector<Case>{
             {"err = f();\ndisp(err.message)\n", {"DOT err.message"}},
             {"err = f();\nm = err.message;\ndisp(m)\n", {"DOT err.message"}},
             {"err = f();\ndisp(err.message.x)\n", {}},
             {"err = f();\ndisp(err(2).message)\n", {}},
             {"disp(pkg.message)\n", {}},
             {"err = f();\ndisp(err.other)\n", {}},
         }) {
        ParsedFile p(c.source);
        auto f = argumentsOf(IdKey::K_disp)->resolvesToVariableIndexWithField(IdKey::K_message,
                                                                               SetterStyle::AnyUseIfNoPartial);
        EXPECT_EQ(p.drainSources(*f), c.found) << c.source;
    }
}

}  // namespace
