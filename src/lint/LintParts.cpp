// Lint walks in runs on the part pool, each into a log of its own, the logs
// stored in run order; the statement walk of a large file is one.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <forward_list>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "lint/Lint.hpp"
#include "lint/LintParts.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/PartRunner.hpp"
#include "stage/StageContext.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;

// Runs per slot of the pool, so that runs of unequal cost even out.
constexpr std::size_t kRunsPerWorker = 8;

// One run and what its walk wrote besides the tree.
struct Run {
    ca::messaging::MessageLog log;
    std::forward_list<std::shared_ptr<VLPFOR>> parforLoops;  // newest first
    std::exception_ptr fault;
    std::atomic<bool> done{false};
};

// Each run has its own collector and parfor list; the other work state is
// the stages' before lint, which the walks neither read nor write.
class Walks final : public ca::utils::PartJob {
public:
    Walks(ca::stage::StageContext& main, std::vector<Run>& runs, ca::lint::PartWalk const& walk)
        : main_(main), runs_(runs), walk_(walk) {}

    void runPart(std::size_t worker, std::size_t k) override {
        Run& r = runs_[k];
        // A run after a fault is never stored.
        if (k < firstFault_.load(std::memory_order_relaxed)) {
            try {
                r.log.ignoreWhile(&dropping_);
                ca::messaging::MSG_OUT out(r.log, main_.out.getFix(), &main_.code);
                std::int32_t depthCount = 0;
                std::int32_t nextJoinSerial = 0;
                std::int32_t walkDepth = 0;
                TreeNode* lastTypeChange = nullptr;
                TreeNode* currentClassdef = nullptr;
                std::vector<TreeNode*> candidates;
                ca::stage::StageContext context{
                    main_.root, main_.symbols, main_.params, main_.pool, main_.analyses, out, main_.dictionary,
                    main_.code, main_.switches,
                    ca::stage::WorkState{depthCount, nextJoinSerial, lastTypeChange, currentClassdef, r.parforLoops,
                                         main_.work.useDefTables, walkDepth, candidates}};
                walk_(context, k);
            } catch (...) {
                r.fault = std::current_exception();
                std::size_t seen = firstFault_.load(std::memory_order_relaxed);
                while (k < seen && !firstFault_.compare_exchange_weak(seen, k, std::memory_order_relaxed)) {
                }
            }
        }
        r.done.store(true, std::memory_order_release);
        // The calling thread stores, so that the reports kept lie in its heap.
        if (worker == 0) store(false);
    }

    // Stores the runs done, from the first not stored, until one is not
    // done or has failed. Only the calling thread stores; the last call
    // stores what is left.
    void store(bool last) {
        std::unique_lock lock(lock_, std::defer_lock);
        if (last)
            lock.lock();
        else if (!lock.try_lock())
            return;
        while (!fault_ && next_ < runs_.size()) {
            Run& r = runs_[next_];
            if (!r.done.load(std::memory_order_acquire)) break;
            try {
                main_.out.replay(r.log);
            } catch (...) {
                fault_ = std::current_exception();
                break;
            }
            // Past the store's overflow, the runs still walk (for their
            // parfor loops and faults) but record no reports.
            if (main_.out.store().dropsEverything()) dropping_.store(true, std::memory_order_relaxed);
            for (std::shared_ptr<VLPFOR> const& loop : r.parforLoops) loop->setOutput(&main_.out);
            main_.work.parforLoops.splice_after(main_.work.parforLoops.before_begin(), r.parforLoops);
            ++next_;
            if (r.fault) fault_ = r.fault;
        }
    }

    std::exception_ptr fault() const { return fault_; }

private:
    ca::stage::StageContext& main_;
    std::vector<Run>& runs_;
    ca::lint::PartWalk const& walk_;
    std::atomic<std::size_t> firstFault_{SIZE_MAX};
    std::atomic<bool> dropping_{false};
    std::mutex lock_;
    std::size_t next_ = 0;  // the first run not stored
    std::exception_ptr fault_;
};

}  // namespace

namespace ca::lint {

std::size_t partRuns(std::size_t items) { return std::min(items, ca::utils::partWorkers() * kRunsPerWorker); }

void walkPartsInOrder(ca::stage::StageContext& context, std::size_t count, PartWalk const& walk) {
    std::vector<Run> runs(count);
    Walks walks(context, runs, walk);
    ca::utils::runParts(walks, count, 1);
    walks.store(true);
    std::exception_ptr const fault = walks.fault();
    runs = std::vector<Run>();
#if defined(__GLIBC__)
    // The logs grew in the helpers' heaps, which keep what is freed there:
    // give those pages back before the output is built, when a large
    // file's memory peaks.
    malloc_trim(0);
#endif
    if (fault) std::rethrow_exception(fault);
}

}  // namespace ca::lint

void lintStatementsOnAllCores(ca::stage::StageContext& context, TreeNode* first) {
    // The class being walked is the one state a statement leaves to the next.
    std::vector<TreeNode*> statements;
    for (TreeNode* s = first; !s->isNull(); s = s->next) {
        if (s->is(TKIND::CLASSDEF)) return lintStatements(context, first);
        statements.push_back(s);
    }
    std::size_t const count = ca::lint::partRuns(statements.size());
    if (count < 2) return lintStatements(context, first);
    std::size_t const n = statements.size();
    ca::lint::walkPartsInOrder(context, count, [&](ca::stage::StageContext& c, std::size_t k) {
        TreeNode* const stop = k + 1 < count ? statements[(k + 1) * n / count] : ca::core::nullNode();
        lintStatementRun(c, statements[k * n / count], stop);
    });
}
