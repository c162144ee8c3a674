// Call arguments, name-value parameters and the call's own value on parsed
// calls.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using Strings = std::vector<std::string>;

// Exercises queries that lead from a call to its arguments, to its name-value parameters and to
// its value as an expression. Each check builds a fresh filter on the calls of set, or on a dotted
// name, and drains it over a small parsed source. Expected results give the node kind followed by
// the source text; positions are compared instead where two results read the same.
std::shared_ptr<FunctionCall> setCalls() { return make<FunctionCallWithIdKey>(IdKey::K_set); }

TEST(CallArgumentQueries, InputArguments) {
    ParsedFile p("function f(a, b)\nset(a, b)\nset()\nset\nend\n");
    // Arguments are numbered from 1. The calls without arguments add nothing, and the numbers 3
    // and 0 give an empty result, not an error.
    EXPECT_EQ(p.drainSources(*setCalls()->getInputArgument(2)), Strings{"ID b"});
    EXPECT_TRUE(drain(*setCalls()->getInputArgument(3), *p.lookup).empty());
    EXPECT_TRUE(drain(*setCalls()->getInputArgument(0), *p.lookup).empty());
    EXPECT_EQ(p.drainSources(*setCalls()->getAllInputArguments()), (Strings{"ID a", "ID b"}));
}

TEST(CallArgumentQueries, DottedSourcesAndCommands) {
    auto dotted = [] { return make<FunctionCallWithDottedIdKey>(std::vector<IdKey>{IdKey::K_event, IdKey::K_listener}); };
    ParsedFile p("function f(x, z)\ny = event.listener(x, z);\ny = event.listener;\nend\n");
    EXPECT_EQ(p.drainSources(*dotted()->getAllInputArguments()), (Strings{"ID x", "ID z"}));
    // Both spellings count as calls of the dotted name, but their nodes differ: SUBSCR with
    // arguments, DOT without. Only the first one contributed arguments above.
    EXPECT_EQ(p.drainSources(*dotted()->resolvesToExpression()),
              (Strings{"SUBSCR event.listener(x, z)", "DOT event.listener"}));
    ParsedFile c("set x\ny = set(1);\n");
    // The command form set x is a call too, but it does not resolve to an expression.
    EXPECT_EQ(c.drainSources(*setCalls()->resolvesToExpression()), Strings{"CALL set(1)"});
}

TEST(ParameterNames, NamePositionsCountFromTheEnd) {
    struct Case {
        const char* source;
        Strings found;
    };
    // Names and values pair up from the last argument backwards: in set(x, 'Name', 1) the name is
    // second from the end and counts, in set('Name', 1, x) it is third and does not. c{:} may
    // stand for any number of arguments, so it cannot serve as the value, while a name behind it
    // is still found. A name held in a variable is reported as that variable.
    for (auto const& c : std::vector<Case>{
             {"set(x, 'Name', 1)\n", {"CHARVECTOR 'Name'"}},
             {"set(x, \"Name\", 1)\n", {"STRING \"Name\""}},
             {"set(x, 'NAME', 1)\n", {"CHARVECTOR 'NAME'"}},
             {"set(x, 'Nam', 1)\n", {}},
             {"set('Name', 1, x)\n", {}},
             {"set(x, 'Name')\n", {}},
             {"set(x, 'Name', c{:})\n", {}},
             {"set(c{:}, 'Name', 1)\n", {"CHARVECTOR 'Name'"}},
             {"set(s.f, 'Name', 1)\n", {"CHARVECTOR 'Name'"}},
             {"set(x, 'Name', 1, c{:}, 'Name', 2)\n", {"CHARVECTOR 'Name'"}},
             {"opt = 'Name';\nset(x, opt, 1)\n", {"ID opt"}},
             {"set(x, 'Name', 1, 'Name', 2)\n", {"CHARVECTOR 'Name'", "CHARVECTOR 'Name'"}},
         }) {
        ParsedFile p(c.source);
        EXPECT_EQ(p.drainSources(*setCalls()->getParameterName(u"name")), c.found) << c.source;
    }
}

TEST(ParameterNames, ValuesOfEachType) {
    ParsedFile p("set(x, 'Mode', 'fast', 'Mode', 'slow')\nset(x, 'Order', -2)\nset(x, 'On', true)\n");
    // Both 'Mode' arguments have the same source text, so only their positions tell them apart.
    auto at = [&](std::vector<const TreeNode*> const& nodes) {
        std::vector<std::uint32_t> out;
        for (auto const* n : nodes) out.push_back(n->getPos());
        return out;
    };
    EXPECT_EQ(at(drain(*setCalls()->getParameterName(u"Mode"), *p.lookup)),
              (std::vector<std::uint32_t>{p.pos("'Mode'"), p.pos("'Mode'", 1)}));
    // The value is compared without regard to case, and only the name whose own value matches is
    // kept, here the second.
    EXPECT_EQ(at(drain(*setCalls()->getParameterNameWithValue(u"Mode", std::u16string(u"SLOW")), *p.lookup)),
              std::vector<std::uint32_t>{p.pos("'Mode'", 1)});
    // The sign belongs to the value: -2 matches and 2 does not.
    EXPECT_EQ(p.drainSources(*setCalls()->getParameterNameWithValue(u"order", -2)), Strings{"CHARVECTOR 'Order'"});
    EXPECT_TRUE(drain(*setCalls()->getParameterNameWithValue(u"order", 2), *p.lookup).empty());
    // true is a name in the source, so it is asked for by its key and not as a text or number.
    EXPECT_EQ(p.drainSources(*setCalls()->getParameterNameWithValue(u"on", IdKey::K_true)), Strings{"CHARVECTOR 'On'"});
    EXPECT_TRUE(drain(*setCalls()->getParameterNameWithValue(u"on", IdKey::K_false), *p.lookup).empty());
}

}  // namespace
