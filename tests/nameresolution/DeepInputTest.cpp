// Deep input: the linker's walks keep their work on the heap, so a chain of
// 300,000 operators links on a 1 MB thread stack; through the engine, with
// its limits switched off, such a sum ends in MXASET or a result.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "core/ParamNameList.hpp"
#include "driver/EngineTestSupport.hpp"
#include "nameresolution/CoreSymbolTable.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;

// Runs the function on a thread with a 1 MB stack.
void onSmallStack(std::function<void()> f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1u << 20);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        (*static_cast<std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &f), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(DeepInput, LinkerWalksAChainOfThreeHundredThousandOperators) {
    constexpr int kDepth = 300000;
    std::u16string const name = u"x";
    std::deque<TreeNode> nodes;
    auto make = [&](TKIND kind) -> TreeNode* {
        TreeNode& n = nodes.emplace_back();
        n.kind = kind;
        n.position = ca::core::NodePosition(static_cast<std::uint32_t>(nodes.size()), nullptr);
        return &n;
    };
    auto id = [&] {
        TreeNode* n = make(TKIND::ID);
        n->text = ca::utils::StringReference(name);
        return n;
    };
    // y = x + x + ... + x, left-deep; then s.a.a.a... = 1, as deep.
    TreeNode* sum = id();
    for (int i = 0; i < kDepth; ++i) {
        TreeNode* plus = make(TKIND::PLUS);
        plus->left = sum;
        plus->right = id();
        sum = plus;
    }
    TreeNode* target = id();
    for (int i = 0; i < kDepth; ++i) {
        TreeNode* dot = make(TKIND::DOT);
        dot->left = target;
        dot->right = make(TKIND::FIELD);
        target = dot;
    }
    TreeNode* assign = make(TKIND::EQUALS);
    assign->left = make(TKIND::ID);
    assign->left->text = ca::utils::StringReference(u"y");
    assign->right = sum;
    TreeNode* first = make(TKIND::EXPR);
    first->left = assign;
    TreeNode* deepTarget = make(TKIND::EQUALS);
    deepTarget->left = target;
    deepTarget->right = make(TKIND::INT);
    first->next = make(TKIND::EXPR);
    first->next->left = deepTarget;

    ca::core::ParamNameList params;
    ca::core::SymbolTable table(nullptr, &params);
    onSmallStack([&] { table.resolveNames(first); });
    ASSERT_EQ(table.getRecordCount(), 3u);  // record 0, y, x
    std::uint32_t occurrences = 0;
    for (TreeNode const* n = table.getRecord(2).head; !ca::core::isNull(n); n = n->getNextOccurrence()) ++occurrences;
    EXPECT_EQ(occurrences, static_cast<std::uint32_t>(kDepth) + 2);
    EXPECT_EQ(table.getClue(2), ca::core::clue::Va);
}

TEST(DeepInput, EngineWithoutLimitsEndsAHugeSumInAMessageOrAResult) {
    std::u16string text = u"y = 1";
    for (int i = 0; i < 300000; ++i) text += u" + x";
    text += u";\n";
    vlint_test::EngineFixture f;
    f.lint(text, {u"-maxDecorateTree=0", u"-maxParentExpression=0", u"-maxDepthExpression=0"});
    auto const tags = f.tags();
    bool const tooComplex = std::find(tags.begin(), tags.end(), u"MXASET") != tags.end();
    EXPECT_TRUE(tooComplex || f.engine.getSymbolTable().getRecordCount() == 3u);
}

}  // namespace
