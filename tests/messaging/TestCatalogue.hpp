// A small catalogue for tests: a few groups and messages built with the
// same constructors the generated catalogue uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "messaging/BuiltinDescriptors.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"

namespace vlint::test {

using FS = ca::messaging::FormatSpecifier;

// Builds message, fix and group descriptors by hand and gathers them into a Catalogue for a
// MessageDictionary to serve in tests. makeCatalogue fills the groups, then the messages, fixes
// and templates through makeMessage and makeFix, and installs a callback that lists the members of
// a group. That callback resolves ids through the dictionary it is handed, so the same id text
// must stand in the message map and in the member lists. memberIds goes the other way and turns a
// group back into ids.
inline std::unique_ptr<BuiltinMessage> makeMessage(const std::u16string& id, int severity, const std::u16string& group,
                                                    const ca::EnabledState* state, std::vector<FS> specs = {},
                                                    std::vector<std::u16string> secondary = {},
                                                    std::vector<std::u16string> presets = {}) {
    // The key factory is told the number of holes, so the count follows specs: 0 by default, 1 for
    // NAMED and its {FS{0}}.
    const std::size_t n = specs.size();
    return std::make_unique<BuiltinMessage>(id, id, Severity{severity}, group, state, std::move(specs),
                                            std::move(secondary), ReleaseInformationMap{}, u"", u"", u"",
                                            ca::messaging::makeKeyFactory(ca::text::toUtf8(id), n), std::move(presets));
}

// Takes no specifiers: the fix gets one of format 0 for each preset, so the default gives none and
// a hole count of 0. usedWith goes into a set, which drops duplicates and order.
inline std::unique_ptr<BuiltinFix> makeFix(const std::u16string& id, std::vector<std::u16string> usedWith,
                                           std::vector<std::u16string> presets = {}) {
    std::vector<FS> specs(presets.size(), FS{0});
    const std::size_t n = presets.size();
    return std::make_unique<BuiltinFix>(id, std::move(specs),
                                        std::unordered_set<std::u16string>(usedWith.begin(), usedWith.end()),
                                        ca::messages::Reliability{1}, ca::messaging::makeKeyFactory(ca::text::toUtf8(id), n),
                                        std::move(presets));
}

// Groups (priority): INTRN 5, SYNTAX 4, NITS 3, CUSTOM 2, MINFO 1, INTER 0.
// Messages: AGROW (NITS, 0, on), NOPRT (NITS, 1, on, secondary AGROW),
// BUGS (NITS, 2, off), SYNERR (SYNTAX, 3, onAlways), INTERR (INTRN, 3, onAlways),
// INFO (MINFO, 5, on), HIDDEN (NITS, 1, offHidden), NAMED (NITS, 1, on, one
// hole of format 0), MSNU and MSNE (CUSTOM, 1, on), TMMSG (INTRN, 3, onAlways).
// Fixes: AGROWf, NOPRTf, MSNUf. Templates: variableName, functionCall (CUSTOM, 1, on).
inline MessageDictionary::Catalogue makeCatalogue() {
    MessageDictionary::Catalogue c;
    struct G { const char16_t* id; int prio; bool internal; };
    // Only SYNTAX and NITS pass false for internal. Map key, descriptor and key factory of a group
    // come from one literal, with a hole count of 0.
    for (G g : {G{u"INTRN", 5, true}, G{u"SYNTAX", 4, false}, G{u"NITS", 3, false}, G{u"CUSTOM", 2, true},
                G{u"MINFO", 1, true}, G{u"INTER", 0, true}}) {
        c.groups.emplace(g.id, std::make_unique<BuiltinGroup>(g.id, g.prio, g.internal,
                                                             ca::messaging::makeKeyFactory(ca::text::toUtf8(g.id), 0)));
    }
    // The key is read from the descriptor, so the two ids cannot drift apart.
    auto add = [&](std::unique_ptr<BuiltinMessage> m) {
        ca::astapi::StringId key(m->descriptorId());
        c.messages.emplace(key, std::move(m));
    };
    add(makeMessage(u"AGROW", 0, u"NITS", &ca::EnabledState::on));
    // The empty braces hold the place of specs, so that AGROW lands in secondary.
    add(makeMessage(u"NOPRT", 1, u"NITS", &ca::EnabledState::on, {}, {u"AGROW"}));
    add(makeMessage(u"BUGS", 2, u"NITS", &ca::EnabledState::off));
    add(makeMessage(u"SYNERR", 3, u"SYNTAX", &ca::EnabledState::onAlways));
    add(makeMessage(u"INTERR", 3, u"INTRN", &ca::EnabledState::onAlways));
    add(makeMessage(u"INFO", 5, u"MINFO", &ca::EnabledState::on));
    add(makeMessage(u"HIDDEN", 1, u"NITS", &ca::EnabledState::offHidden));
    add(makeMessage(u"NAMED", 1, u"NITS", &ca::EnabledState::on, {FS{0}}));
    add(makeMessage(u"MSNU", 1, u"CUSTOM", &ca::EnabledState::on));
    add(makeMessage(u"MSNE", 1, u"CUSTOM", &ca::EnabledState::on));
    add(makeMessage(u"TMMSG", 3, u"INTRN", &ca::EnabledState::onAlways));
    c.fixes.emplace(u"AGROWf", makeFix(u"AGROWf", {u"AGROW"}));
    c.fixes.emplace(u"NOPRTf", makeFix(u"NOPRTf", {u"NOPRT"}));
    c.fixes.emplace(u"MSNUf", makeFix(u"MSNUf", {u"MSNU", u"MSNE"}));
    // Templates are built like messages with one hole but go into a map of their own. They name
    // CUSTOM as their group, yet the member list below leaves them out.
    for (const char16_t* t : {u"variableName", u"functionCall"}) {
        c.templates.emplace(t, makeMessage(t, 1, u"CUSTOM", &ca::EnabledState::on, {FS{0}}));
    }
    // Captures nothing, so it stays valid after the catalogue is returned. The messages are
    // reached only through the dictionary passed in.
    c.groupMembers = [](MessageDictionary& d, const IGroupDescriptor* g) {
        // Built once, on the first call. INTER stands here with an empty list so that it yields an
        // empty group and not the exception below.
        static const std::vector<std::pair<std::u16string, std::vector<std::u16string>>> members{
            {u"NITS", {u"AGROW", u"NOPRT", u"BUGS", u"HIDDEN", u"NAMED"}},
            {u"SYNTAX", {u"SYNERR"}},
            {u"INTRN", {u"INTERR", u"TMMSG"}},
            {u"MINFO", {u"INFO"}},
            {u"CUSTOM", {u"MSNU", u"MSNE"}},
            {u"INTER", {}}};
        for (const auto& [group, ids] : members) {
            if (group != g->descriptorId()) continue;
            auto v = std::make_shared<GroupMembers>();
            for (const auto& id : ids) v->push_back(d.getMutableBuiltinMessage(ca::astapi::StringId(id)));
            return v;
        }
        // Reached for a group id with no row above, so a group added to the catalogue needs a row
        // too, even an empty one.
        throw ca::utils::FatalInternalException();
    };
    return c;
}

// Keeps the order in which the dictionary returns the members, so comparing with a literal list
// checks the order as well.
inline std::vector<std::u16string> memberIds(const MessageDictionary& d, const std::u16string& group) {
    std::vector<std::u16string> out;
    for (const IMessageDescriptor* m : d.getMessagesInGroup(d.findGroup(group))) out.push_back(m->getDescriptorID());
    return out;
}

}  // namespace vlint::test
