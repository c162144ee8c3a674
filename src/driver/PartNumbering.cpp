// Numbering the parts on the threads that link them, then in order.
#include "driver/PartNumbering.hpp"

#include <algorithm>
#include <span>

#include "core/Prefetch.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/PartRunner.hpp"

namespace ca::driver {

using ca::core::TreeNode;

PartNumbering::PartNumbering(std::array<bool, ca::core::kKindCount> const* kept, std::size_t parts,
                             std::size_t workers, std::size_t listed)
    : count_(parts), parts_(new Part[parts]), workers_(new Worker[workers]), workerCount_(workers) {
    // Twice an even share: the threads take unequal shares of the parts.
    std::size_t const share = 2 * listed / std::max<std::size_t>(workers, 1);
    for (std::size_t w = 0; w < workers; ++w) {
        workers_[w].numbering.kept = kept;
        workers_[w].numbering.table.reserve(share);
        workers_[w].waiting.reserve(2 * parts / std::max<std::size_t>(workers, 1));
    }
}

bool PartNumbering::firstOf(std::size_t k, std::uint32_t& first, bool wait) {
    if (k < known_.load(std::memory_order_acquire)) {
        first = parts_[k].first;
        return true;
    }
    std::unique_lock guard(lock_, std::defer_lock);
    if (wait) guard.lock();
    else if (!guard.try_lock()) return false;
    std::size_t known = known_.load(std::memory_order_relaxed);
    for (; known < count_; ++known) {
        Part& p = parts_[known];
        if (!p.counted.load(std::memory_order_acquire)) break;
        p.first = static_cast<std::uint32_t>(before_);
        before_ += p.count;
    }
    known_.store(known, std::memory_order_release);
    if (k >= known) return false;
    first = parts_[k].first;
    return true;
}

void PartNumbering::linking(std::size_t worker, std::size_t part, TreeNode* node) noexcept {
    if (part >= count_) return;
    Part& p = parts_[part];
    p.node = node;
    if (worker >= workerCount_) return;
    try {
        p.count = walkOrdinary(node, 0, workers_[worker].stack);
    } catch (...) {
        return;  // no room: the count never comes, and the order numbers this part and the rest
    }
    p.counted.store(true, std::memory_order_release);
}

void PartNumbering::linked(std::size_t worker, std::size_t part, TreeNode* node) noexcept {
    if (part >= count_ || worker >= workerCount_ || parts_[part].node != node) return;
    Part& p = parts_[part];
    Worker& w = workers_[worker];
    NodeNumbering& n = w.numbering;
    std::uint32_t first = 0;
    p.final = firstOf(part, first, false);
    p.worker = static_cast<std::uint32_t>(worker);
    p.listedBegin = static_cast<std::uint32_t>(n.table.size());
    p.joinsBegin = static_cast<std::uint32_t>(n.joinsReached().size());
    try {
        if (!p.final) w.waiting.reserve(w.waiting.size() + 1);
        p.ordinary = n.numberApart(node, p.final ? first : 0);
    } catch (...) {
        p.failed = true;
        try {
            std::lock_guard const guard(lock_);
            faults_.emplace_back(part, std::current_exception());
        } catch (...) {
        }
    }
    p.listedEnd = static_cast<std::uint32_t>(n.table.size());
    p.joinsEnd = static_cast<std::uint32_t>(n.joinsReached().size());
    p.numbered = true;
    if (!p.final && !p.failed) w.waiting.push_back(part);
    // This thread's parts numbered from 0, in order, wait for the counts of
    // the parts before them: the first still unknown ends the round.
    std::size_t taken = 0;
    for (; taken < w.waiting.size(); ++taken) {
        Part& q = parts_[w.waiting[taken]];
        if (!firstOf(w.waiting[taken], first, false)) break;
        q.final = moveNumbers(q, w.stack);
    }
    w.waiting.erase(w.waiting.begin(), w.waiting.begin() + static_cast<std::ptrdiff_t>(taken));
}

// The walk of the numbering's ordinary nodes: the statement and its left,
// right and next links below it (a JOIN node is reached through
// definitions only; one met here ends its branch, and the count fails).
// Adds `add` to each number unless it is 0; gives the count.
std::uint32_t PartNumbering::walkOrdinary(TreeNode* statement, std::uint32_t add, std::vector<std::uintptr_t>& stack) {
    if (stack.size() < 64) stack.resize(64);
    std::size_t top = 0;
    ca::core::StreamAhead stream;
    ca::core::NodeLink const stop = statement->next;
    std::uint32_t count = 0;
    TreeNode* x = statement;
    for (;;) {
        if (isNull(x) || x->is(TKIND::JOIN)) {
            if (top == 0) break;
            x = reinterpret_cast<TreeNode*>(stack[--top]);
            continue;
        }
        if (top + 2 > stack.size()) stack.resize(stack.size() * 2);
        stream.visit(x);
        ++count;
        if (add != 0) x->serial += add;
        ca::core::NodeLink const left = x->left;
        ca::core::NodeLink const right = x->right;
        ca::core::NodeLink const next = x->next;
        if (!next.isNull() && !(next == stop)) stack[top++] = reinterpret_cast<std::uintptr_t>(next.get());
        if (left.isNull()) {
            x = right.get();
        } else {
            if (!right.isNull()) stack[top++] = reinterpret_cast<std::uintptr_t>(right.get());
            x = left.get();
        }
    }
    return count;
}

bool PartNumbering::moveNumbers(Part& p, std::vector<std::uintptr_t>& stack) noexcept {
    if (p.first == 0) return true;
    try {
        return walkOrdinary(p.node, p.first, stack) == p.ordinary;
    } catch (...) {
        return false;  // no room for the walk: the order numbers the part again
    }
}

// The parts numbered from 0 whose counts before them came too late.
class PartNumbering::Late final : public ca::utils::PartJob {
public:
    Late(PartNumbering& parts, std::vector<std::size_t> const& late) : parts_(parts), late_(late) {}
    void runPart(std::size_t worker, std::size_t k) override {
        if (worker >= parts_.workerCount_) return;
        Part& p = parts_.parts_[late_[k]];
        p.final = moveNumbers(p, parts_.workers_[worker].stack);
    }

private:
    PartNumbering& parts_;
    std::vector<std::size_t> const& late_;
};

void PartNumbering::handOver(NodeNumbering& numbering) {
    std::uint32_t first = 0;
    if (count_ > 0 && firstOf(count_ - 1, first, true)) {
        std::vector<std::size_t> late;
        for (std::size_t k = 0; k < count_; ++k)
            if (parts_[k].numbered && !parts_[k].final && !parts_[k].failed) late.push_back(k);
        if (late.size() >= kLateOnEveryCore) {
            Late job(*this, late);
            ca::utils::runParts(job, late.size(), 1);
        }
    }
    std::size_t listed = numbering.table.size();
    for (std::size_t k = 0; k < count_; ++k) listed += parts_[k].listedEnd - parts_[k].listedBegin;
    numbering.table.reserve(listed);
    // A part numbered from a first number other than the order's (after a
    // count that did not hold) is numbered again here.
    for (std::size_t k = 0; k < count_; ++k) {
        Part& p = parts_[k];
        if (p.node == nullptr) throw ca::utils::FatalInternalException();  // a part not linked
        if (p.failed) {
            for (auto const& [at, fault] : faults_)
                if (at == k) std::rethrow_exception(fault);
            throw ca::utils::FatalInternalException();  // no room to keep what it threw
        }
        bool const firstKnown = k < known_.load(std::memory_order_relaxed);
        if (p.numbered && !p.final && firstKnown && p.first == numbering.numbered())
            p.final = moveNumbers(p, workers_[0].stack);
        if (p.final && firstKnown && p.first == numbering.numbered()) {
            NodeNumbering const& n = workers_[p.worker].numbering;
            numbering.append(p.ordinary, std::span(n.table).subspan(p.listedBegin, p.listedEnd - p.listedBegin),
                             std::span(n.joinsReached()).subspan(p.joinsBegin, p.joinsEnd - p.joinsBegin));
            continue;
        }
        numbering.numberColdStatement(p.node);
    }
}

}  // namespace ca::driver
