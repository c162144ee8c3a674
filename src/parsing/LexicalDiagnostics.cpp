/*
 * Walks the scanner's records in order and writes each one to the output as a message, followed
 * for four of the codes by fix items and their text changes. The record's code picks the message
 * from a table and then selects the fix in a switch. Positions are 1-based with an inclusive end
 * throughout, as in the records. Only the bidirectional-control fix reads the source buffer; the
 * others work from the record's range alone.
 */
#include "parsing/LexicalDiagnostics.hpp"

#include <array>

#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/StringId.hpp"

namespace ca::core {

namespace {

using ca::astapi::StringId;
namespace msg = ca::ids::msg;
namespace fix = ca::ids::fix;

const std::array<StringId, kLexicalCodeCount>& messageIds() {
    // Indexed by LexicalCode, so the entries must stay in the order of that enum's values.
    static const std::array<StringId, kLexicalCodeCount> ids = {
        msg::BINARYTOOLONG(), msg::DEEPC(), msg::DEEPN(), msg::MDEEP(),
        msg::DEEPS(), msg::EMTAG(), msg::HEXTOOLONG(), msg::INBLK(),
        msg::BADFP(), msg::BADCT(), msg::BADHBB(), msg::BADHBH(),
        msg::BADCH(), msg::BADNE(), msg::RESWD(), msg::BADSP(),
        msg::TEXTL(), msg::BADHBBT(), msg::BADHBHT(), msg::BADOT(),
        msg::STRIN(), msg::DOUQT(),
    };
    return ids;
}

// One change per run of bidirectional controls from start to the end of its
// line.
void removeBidiControls(ca::messaging::MSG_OUT& out, const ca::utils::CodeManager& code, std::uint32_t start) {
    const std::uint32_t length = code.length;
    // Checked first because the loop reads data[p - 1], which for a start of 0 would wrap around.
    if (start == 0 || start > length) throw ca::utils::FatalInternalException();
    std::uint32_t p = start;
    while (p <= length) {
        const char16_t c = code.data[p - 1];
        if (c == u'\n' || c == u'\r') break;
        if (isBidiControl(c)) {
            std::uint32_t q = p;
            while (q <= length && isBidiControl(code.data[q - 1])) ++q;
            // q stands one past the run, so controls at 5, 6 and 7 give q = 8 and one removal of
            // 5..7.
            out.replacePosition(p, q - 1, u"");
            p = q;
            continue;
        }
        ++p;
    }
}

}  // namespace

void reportLexerDiagnostics(const std::vector<LexicalDiagnostic>& diagnostics, ca::messaging::MSG_OUT& out,
                            const MessageDictionary& dictionary, const ca::utils::CodeManager& code) {
    using ca::messaging::makeBuiltinFixItem;
    using ca::messaging::makeBuiltinMessageItem;
    const auto& ids = messageIds();
    for (const LexicalDiagnostic& d : diagnostics) {
        if (d.code >= kLexicalCodeCount) continue;
        const std::uint32_t start = d.range.start;
        const std::uint32_t end = d.range.end;
        // The end is inclusive: a record over 10..11 has length 2.
        out.addItem(makeBuiltinMessageItem(dictionary, ids[d.code]), start, end - start + 1);
        switch (d.code) {
            case kLexCodeOldCodegenPragma:
                out.addItem(makeBuiltinFixItem(dictionary, fix::EMTAGf()));
                out.replacePosition(start, end, u"codegen");
                break;
            case kLexCodeBidiControl:
                out.addItem(makeBuiltinFixItem(dictionary, fix::BADCTf()));
                removeBidiControls(out, code, start);
                break;
            case kLexCodeBadNotEqual:
                out.addItem(makeBuiltinFixItem(dictionary, fix::BADNEf()));
                // Only the first character changes, so "!=" becomes "~=".
                out.replacePosition(start, start, u"~");
                break;
            case kLexCodeDoubleDot:
                out.addItem(makeBuiltinFixItem(dictionary, fix::BADOTf()));
                // The end lies before the start, so no character is replaced: for ".." at 10..11
                // the range is 11..10, and the new dot goes between the two.
                out.replacePosition(start + 1, start, u".");
                out.addItem(makeBuiltinFixItem(dictionary, fix::BADOTg()));
                out.replacePosition(start + 1, start + 1, u"");
                out.addItem(makeBuiltinFixItem(dictionary, fix::BADOTh()));
                out.replacePosition(start, start + 1, u"");
                break;
            default:
                break;
        }
    }
}

}  // namespace ca::core
