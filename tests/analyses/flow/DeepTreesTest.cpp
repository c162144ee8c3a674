// Deep trees through the context and reachability walks on a 1 MB thread
// stack: the walks keep their own stacks, so depth costs heap only.
#include <gtest/gtest.h>

#include <pthread.h>

#include <exception>
#include <functional>

#include "analyses/flow/ContextAnalysis.hpp"
#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "core/CoreTreeBuilder.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/analysis/Exceptions.hpp"

namespace {

using ca::core::TreeNode;

constexpr std::size_t kTerms = 300000;

// Runs the work on a thread with a 1 MB stack and hands back its exception.
void onSmallStack(std::function<void()> work) {
    struct Job {
        std::function<void()> work;
        std::exception_ptr error;
    } job{std::move(work), nullptr};
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1u << 20), 0);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        try {
            j->work();
        } catch (...) {
            j->error = std::current_exception();
        }
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    if (job.error) std::rethrow_exception(job.error);
}

// a + a + ... + a, nested to the left as the parser builds it.
TreeNode* sum(ca::core::TreeNodePool& pool) {
    TreeNode* s = pool.newNode(TKIND::ID, 0, 1, 1);
    for (std::size_t i = 1; i < kTerms; ++i) s = pool.newNode(TKIND::PLUS, s, pool.newNode(TKIND::ID, 0, 1, 1), 1);
    return s;
}

TEST(DeepTrees, WalksOfAHandBuiltSum) {
    vlint::test::CoreTreeBuilder t(u"a");
    auto& pool = t.pool();
    // if SUM, return; x = 1; end   and   return; SUM
    TreeNode* afterReturn = pool.newNode(TKIND::EXPR, sum(pool), ca::core::nullNode(), 1);
    TreeNode* ret = pool.newNode(TKIND::RETURN, 0, 1);
    TreeNode* body = pool.newNode(TKIND::RETURN, 0, 1);
    body->next = pool.newNode(TKIND::EXPR, pool.newNode(TKIND::ID, 0, 1, 1), ca::core::nullNode(), 1);
    TreeNode* head = pool.newNode(TKIND::IFHEAD, sum(pool), body, 1);
    TreeNode* root = pool.newNode(TKIND::IF, head, ca::core::nullNode(), 1);
    root->next = ret;
    ret->next = afterReturn;
    ca::core::SymbolTable symbols(nullptr, nullptr);
    onSmallStack([&] {
        ca::context::ContextAnalysis contexts(root, symbols);
        ca::reachability::ReachabilityAnalysisBeforeUseDef before(root);
        ca::reachability::ReachabilityAnalysisAfterUseDef after(root);
        EXPECT_TRUE(after.isFirstUnreachedStatement(afterReturn));
        EXPECT_TRUE(after.isUnreached(afterReturn->left->left->left));
        EXPECT_TRUE(before.isUnreached(body->next));
    });
    EXPECT_TRUE(head->left->getContext().test(ca::core::CX_COND));
    TreeNode const* deepest = head->left;
    while (!deepest->left->isNull()) deepest = deepest->left;
    EXPECT_TRUE(deepest->getContext().test(ca::core::CX_SCALAR));
    EXPECT_FALSE(deepest->getContext().test(ca::core::CX_COND));
    EXPECT_TRUE(afterReturn->left->left->getContext().test(ca::core::CX_SCRIPT));
}

// Through the whole engine with its own limits switched off: the run ends
// with MXASET or with a result, never with a crash.
TEST(DeepTrees, LongSumsThroughTheEngine) {
    std::u16string terms = u"a";
    for (std::size_t i = 1; i < kTerms; ++i) terms += u" + a";
    ca::AnalysisOptions const noLimits(std::vector<std::u16string>{u"-maxDepthExpression=0",
                                                                   u"-maxParentExpression=0", u"-maxDecorateTree=0"});
    for (std::u16string const& text :
         {u"if " + terms + u"\nend\n", u"function f\nreturn;\nx = " + terms + u";\nend\n"}) {
        ca::clients::SingleFileAnalyzer analyzer(nullptr);
        bool refused = false;
        try {
            (void)analyzer.analyze(ca::CodeInput::createFromSourceCode(text), noLimits);
        } catch (ca::InvalidAnalysisException const&) {
            refused = true;
        }
        if (refused) {
            ASSERT_FALSE(analyzer.getMessages().empty());
            EXPECT_EQ(analyzer.getMessages().front().getMessageTag(), u"MXASET");
        }
    }
}

}  // namespace
