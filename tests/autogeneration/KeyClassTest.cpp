// Catalogue key classes and the key factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "autogeneration/CatalogueKeys.hpp"
#include "autogeneration/KeyClass.hpp"

namespace {

namespace keys = ZizuDavirudo::caBuiltins;
using ca::autogeneration::makeKey;
using Texts = std::vector<std::u16string>;

std::vector<std::u16string> argumentTexts(const resource_core::BaseMsgID& key) {
    std::vector<std::u16string> out;
    for (const auto& a : key.getArguments()) {
        EXPECT_EQ(a.index(), 2u) << "every argument is a 16-bit text";
        if (const auto* t = std::get_if<std::u16string>(&a)) out.push_back(*t);
    }
    return out;
}

TEST(KeyClass, KeyWithoutArgumentsIgnoresItsTexts) {
    for (const Texts& given : {Texts{}, Texts{u"a", u"b", u"c", u"d", u"e"}}) {
        auto key = makeKey<keys::CLCLS>(given);
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->getArguments().empty());
        EXPECT_EQ(key->getArguments().capacity(), 0u);
        EXPECT_EQ(key->getCatalogName(), "ZizuDavirudo:caBuiltins");
        EXPECT_EQ(key->getTextKey(), "CLCLS");
        EXPECT_EQ(key.use_count(), 1);
    }
}

TEST(KeyClass, FactoriesTakeTheFirstTextsInOrder) {
    struct Case {
        std::shared_ptr<resource_core::BaseMsgID> key;
        const char* textKey;
        Texts expected;
    };
    const Texts five{u"a", u"b", u"c", u"d", u"e"};
    const Case cases[] = {
        {makeKey<keys::IncompatDirectFix>({u"x", u"y", u"z"}), "IncompatDirectFix", {u"x", u"y"}},
        {makeKey<keys::MTHCS>(five), "MTHCS", {u"a", u"b", u"c", u"d"}},
        {makeKey<keys::MTHCS2>(five), "MTHCS2", {u"a", u"b", u"c"}},
        {makeKey<keys::MTHCS3>(five), "MTHCS3", {u"a", u"b"}},
        {makeKey<keys::IncompatDiscourage0>(five), "IncompatDiscourage0", {u"a"}},
        {makeKey<keys::PROPERROR>({u""}), "PROPERROR", {u""}},
        {makeKey<keys::NEWLINEf>({u"sprintf('\\n')"}), "NEWLINEf", {u"sprintf('\\n')"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textKey);
        EXPECT_EQ(c.key->getTextKey(), c.textKey);
        EXPECT_EQ(c.key->getCatalogName(), "ZizuDavirudo:caBuiltins");
        EXPECT_EQ(argumentTexts(*c.key), c.expected);
    }
}

TEST(KeyClass, ShortListFillsTheMissingArgumentsWithEmptyTexts) {
    auto key = makeKey<keys::MTHCS>({u"only"});
    EXPECT_EQ(argumentTexts(*key), (Texts{u"only", u"", u"", u""}));
}

TEST(KeyClass, EveryCallMakesANewKeyAndCopiesAreIndependent) {
    auto first = makeKey<keys::PROCS>({u"1", u"2", u"3", u"4"});
    auto second = makeKey<keys::PROCS>({u"1", u"2", u"3", u"4"});
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(argumentTexts(*first), argumentTexts(*second));
    EXPECT_EQ(first->getTextKey(), second->getTextKey());

    auto copy = std::make_unique<resource_core::BaseMsgID>(*first);
    first.reset();
    EXPECT_EQ(argumentTexts(*copy), (Texts{u"1", u"2", u"3", u"4"}));
    EXPECT_EQ(copy->getTextKey(), "PROCS");
    EXPECT_EQ(copy->getCatalogName(), "ZizuDavirudo:caBuiltins");
}

TEST(KeyClass, ConstructorsTakeTheirArityOfTexts) {
    keys::NOLHS none;
    EXPECT_TRUE(none.getArguments().empty());
    keys::DCCSP four(u"a", u"b", u"", u"d");
    EXPECT_EQ(argumentTexts(four), (Texts{u"a", u"b", u"", u"d"}));
    EXPECT_EQ(four.getTextKey(), "DCCSP");
    static_assert(keys::IncompatDiscourage0::kArguments == 1, "a digit in a key name is not its arity");
    static_assert(keys::MTHCS3::kArguments == 2);
    static_assert(keys::MTHCS2::kArguments == 3);
    static_assert(keys::IncompatNamespaceRemoveFuture0::kArguments == 1);
}

}  // namespace
