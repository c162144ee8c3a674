// The use-definition links of the top-level functions and classes of a large
// file settled on every core, with node counts, faults and results combined
// as the statement loop in order gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "core/TreeNode.hpp"
#include "core/TreeNodePool.hpp"
#include "stage/StageContext.hpp"

namespace ca::usedef {

// Whether a text of `length` characters links its parts on every core: one
// of kAllCoresLength or more, when there are helpers for most of its parts
// (linked after the statement loop, a part's nodes are no longer in cache).
// Tests may ask for always or never.
enum class PartLinking : std::uint8_t { Auto, Always, Never };
void setPartLinking(PartLinking linking);
bool linksPartsOnAllCores(std::uint32_t length);
// The same rule for the lint walks, which the switch above rules too; they
// come after every other stage and pay no cache misses for being parted, so
// one idle helper is enough.
bool lintsPartsOnAllCores(std::uint32_t length);

// Per worker slot, what a part's linking writes besides the nodes of its
// part: its own node pool for the JOIN nodes (kept with the engine, since
// the nodes live as long as its tree), accumulators and candidates.
class PartSlots {
public:
    PartSlots();
    ~PartSlots();
    PartSlots(PartSlots const&) = delete;
    PartSlots& operator=(PartSlots const&) = delete;

    struct Slot;
    // Slot w, set empty the first time a job asks for it.
    Slot& slot(std::size_t w, ca::stage::StageContext const& main, std::uint64_t job);
    Slot& at(std::size_t w) { return *slots_[w]; }
    // Makes room for `workers` slots (on the calling thread, before a job).
    void reserve(std::size_t workers);

private:
    std::vector<std::unique_ptr<Slot>> slots_;
};

// What a caller does with each part of settle() on the thread that links
// it: before its linking, and after a linking without a fault. The steps
// may write the numbers of the part's own nodes only, and throw nothing.
class PartSteps {
public:
    virtual void linking(std::size_t worker, std::size_t part, ca::core::TreeNode* node) noexcept = 0;
    virtual void linked(std::size_t worker, std::size_t part, ca::core::TreeNode* node) noexcept = 0;

protected:
    ~PartSteps() = default;
};

// The statement loop's steps in their order: the node counts of the
// engine's own steps and the linking of each top-level function or class.
// settle() links the noted parts on every core, then counts the nodes again
// in the loop's order, so that the node limit, the faults and MXASET come
// out as they do when each part is linked in its place.
class OrderedLinks {
public:
    OrderedLinks(ca::stage::StageContext& context, PartSlots& slots);

    // Before the first step: the count of nodes the steps start from.
    void begin();
    // A step of the loop counted `nodes` nodes.
    void noteCount(std::uint64_t nodes) {
        if (nodes != 0) steps_.push_back(nodes);
    }
    // A step of the loop passed the node limit.
    void notePassedLimit() { steps_.push_back(kPassedLimit); }
    // The linking of a top-level FUNCTION or CLASSDEF node, here in the order.
    void notePart(ca::core::TreeNode* node);

    // Links the noted parts, then takes the counts again in order. Throws
    // TooManyNodesAllocatedException where a step of the engine would have
    // passed the limit; otherwise gives the fault of the linking (null for
    // none), which ends the linking in the order. MXASET is added when a part
    // before the end reported it. The JOIN numbers and the preallocation
    // candidates of the parts linked are merged in part order.
    std::exception_ptr settle();
    // The steps settle() runs around each part's linking (none when null).
    void setPartSteps(PartSteps* steps) { partSteps_ = steps; }

private:
    static constexpr std::uint64_t kPassedLimit = ~std::uint64_t{0};
    static constexpr std::uint64_t kPartStep = std::uint64_t{1} << 63;
    struct Part;
    class Job;

    ca::stage::StageContext& context_;
    PartSlots& slots_;
    std::vector<std::uint64_t> steps_;  // counts, kPartStep | part, or kPassedLimit
    std::vector<ca::core::TreeNode*> parts_;
    ca::core::TreeNodePool::ChargeState start_{};
    PartSteps* partSteps_ = nullptr;
};

}  // namespace ca::usedef
