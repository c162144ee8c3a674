// Linking the top-level parts on every core, then settling their counts,
// faults and results in part order.
#include "analyses/flow/UseDefinitionParts.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <forward_list>
#include <optional>

#include "analyses/flow/TypeInference.hpp"
#include "analyses/flow/UseDefinitionLinks.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/PartRunner.hpp"

namespace ca::usedef {

using ca::core::TreeNode;

namespace {
std::atomic<PartLinking> partLinking{PartLinking::Auto};
// Helpers that make linking the parts after the loop worth its cache misses.
constexpr std::size_t kLinkHelpers = 3;

// Whether a stage over length characters goes by part, with at least
// helpers idle part helpers when the switch leaves it to the machine.
bool partsOnAllCores(std::uint32_t length, std::size_t helpers) {
    switch (partLinking.load(std::memory_order_relaxed)) {
        case PartLinking::Always:
            return true;
        case PartLinking::Never:
            return false;
        case PartLinking::Auto:
            break;
    }
    return length >= ca::types::TypeInference::kAllCoresLength && ca::utils::partWorkers() > 1 &&
           ca::utils::availablePartHelpers() >= helpers;
}

}  // namespace

void setPartLinking(PartLinking linking) { partLinking.store(linking, std::memory_order_relaxed); }

bool linksPartsOnAllCores(std::uint32_t length) { return partsOnAllCores(length, kLinkHelpers); }

bool lintsPartsOnAllCores(std::uint32_t length) { return partsOnAllCores(length, 1); }

// What the linking of a part may write outside its part's nodes, for the
// parts one worker slot links.
struct PartSlots::Slot {
    std::unique_ptr<ca::core::TreeNodePool> pool;  // the JOIN nodes
    std::uint64_t job = 0;                         // the job it was last set empty for
    std::int32_t depthCount = 0;
    std::int32_t nextJoinSerial = 1;  // numbers are set in part order afterwards
    std::int32_t walkDepth = 0;
    TreeNode* lastTypeChange = nullptr;
    TreeNode* currentClassdef = nullptr;
    std::forward_list<std::shared_ptr<VLPFOR>> parforLoops;
    ca::stage::UseDefTable useDefTables[ca::stage::kUseDefTableCount];
    std::vector<TreeNode*> candidates;
    std::vector<TreeNode*> joins;  // in the order made
    std::optional<ca::stage::StageContext> context;

    Slot() {
        // The engine's own tables have this load factor.
        for (ca::stage::UseDefTable& t : useDefTables) t.max_load_factor(1.0f);
    }

    void setEmpty(ca::stage::StageContext const& main) {
        if (!pool) pool = std::make_unique<ca::core::TreeNodePool>(main.pool.getCodeManager(), main.pool.getLineColumnMap());
        else pool->clear();
        for (ca::stage::UseDefTable& t : useDefTables) t.clear();
        candidates.clear();
        joins.clear();
        nextJoinSerial = 1;
        context.reset();
        context.emplace(ca::stage::StageContext{
            main.root, main.symbols, main.params, *pool, main.analyses, main.out, main.dictionary, main.code,
            main.switches,
            ca::stage::WorkState{depthCount, nextJoinSerial, lastTypeChange, currentClassdef, parforLoops, useDefTables,
                                 walkDepth, candidates}});
    }
};

PartSlots::PartSlots() = default;
PartSlots::~PartSlots() = default;

void PartSlots::reserve(std::size_t workers) {
    if (slots_.size() < workers) slots_.resize(workers);
    for (std::unique_ptr<Slot>& s : slots_)
        if (!s) s = std::make_unique<Slot>();
}

PartSlots::Slot& PartSlots::slot(std::size_t w, ca::stage::StageContext const& main, std::uint64_t job) {
    Slot& s = *slots_[w];
    if (s.job != job) {
        s.setEmpty(main);
        s.job = job;
    }
    return s;
}

// One part's results: where its JOIN nodes and candidates lie in its slot,
// and how it ended.
struct OrderedLinks::Part {
    std::size_t slot = 0;
    std::size_t joinsBegin = 0;
    std::size_t joinsEnd = 0;
    std::size_t candidatesBegin = 0;
    std::size_t candidatesEnd = 0;
    std::exception_ptr fault;
    bool ran = false;
    bool tooComplex = false;   // it would have reported MXASET
    bool passedLimit = false;  // its slot's pool was full
};

class OrderedLinks::Job final : public ca::utils::PartJob {
public:
    Job(OrderedLinks& links, std::vector<Part>& parts, std::uint64_t job) : links_(links), parts_(parts), job_(job) {}

    void runPart(std::size_t worker, std::size_t k) override {
        if (links_.partSteps_ != nullptr) links_.partSteps_->linking(worker, k, links_.parts_[k]);
        Part& p = parts_[k];
        p.slot = worker;
        PartSlots::Slot* s = nullptr;
        auto close = [&] {
            if (s != nullptr) {
                p.joinsEnd = s->joins.size();
                p.candidatesEnd = s->candidates.size();
            }
            p.ran = true;
        };
        try {
            s = &links_.slots_.slot(worker, links_.context_, job_);
            p.joinsBegin = p.joinsEnd = s->joins.size();
            p.candidatesBegin = p.candidatesEnd = s->candidates.size();
            UseDefinitionLinker linker(*s->context);
            linker.linkAsPart(&s->joins, &p.tooComplex);
            linker.analyzeFunction(links_.parts_[k]);
        } catch (ca::core::TooManyNodesAllocatedException const&) {
            p.passedLimit = true;
            p.fault = std::current_exception();
            close();
            throw;
        } catch (...) {
            p.fault = std::current_exception();
            close();
            throw;
        }
        close();
        if (links_.partSteps_ != nullptr) links_.partSteps_->linked(worker, k, links_.parts_[k]);
    }

private:
    OrderedLinks& links_;
    std::vector<Part>& parts_;
    std::uint64_t job_;
};

OrderedLinks::OrderedLinks(ca::stage::StageContext& context, PartSlots& slots) : context_(context), slots_(slots) {}

void OrderedLinks::begin() {
    start_ = context_.pool.getChargeState();
    steps_.clear();
    parts_.clear();
}

void OrderedLinks::notePart(TreeNode* node) {
    steps_.push_back(kPartStep | parts_.size());
    parts_.push_back(node);
}

std::exception_ptr OrderedLinks::settle() {
    // Jobs are told apart per engine; a slot is set empty once per job.
    static std::atomic<std::uint64_t> jobs{0};
    std::uint64_t const job = jobs.fetch_add(1, std::memory_order_relaxed) + 1;
    std::vector<Part> parts(parts_.size());
    if (!parts_.empty()) {
        slots_.reserve(ca::utils::partWorkers());
        Job linking(*this, parts, job);
        try {
            ca::utils::runParts(linking, parts_.size(), 1);
        } catch (...) {
            // Each part keeps its own fault; the order below picks the one that counts.
        }
    }
    // The counts again, as the loop in order makes them: the pool's own
    // count throws where the limit is passed. A part's JOIN nodes were made
    // in its slot's pool, so the limit there is never below the one here;
    // a part whose slot's pool was full passes the limit here too.
    ca::core::TreeNodePool& pool = context_.pool;
    pool.setChargeState(start_);
    std::exception_ptr linkFault;
    // The parts linked, from the first; the last one may have ended in the
    // fault after `lastJoins` of its JOIN nodes.
    std::size_t linked = 0;
    std::size_t lastJoins = SIZE_MAX;
    for (std::uint64_t const step : steps_) {
        if (step == kPassedLimit) {
            pool.chargeNodes(pool.chargeableNodes() + 1);
            throw ca::utils::FatalInternalException();  // not reached: the count above throws
        }
        if ((step & kPartStep) == 0) {
            pool.chargeNodes(step);
            continue;
        }
        if (linkFault) continue;  // no part is linked after a fault
        Part const& p = parts[step & ~kPartStep];
        if (!p.ran) throw ca::utils::FatalInternalException();
        std::uint64_t const made = p.joinsEnd - p.joinsBegin;
        std::uint64_t const room = pool.chargeableNodes();
        ++linked;
        try {
            pool.chargeNodes(made + (p.passedLimit ? 1 : 0));
        } catch (ca::core::TooManyNodesAllocatedException const&) {
            // In order, the JOIN node after the room would have passed the limit.
            linkFault = std::current_exception();
            lastJoins = static_cast<std::size_t>(std::min(room, made));
            continue;
        }
        if (p.fault) {
            linkFault = p.fault;
            lastJoins = static_cast<std::size_t>(made);
            if (p.tooComplex) {
                try {
                    context_.reportTooComplex();
                } catch (ca::core::CannotContinueAnalysis const&) {
                }
            }
        }
    }
    // The JOIN numbers and candidates of the parts linked, in part order.
    std::int32_t& serial = context_.work.nextJoinSerial;
    std::vector<TreeNode*>& candidates = context_.work.preallocationCandidates;
    for (std::size_t k = 0; k < linked; ++k) {
        Part const& p = parts[k];
        PartSlots::Slot& s = slots_.at(p.slot);
        std::size_t const joins = k + 1 == linked ? std::min(p.joinsEnd - p.joinsBegin, lastJoins) : p.joinsEnd - p.joinsBegin;
        for (std::size_t j = p.joinsBegin; j < p.joinsBegin + joins; ++j)
            s.joins[j]->serial = static_cast<std::uint32_t>(serial++);
        candidates.insert(candidates.end(), s.candidates.begin() + static_cast<std::ptrdiff_t>(p.candidatesBegin),
                          s.candidates.begin() + static_cast<std::ptrdiff_t>(p.candidatesEnd));
    }
    return linkFault;
}

}  // namespace ca::usedef
