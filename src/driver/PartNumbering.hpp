// The final numbering of the leading top-level functions and classes of a
// large file, taken by the threads that link them, over nodes still in cache.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "analyses/flow/UseDefinitionParts.hpp"
#include "core/TreeNode.hpp"
#include "driver/NodeNumbering.hpp"

namespace ca::driver {

// Parts 0 .. parts-1 of the linking are the file's first statements, in
// order. Before a part is linked, its ordinary nodes are counted (which
// brings them into cache for the linking); once linked, it is numbered from
// the count of all parts before it when those are in. A part that comes
// before them is numbered from 0, and the count added to each number once
// they are, by the same thread after its later parts if need be.
// handOver() then gives the numbering the parts in order, as
// numberStatement of each in turn would, and numbers itself what the
// threads did not.
class PartNumbering final : public ca::usedef::PartSteps {
public:
    // Room is made for about `listed` listed nodes, on the calling thread:
    // memory a thread of the job frees stays with that thread.
    PartNumbering(std::array<bool, ca::core::kKindCount> const* kept, std::size_t parts, std::size_t workers,
                  std::size_t listed);

    void linking(std::size_t worker, std::size_t part, ca::core::TreeNode* node) noexcept override;
    void linked(std::size_t worker, std::size_t part, ca::core::TreeNode* node) noexcept override;

    // On the calling thread, after every part was linked without a fault,
    // after numbering.begin(). Throws what numbering a part throws, in the
    // order's place.
    void handOver(NodeNumbering& numbering);
    // The last of the parts.
    ca::core::TreeNode* last() const { return parts_[count_ - 1].node; }

private:
    struct Part {
        ca::core::TreeNode* node = nullptr;
        std::uint32_t count = 0;     // its ordinary nodes, counted before the linking
        std::uint32_t first = 0;     // the number of its first one, once known
        std::uint32_t ordinary = 0;  // the ordinary nodes its numbering met
        std::uint32_t worker = 0;
        // Its listed and JOIN nodes in its worker's numbering.
        std::uint32_t listedBegin = 0, listedEnd = 0;
        std::uint32_t joinsBegin = 0, joinsEnd = 0;
        std::atomic<bool> counted{false};
        bool numbered = false;  // by a thread, from 0 or from first
        bool final = false;     // from first
        bool failed = false;    // its numbering threw what faults_ holds
    };
    // One per worker slot, on lines of its own.
    struct alignas(64) Worker {
        NodeNumbering numbering;
        std::vector<std::size_t> waiting;  // its parts numbered from 0, in order
        std::vector<std::uintptr_t> stack;
    };
    class Late;
    // Parts left to number after the linking fewer than this are numbered
    // on the calling thread.
    static constexpr std::size_t kLateOnEveryCore = 16;

    // Counts the ordinary nodes of a statement, adding `add` to their numbers.
    static std::uint32_t walkOrdinary(ca::core::TreeNode* statement, std::uint32_t add,
                                      std::vector<std::uintptr_t>& stack);
    // Moves the numbers of a part numbered from 0 to start at its first;
    // false when the walk does not meet the nodes the numbering did.
    static bool moveNumbers(Part& p, std::vector<std::uintptr_t>& stack) noexcept;
    // The number of part k's first node when the counts of all before it
    // are in; without `wait`, false too while another thread looks.
    bool firstOf(std::size_t k, std::uint32_t& first, bool wait);

    std::size_t count_;
    std::unique_ptr<Part[]> parts_;
    std::unique_ptr<Worker[]> workers_;
    std::size_t workerCount_;
    std::mutex lock_;  // held to move known_ and to note a fault
    std::vector<std::pair<std::size_t, std::exception_ptr>> faults_;
    std::atomic<std::size_t> known_{0};  // parts whose first number is known
    std::uint64_t before_ = 0;           // the ordinary nodes of those parts
};

}  // namespace ca::driver
