/*
 * Covers three small value types: the defaults and copies of AnalysisOptions, the supplied flags
 * of CodeInput, and a LanguageOptionsHolder that reads a feature switch until options are
 * installed. The tests build their own objects; the last one also changes a feature by name, so
 * there the scopes and the order of refreshes matter.
 */
#include <gtest/gtest.h>

#include "platform/analysis/AnalysisOptions.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/analysis/LanguageOptions.hpp"
#include "platform/base/Features.hpp"

namespace {

TEST(AnalysisOptions, DefaultsArePlainSupportNoContextNoWords) {
    ca::AnalysisOptions o;
    ASSERT_TRUE(o.getCodeGenerationSupport());
    EXPECT_FALSE(o.isCodeGen());
    EXPECT_FALSE(o.getCodeGenerationContext());
    EXPECT_FALSE(o.getReservedFlag());
    EXPECT_FALSE(o.getComputeAllValues());
    // Asserted, not merely expected: the next line dereferences the config, so a null one has to
    // end the test here.
    ASSERT_TRUE(o.getConfig());
    EXPECT_TRUE(o.getConfig()->getOptions().empty());
}

TEST(AnalysisOptions, CopySharesTheObjects) {
    ca::AnalysisOptions a(std::make_shared<forgeapp::screener::BasicCodeGenerationSupport>(), nullptr, true, false,
                          std::make_shared<ca::Config>(std::vector<std::u16string>{u"-m2"}));
    ca::AnalysisOptions b = a;
    EXPECT_EQ(a.getCodeGenerationSupport(), b.getCodeGenerationSupport());
    EXPECT_EQ(a.getConfig(), b.getConfig());
    EXPECT_TRUE(b.isCodeGen());
    EXPECT_TRUE(b.getReservedFlag());
}

TEST(CodeInput, OptionalStringsAreTextThenFileName) {
    auto both = ca::CodeInput::createFromOptional(u"x = 1;", u"f.m");
    EXPECT_TRUE(both.isSourceCodeSupplied());
    EXPECT_TRUE(both.isFileNameSupplied());
    EXPECT_EQ(both.getSourceCode(), u"x = 1;");
    EXPECT_EQ(both.getFileName(), u"f.m");

    auto nameOnly = ca::CodeInput::createFromOptional(u"", u"f.m");
    EXPECT_FALSE(nameOnly.isSourceCodeSupplied());
    EXPECT_TRUE(nameOnly.isFileNameSupplied());

    // Empty text counts as missing only when a file name is there to take its place. With both
    // empty, the input is supplied source text of length zero.
    auto neither = ca::CodeInput::createFromOptional(u"", u"");
    EXPECT_TRUE(neither.isSourceCodeSupplied());
    EXPECT_EQ(neither.getSourceCode(), u"");
    EXPECT_FALSE(neither.isFileNameSupplied());

    auto text = ca::CodeInput::createFromSourceCode(u"");
    EXPECT_TRUE(text.isSourceCodeSupplied());
    EXPECT_FALSE(text.isFileNameSupplied());
}

TEST(LanguageOptions, HolderFollowsHostUntilOptionsAreInstalled) {
    LanguageOptionsHolder holder;
    {
        foundation::feature::ScopedFeature on("FunctionsAnywhereInScript", true);
        holder.refresh();
        EXPECT_TRUE(holder.options.functionsAnywhereInScript);
    }
    // The scoped override has ended, so this refresh reads false again, provided the feature is
    // off outside the block.
    holder.refresh();
    EXPECT_FALSE(holder.options.functionsAnywhereInScript);
    // Installing clears followHost. The refresh that follows would otherwise read false from the
    // host and overwrite the installed true.
    holder.install(lf::util::LanguageOptions{true});
    holder.refresh();
    EXPECT_TRUE(holder.options.functionsAnywhereInScript);
    EXPECT_FALSE(holder.followHost);
}

}  // namespace
