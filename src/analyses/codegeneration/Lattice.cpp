/*
 * Implements a target set as a bitset whose bit i stands for entry i of a shared name list. The
 * set operations copy this lattice, change the copy's bits and leave both operands as they were,
 * so results share the same list.
 */
#include "analyses/codegeneration/Lattice.hpp"

#include <utility>

#include "core/StringReference.hpp"
#include "platform/base/Exception.hpp"

namespace ca::codegeneration {

namespace {

std::size_t countOf(Universe const& u) { return u ? u->size() : 0; }

bool sameName(std::u16string const& target, std::u16string_view name, ca::core::LetterCase letterCase) {
    if (letterCase == ca::core::LetterCase::CaseSensitive) return target == name;
    return ca::utils::StringReference(target).compareIgnoreCase(ca::utils::StringReference(name)) == 0;
}

}  // namespace

// A null or empty list gives zero bits, and such a lattice is both undefined and unknown.
Lattice::Lattice(Universe targets) : targets_(std::move(targets)), bits_(countOf(targets_)) {}

// Over the targets a, b, c, the name b sets only bit 1, while the name x sets all three.
Lattice::Lattice(Universe targets, std::u16string_view name, ca::core::LetterCase letterCase)
    : Lattice(std::move(targets)) {
    TargetList const& list = getTargets();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (sameName(list[i], name, letterCase)) {
            bits_.set(i);
            return;
        }
    }
    bits_.set();
}

Lattice Lattice::unknown(Universe targets) {
    Lattice l(std::move(targets));
    l.bits_.set();
    return l;
}

Lattice::Lattice(Lattice&& other) noexcept
    : targets_(std::move(other.targets_)), bits_(std::move(other.bits_)) {
    other.targets_.reset();
    // Zero bits match the null list, so the source remains a consistent lattice over no targets.
    other.bits_.clear();
}

Lattice& Lattice::operator=(Lattice&& other) noexcept {
    if (this != &other) {
        targets_ = std::move(other.targets_);
        bits_ = std::move(other.bits_);
        other.targets_.reset();
        other.bits_.clear();
    }
    return *this;
}

Lattice Lattice::combine(Lattice other) const {
    if (other.bits_.size() != bits_.size()) throw ca::utils::FatalInternalException();
    Lattice result(*this);
    result.bits_ |= other.bits_;
    return result;
}

Lattice Lattice::intersect(Lattice other) const {
    if (other.bits_.size() != bits_.size()) throw ca::utils::FatalInternalException();
    Lattice result(*this);
    result.bits_ &= other.bits_;
    return result;
}

Lattice Lattice::inverse() const {
    Lattice result(*this);
    result.bits_.flip();
    return result;
}

bool Lattice::operator==(Lattice const& other) const {
    // Sharing one list settles the check without comparing names; separate lists pass if their
    // contents are equal.
    if (targets_ != other.targets_ && getTargets() != other.getTargets()) throw ca::utils::FatalInternalException();
    return bits_ == other.bits_;
}

TargetList const& Lattice::getTargets() const {
    static TargetList const none;
    return targets_ ? *targets_ : none;
}

}  // namespace ca::codegeneration
