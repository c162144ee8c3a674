/*
 * Runs short configuration texts through the parser and checks the settings, the error line and
 * the rejected text that come back. The settings are flattened into one string, so a table row can
 * state order, kind, ID and state at once. The later tests apply parsed results to a dictionary,
 * where a setting acts on what earlier ones left behind.
 */
#include <gtest/gtest.h>

#include "TestCatalogue.hpp"
#include "messaging/ConfigText.hpp"

using namespace vlint::test;
using namespace ca::messages;
using ca::messaging::processConfigText;

namespace {

// One letter per setting: M message, G group, A disable-all; then the ID
// and + or - for the enabled state.
std::string describe(const ca::messaging::ConfigResult& r) {
    std::string out;
    for (const auto& s : r.settings) {
        if (!out.empty()) out += " ";
        // Tested first, since a disable-all setting is written as a bare A, without ID or state:
        // "0*" gives "A".
        if (dynamic_cast<const DisableAllMessagesSetting*>(s.get())) {
            out += "A";
            continue;
        }
        out += dynamic_cast<const GroupSetting*>(s.get()) ? "G" : "M";
        out += ca::text::toUtf8(s->getMessageId());
        // The enabled state is dereferenced without a test, so a setting that gets here must carry
        // one.
        out += *s->getEnabled() ? "+" : "-";
    }
    return out;
}

}  // namespace

TEST(ConfigText, LinesTable) {
    MessageDictionary groups(makeCatalogue());
    struct Case {
        std::u16string text;
        std::string settings;
        std::uint32_t errorLine;
    };
    const Case cases[] = {
        {u"", "", 0},
        {u"#1AGROW", "", 0},
        {u"1AGROW\n0AGROW", "MAGROW+ MAGROW-", 0},
        {u"x", "", 1},
        {u"1AGROW\n\nx\n0BUGS", "MAGROW+", 3},
        {u"12AGROW", "MAGROW+", 0},
        {u"1OR2", "MOR2+", 0},
        {u"11", "M+", 0},
        {u"1", "M+", 0},
        {u"1SYNTAX", "GSYNTAX+", 0},
        {u"1syntax", "Msyntax+", 0},
        {u"0*", "A", 0},
        {u"0 *", "M *-", 0},
        {u"1*", "M*+", 0},
        {u"1AGROW\r\n0NITS\r1BUGS\n", "MAGROW+ GNITS- MBUGS+", 0},
        {u" 1AGROW", "", 1},
    };
    for (const auto& c : cases) {
        auto r = processConfigText(c.text, groups);
        EXPECT_EQ(describe(r), c.settings) << ca::text::toUtf8(c.text);
        EXPECT_EQ(r.errorLine, c.errorLine) << ca::text::toUtf8(c.text);
    }
    auto bad = processConfigText(u"1AGROW\n\nxyz\n0BUGS", groups);
    EXPECT_EQ(bad.errorText, u"xyz");
}

TEST(ConfigText, AppliedInOrder) {
    MessageDictionary d(makeCatalogue());
    // The order matters: 0* turns off what can be disabled, then 1AGROW turns its messages back
    // on. NAMED shows that the first line took effect.
    auto r = processConfigText(u"0*\n1AGROW", d);
    ca::messaging::applyConfigResult(r, d);
    EXPECT_TRUE(d.findMessage(u"AGROW")->isEnabled());
    EXPECT_TRUE(d.findMessage(u"NOPRT")->isEnabled());  // lists AGROW among its secondary IDs
    EXPECT_FALSE(d.findMessage(u"NAMED")->isEnabled());
    EXPECT_TRUE(d.findMessage(u"SYNERR")->isEnabled());

    d.reset();
    // Two settings for one ID are both applied, so the last one decides.
    ca::messaging::applyConfigResult(processConfigText(u"1AGROW\n0AGROW", d), d);
    EXPECT_FALSE(d.findMessage(u"AGROW")->isEnabled());
}

TEST(ConfigText, BuiltinCatalogueEntryPoint) {
    // With the built-in catalogue; never throws.
    auto r = processConfigText(u"1AGROW\nq");
    EXPECT_EQ(r.settings.size(), 1u);
    EXPECT_EQ(r.errorLine, 2u);
}
