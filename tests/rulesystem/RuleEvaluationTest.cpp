// The rule-system stage in the engine: rules see the current file only,
// run in list order, end the run on a fault, and survive deep trees.
#include <pthread.h>

#include <algorithm>
#include <functional>

#include "messagegen/MessagingRules.hpp"
#include "platform/base/Exception.hpp"
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;

// Runs rules inside the engine and the lookup's tree walk on its own. A rule pairs a filter with
// an action; the engine drains the filters in the order they were added and calls the action for
// each match. The tests cover what happens between files, after an exception and at the engine's
// end, and finally trees 300,000 levels deep on a thread with a small stack. Actions get no node
// from addRule, so they count calls or read the filter's current node.
void addRule(VLNT& engine, std::shared_ptr<Filter> filter, std::function<void()> action) {
    engine.getRuleRegistry().add(filter, [action = std::move(action)](ca::messaging::MSG_OUT&, const MessageDictionary&,
                                                                      const TreeNode*) { action(); });
}

void onSmallStack(std::function<void()> f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 1 << 20 bytes, that is 1 MiB: recursion over 300,000 levels would not fit into it.
    pthread_attr_setstacksize(&attr, 1u << 20);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        (*static_cast<std::function<void()>*>(p))();
        return nullptr;
    };
    // A failed check leaves only this helper, not the calling test; callers therefore start from
    // values that fail their own checks. Joining before the return keeps f and whatever it
    // captured by reference alive for the thread.
    ASSERT_EQ(pthread_create(&thread, &attr, run, &f), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(RuleEvaluation, RulesSeeTheCurrentFileOnlyInListOrder) {
    EngineFixture f;
    std::vector<std::string> seen;
    auto disp = make<FunctionCallWithIdKey>(IdKey::K_disp);
    auto max = make<FunctionCallWithIdKey>(IdKey::K_max);
    // The action shares ownership of the filter so that it can read the current match, which is
    // still in place while the action runs.
    addRule(f.engine, disp, [&, disp] { seen.push_back("disp@" + std::to_string(disp->current()->getPos())); });
    addRule(f.engine, max, [&, max] { seen.push_back("max@" + std::to_string(max->current()->getPos())); });
    f.lint(u"max(1);\ndisp(1);\ndisp(2);\n");
    // Both disp matches come before max although max is first in the source: rules run one after
    // another, each over the whole file. Positions count from 1 and point at the parenthesis, so
    // the first disp call, starting at 9, is at 13.
    EXPECT_EQ(seen, (std::vector<std::string>{"disp@13", "disp@22", "max@4"}));
    seen.clear();
    f.lint(u"x = 1;\ndisp on\n");
    // The command form is reported at its name, 8, right after the seven characters of the first
    // line. No match of the earlier file returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"disp@8"}));
    seen.clear();
    f.lint(u"disp on\nclassdef C < \n");  // no tree: the stage does not run
    EXPECT_TRUE(seen.empty());
}

TEST(RuleEvaluation, AFaultInAConditionEndsTheRunWithQuitFirst) {
    EngineFixture f;
    int actions = 0;
    auto disp = make<FunctionCallWithIdKey>(IdKey::K_disp);
    auto faulty = disp->where([](const TreeNode* n) {
        // The calls are at 12 and 21, so the first passes and its action runs before the second
        // one throws.
        if (n->getPos() > 15) throw ca::utils::FatalInternalException();
        return true;
    });
    addRule(f.engine, faulty, [&] { ++actions; });
    // Adding 100 makes a run of this later rule stand out from repeated runs of the first.
    addRule(f.engine, make<FunctionCallWithIdKey>(IdKey::K_disp), [&] { actions += 100; });
    f.io.reset();
    EXPECT_THROW(f.engine.analyzeForClient(ca::CodeInput::createFromSourceCode(u"x = 1;\ndisp(1);\ndisp(2);\n"),
                                           EngineFixture::options()),
                 ca::InvalidAnalysisException);
    EXPECT_EQ(actions, 1);  // the first match ran, no later rule did
    auto tags = f.tags();
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.front(), u"QUIT");
}

TEST(RuleEvaluation, TwoFilesThenDestruction) {
    std::weak_ptr<Filter> watch;
    int actions = 0;
    {
        EngineFixture f;
        auto chain = make<FunctionCallWithIdKey>(IdKey::K_disp)->isInFunction()->hasStaticInputArgumentCount(1);
        // A weak pointer observes the chain without keeping it alive. Once the local pointer is
        // reset, only the engine holds it.
        watch = chain;
        addRule(f.engine, chain, [&actions] { ++actions; });
        chain.reset();
        f.lint(u"function f\ndisp(1);\ndisp(1, 2);\nend\n");
        f.lint(u"disp(1);\nfunction g\ndisp(3);\nend\n");
        EXPECT_FALSE(watch.expired());
    }
    // One match per file: disp(1, 2) has too many arguments, and the first disp(1) of the second
    // file is outside a function.
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(watch.expired());  // the engine's list owned the chain
}

TEST(RuleEvaluation, LongOperatorChainOnASmallStack) {
    std::string text = "x = max(1)";
    // Addition groups to the left, so the call max(1) ends up at the bottom of 300,000 nested
    // operators.
    for (int i = 0; i < 300000; ++i) text += "+1";
    text += ";\n";
    bool tooComplex = false;
    int actions = 0;
    std::size_t walkedCalls = 0;
    onSmallStack([&] {
        EngineFixture f;
        auto max = make<FunctionCallWithIdKey>(IdKey::K_max);
        addRule(f.engine, max, [&actions] { ++actions; });
        f.lint(ca::text::fromUtf8(text),
               {u"-maxDecorateTree=0", u"-maxParentExpression=0", u"-maxDepthExpression=0"});
        auto const tags = f.tags();
        tooComplex = std::find(tags.begin(), tags.end(), u"MXASET") != tags.end();
        // The engine may refuse such a tree with this message. That outcome is accepted, and there
        // is then nothing to compare.
        if (tooComplex) return;
        // The lookup's own walk over the same tree, on the same stack.
        auto analyzer = f.engine.getVcosAnalyzer();
        // The lookup gets a plain pointer to the analyzer, so the local variable has to outlive
        // it.
        CodeLookupImpl walked(f.engine.getTreeRoot(), &f.engine.getSymbolTable(), f.engine.getContextAnalysis(),
                              f.engine.getVcosAnalysis(), f.engine.getParams(), analyzer.get());
        walkedCalls = walked.getFunctionCalls(IdKey::K_max).size();
    });
    EXPECT_TRUE(tooComplex || (actions == 1 && walkedCalls == 1u));
}

// The lookup's walk alone over hand-made chains 300,000 deep on the left
// and on the right, a call of max at the bottom of each.
TEST(RuleEvaluation, LookupWalksDeepChainsOnASmallStack) {
    // The vector owns the nodes one by one and the links between them are plain pointers, so
    // freeing the chains needs no recursion either.
    std::vector<std::unique_ptr<TreeNode>> nodes;
    auto node = [&](TKIND kind) {
        nodes.push_back(std::make_unique<TreeNode>());
        nodes.back()->kind = kind;
        return nodes.back().get();
    };
    auto call = [&] {
        TreeNode* c = node(TKIND::CALL);
        // Each call adds its CALL node first and its name second, so the two calls are nodes 0 and
        // 2, which the check at the end relies on.
        TreeNode* name = node(TKIND::ID);
        name->idKey = IdKey::K_max;
        c->left = name;
        name->parent = c;
        return c;
    };
    TreeNode* left = call();
    TreeNode* right = call();
    // One chain grows through left operands and the other through right ones, so a walk that
    // recurses on either side would run out of stack.
    for (int i = 0; i < 300000; ++i) {
        TreeNode* l = node(TKIND::PLUS);
        l->left = left;
        left->parent = l;
        left = l;
        TreeNode* r = node(TKIND::MINUS);
        r->right = right;
        right->parent = r;
        right = r;
    }
    TreeNode* statement = node(TKIND::EXPR);
    statement->left = left;
    TreeNode* second = node(TKIND::EXPR);
    second->left = right;
    statement->next = second;
    std::size_t found = 0;
    onSmallStack([&] {
        CodeLookupImpl lookup(statement, nullptr, nullptr, nullptr, ca::core::ParamNameList(), nullptr);
        auto const r = lookup.getFunctionCalls(IdKey::K_max);
        found = r.size();
        // Adds 10 to the 2 only if the order is right as well, so a single number reports both: 12
        // is correct, 2 means swapped calls.
        if (found == 2) found += (r.begin()[0] == nodes[0].get() && r.begin()[1] == nodes[2].get()) ? 10 : 0;
    });
    EXPECT_EQ(found, 12u);  // both calls, the first statement's first
}

}  // namespace
