// A set of code-generation targets: one bit per target of a file's target
// list. Every bit is "unknown" (no restriction), no bit "undefined".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "core/LetterCase.hpp"


namespace ca::codegeneration {

// The target names of one analysis, in the support's order. Lattices share
// the list they were built over, so none outlives its names.
using TargetList = std::vector<std::u16string>;
using Universe = std::shared_ptr<TargetList const>;

class Lattice {
public:
    // Only the bit of the first target equal to the name; every bit when no
    // target is equal.
    Lattice(Universe targets, std::u16string_view name, ca::core::LetterCase letterCase);
    static Lattice unknown(Universe targets);

    Lattice(Lattice const&) = default;
    Lattice& operator=(Lattice const&) = default;
    // A move leaves the source with no targets and no bits.
    Lattice(Lattice&& other) noexcept;
    Lattice& operator=(Lattice&& other) noexcept;
    ~Lattice() = default;

    // Union and intersection keep this lattice's targets; a lattice over
    // another number of targets throws FatalInternalException.
    Lattice combine(Lattice other) const;
    Lattice intersect(Lattice other) const;
    Lattice inverse() const;
    bool isUndefined() const { return bits_.none(); }
    bool isUnknown() const { return bits_.all(); }

    // Lattices over different target lists (compared exactly) throw
    // FatalInternalException.
    bool operator==(Lattice const& other) const;
    bool operator!=(Lattice const& other) const { return !(*this == other); }

    boost::dynamic_bitset<unsigned long> getBitsetResult() const { return bits_; }
    TargetList const& getTargets() const;

private:
    explicit Lattice(Universe targets);

    Universe targets_;
    boost::dynamic_bitset<unsigned long> bits_;
};

}  // namespace ca::codegeneration
