// Target sets: construction by name, set operations, equality and the
// per-bit behaviour beyond one word.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "analyses/codegeneration/Lattice.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::codegeneration::Lattice;
using ca::codegeneration::TargetList;
using ca::codegeneration::Universe;
using ca::core::LetterCase;

// Checks Lattice, a set of targets held as one bit per entry of a shared target list. The tests
// build sets by name, combine, intersect and invert them, and read the bits back through bitsOf.
// Two special states recur: isUnknown when all bits are set, and isUndefined when none is.
// Operations on two sets require matching target lists.
Universe universe(TargetList names) { return std::make_shared<TargetList const>(std::move(names)); }

// Writes bit 0 first, so the text follows the order of the target list: in t0, T1, t2 the set of
// T1 is 010.
std::string bitsOf(Lattice const& l) {
    std::string s;
    auto const bits = l.getBitsetResult();
    for (std::size_t i = 0; i < bits.size(); ++i) s += bits[i] ? '1' : '0';
    return s;
}

TEST(Lattice, ConstructionByName) {
    Universe const u = universe({u"t0", u"T1", u"t2"});
    struct Case {
        char16_t const* name;
        LetterCase letterCase;
        char const* bits;
    } const cases[] = {
        {u"t1", LetterCase::CaseInsensitive, "010"},
        {u"t1", LetterCase::CaseSensitive, "111"},  // no target spelled so: every target
        {u"T1", LetterCase::CaseSensitive, "010"},
        {u"t2", LetterCase::CaseSensitive, "001"},
        {u"gamma", LetterCase::CaseInsensitive, "111"},
        {u"t1", static_cast<LetterCase>(7), "010"},  // any value but 0 ignores case
    };
    // A name that matches nothing gives every target and not the empty set, so gamma yields 111.
    for (auto const& c : cases) EXPECT_EQ(bitsOf(Lattice(u, c.name, c.letterCase)), c.bits);
    Lattice const absent(u, u"gamma", LetterCase::CaseSensitive);
    EXPECT_TRUE(absent.isUnknown());
    EXPECT_FALSE(absent.isUndefined());
    // Only the first of two equal targets gets the bit.
    EXPECT_EQ(bitsOf(Lattice(universe({u"a", u"b", u"a"}), u"a", LetterCase::CaseSensitive)), "100");
}

TEST(Lattice, EmptyTargetList) {
    Universe const u = universe({});
    Lattice const a(u, u"x", LetterCase::CaseSensitive);
    Lattice const b = Lattice::unknown(u);
    // With no targets, all bits set and no bit set are both true, so the two states hold at once
    // and the inverse equals the set itself.
    for (Lattice const* l : {&a, &b}) {
        EXPECT_TRUE(l->isUnknown());
        EXPECT_TRUE(l->isUndefined());
    }
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.inverse() == b);
}

TEST(Lattice, ThirtyThreeTargets) {
    TargetList names;
    // The names run from tA to ta, as 'A' + 32 is 'a'. The first and last differ only in case,
    // hence the case-sensitive lookup below.
    for (int i = 0; i < 33; ++i) names.push_back(u"t" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    Universe const u = universe(names);
    Lattice const first(u, u"tA", LetterCase::CaseSensitive);
    Lattice const rest = first.inverse();
    // 33 bits do not fit into 32, so this shows that inverse also reaches the last one.
    EXPECT_EQ(bitsOf(rest), "0" + std::string(32, '1'));
    EXPECT_EQ(rest.getBitsetResult().count(), 32u);
    EXPECT_FALSE(rest.isUnknown());
    Lattice const all = Lattice::unknown(u);
    EXPECT_TRUE(all.isUnknown());
    EXPECT_EQ(all.getBitsetResult().count(), 33u);
    EXPECT_TRUE(all.inverse().isUndefined());
    // A set combined with its inverse gives every target, and intersected with it gives none.
    EXPECT_TRUE(rest.combine(first).isUnknown());
    EXPECT_TRUE(rest.intersect(first).isUndefined());
}

TEST(Lattice, CombineAndIntersect) {
    Universe const u = universe({u"VELMOR", u"alpha", u"beta"});
    Lattice const all = Lattice::unknown(u);
    Lattice const none = all.inverse();
    Lattice const alpha(u, u"alpha", LetterCase::CaseSensitive);
    Lattice const beta(u, u"beta", LetterCase::CaseSensitive);
    // The empty set changes nothing in combine, and the full set changes nothing in intersect.
    EXPECT_TRUE(none.combine(alpha) == alpha);
    EXPECT_TRUE(all.intersect(beta) == beta);
    EXPECT_EQ(bitsOf(alpha.combine(beta)), "011");
    EXPECT_TRUE(alpha.intersect(beta).isUndefined());
    EXPECT_EQ(bitsOf(alpha.inverse()), "101");
    // Over another number of targets: an internal fault, not a read past the end.
    Lattice const two = Lattice::unknown(universe({u"a", u"b"}));
    // Three targets against two, tried in both directions, so the size check cannot depend on
    // which side is longer.
    EXPECT_THROW(alpha.combine(two), ca::utils::FatalInternalException);
    EXPECT_THROW(two.intersect(alpha), ca::utils::FatalInternalException);
}

TEST(Lattice, EqualityNeedsTheSameTargetList) {
    Universe const u = universe({u"VELMOR", u"alpha"});
    Universe const sameText = universe({u"VELMOR", u"alpha"});
    Universe const otherCase = universe({u"VELMOR", u"Alpha"});
    Lattice const a(u, u"alpha", LetterCase::CaseSensitive);
    // The lists are separate objects with equal text, so they are compared by content and not by
    // address.
    EXPECT_TRUE(a == Lattice(sameText, u"alpha", LetterCase::CaseSensitive));
    EXPECT_TRUE(a != Lattice::unknown(sameText));
    Lattice const b(otherCase, u"alpha", LetterCase::CaseInsensitive);
    // Both sets have the bits 01, but the lists differ in one letter's case. That is an error and
    // not merely unequal.
    EXPECT_THROW((void)(a == b), ca::utils::FatalInternalException);
    EXPECT_THROW((void)(a != b), ca::utils::FatalInternalException);
}

TEST(Lattice, CopiesKeepTheirNamesAndMovesEmptyTheSource) {
    // Starts over a list of one target, so the assignment below has to replace the list as well as
    // the bits.
    Lattice copy = Lattice::unknown(universe({u"x"}));
    {
        // u and original end with this block; after it, copy is what keeps the list alive.
        Universe u = universe({u"VELMOR", u"alpha"});
        Lattice const original(u, u"alpha", LetterCase::CaseSensitive);
        copy = original;
    }
    // The list lives as long as a lattice over it.
    EXPECT_EQ(copy.getTargets(), (TargetList{u"VELMOR", u"alpha"}));
    EXPECT_EQ(bitsOf(copy), "01");
    Lattice moved(std::move(copy));
    EXPECT_EQ(bitsOf(moved), "01");
    EXPECT_TRUE(copy.getTargets().empty());  // NOLINT: the moved-from state is specified
    // A moved-from lattice has neither names nor bits, so its list and its bit count still agree.
    EXPECT_EQ(copy.getBitsetResult().size(), 0u);
}

}  // namespace
