// A scanned source with a collector over it and the built-in catalogue, for
// driving one report pass with the records a test makes.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LexerFixture.hpp"
#include "printoptions/PrintOptions.hpp"
#include "messaging/ConfigText.hpp"
#include "messaging/IO.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "messaging/MessagePrinter.hpp"

namespace reporttest {

struct Reported {
    lexertest::Scanned scanned;
    MessageDictionary dictionary;
    ca::messaging::IO io;
    std::vector<ca::astapi::SourceRange> excluded;
    std::unique_ptr<ca::messaging::MSG_OUT> out;

    explicit Reported(std::u16string text) : scanned(std::move(text)) {
        io.setSourceMaps(&scanned.map, &scanned.code);
        out = std::make_unique<ca::messaging::MSG_OUT>(&io, &dictionary, &scanned.map, &scanned.code,
                                                       &scanned.pragmas, &excluded);
        out->reset_messages();
        out->set_fix(true);
    }
    explicit Reported(std::string_view utf8) : Reported(ca::text::fromUtf8(utf8)) {}

    // A token node over the source text at the 1-based position.
    ca::core::TreeNode* token(TKIND kind, std::uint32_t position, std::uint32_t length) {
        return scanned.pool->newNode(kind, 0, position, length);
    }
    // A token that recovery inserted: it takes no room.
    ca::core::TreeNode* inserted(TKIND kind, std::uint32_t position) {
        return scanned.pool->newLeafNode(kind, 0, position);
    }
    // 1-based position of the n-th (from 0) occurrence of what.
    std::uint32_t at(std::string_view what, int n = 0) const {
        std::size_t p = 0;
        for (int i = 0; i <= n; ++i) p = scanned.code.sourceText.find(ca::text::fromUtf8(what), i == 0 ? 0 : p + 1);
        return static_cast<std::uint32_t>(p + 1);
    }
    // Applies a settings text as "-CFG:" does.
    void configure(std::u16string_view settings) {
        ca::messaging::applyConfigResult(ca::messaging::processConfigText(settings, dictionary), dictionary);
    }

    const std::vector<ca::messages::Message>& messages() {
        out->dump_messages();
        return io.getMessages();
    }

    // "ID line:c1-c2" per message.
    std::vector<std::string> ids() {
        std::vector<std::string> v;
        for (const auto& m : messages()) {
            const auto p = m.getPosition();
            v.push_back(ca::text::toUtf8(m.getMessageTag()) + " " + std::to_string(p.line) + ":" +
                        std::to_string(p.startColumn) + "-" + std::to_string(p.endColumn));
        }
        return v;
    }

    // The printed lines with IDs: one per message, fix and change.
    std::vector<std::string> lines() {
        ca::clients::Options options;
        options.setPrintIds(true);
        options.setPrintFixes(true);
        ca::messaging::MessagePrinter printer(options);
        std::vector<std::string> result;
        for (const auto& m : messages()) {
            result.push_back(ca::text::toUtf8(printer.print(m)));
            for (const auto& f : m.getFixes()) {
                result.push_back(ca::text::toUtf8(printer.print(f)));
                for (const auto& c : f.getChanges()) result.push_back(ca::text::toUtf8(printer.print(c)));
            }
        }
        return result;
    }

    // The source with the changes of one fix applied, the last position first.
    std::u16string apply(const ca::messages::Fix& f) const {
        std::u16string t = scanned.code.sourceText;
        struct Edit {
            std::uint32_t start, end;
            std::u16string text;
        };
        std::vector<Edit> edits;
        for (const auto& c : f.getChanges()) {
            edits.push_back({scanned.map.mapLineColumnToPosition(c.getStartPosition()),
                             scanned.map.mapLineColumnToPosition(c.getEndPosition()), c.getReplacement()});
        }
        std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
        for (const auto& e : edits) t.replace(e.start - 1, e.end + 1 >= e.start ? e.end + 1 - e.start : 0, e.text);
        return t;
    }
};

}  // namespace reporttest
