#include "parsing/LexicalDiagnostics.hpp"

#include <array>

#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/StringId.hpp"

namespace ca::core {

namespace {

using ca::astapi::StringId;

const std::array<StringId, kLexicalCodeCount>& messageIds() {
    static const std::array<StringId, kLexicalCodeCount> ids = {
        StringId(u"BINARYTOOLONG"), StringId(u"DEEPC"),   StringId(u"DEEPN"),   StringId(u"MDEEP"),
        StringId(u"DEEPS"),         StringId(u"EMTAG"),   StringId(u"HEXTOOLONG"), StringId(u"INBLK"),
        StringId(u"BADFP"),         StringId(u"BADCT"),   StringId(u"BADHBB"),  StringId(u"BADHBH"),
        StringId(u"BADCH"),         StringId(u"BADNE"),   StringId(u"RESWD"),   StringId(u"BADSP"),
        StringId(u"TEXTL"),         StringId(u"BADHBBT"), StringId(u"BADHBHT"), StringId(u"BADOT"),
        StringId(u"STRIN"),         StringId(u"DOUQT"),
    };
    return ids;
}

struct FixIds {
    StringId emtag{u"EMTAGf"};
    StringId badct{u"BADCTf"};
    StringId badne{u"BADNEf"};
    StringId badotf{u"BADOTf"};
    StringId badotg{u"BADOTg"};
    StringId badoth{u"BADOTh"};
};

const FixIds& fixIds() {
    static const FixIds ids;
    return ids;
}

// One change per run of bidirectional controls from start to the end of its
// line.
void removeBidiControls(ca::messaging::MSG_OUT& out, const ca::utils::CodeManager& code, std::uint32_t start) {
    const std::uint32_t length = code.length;
    if (start == 0 || start > length) throw ca::utils::FatalInternalException();
    std::uint32_t p = start;
    while (p <= length) {
        const char16_t c = code.data[p - 1];
        if (c == u'\n' || c == u'\r') break;
        if (isBidiControl(c)) {
            std::uint32_t q = p;
            while (q <= length && isBidiControl(code.data[q - 1])) ++q;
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
    const FixIds& fixes = fixIds();
    for (const LexicalDiagnostic& d : diagnostics) {
        if (d.code >= kLexicalCodeCount) continue;
        const std::uint32_t start = d.range.start;
        const std::uint32_t end = d.range.end;
        out.addItem(makeBuiltinMessageItem(dictionary, ids[d.code]), start, end - start + 1);
        switch (d.code) {
            case kLexCodeOldCodegenPragma:
                out.addItem(makeBuiltinFixItem(dictionary, fixes.emtag));
                out.replacePosition(start, end, u"codegen");
                break;
            case kLexCodeBidiControl:
                out.addItem(makeBuiltinFixItem(dictionary, fixes.badct));
                removeBidiControls(out, code, start);
                break;
            case kLexCodeBadNotEqual:
                out.addItem(makeBuiltinFixItem(dictionary, fixes.badne));
                out.replacePosition(start, start, u"~");
                break;
            case kLexCodeDoubleDot:
                out.addItem(makeBuiltinFixItem(dictionary, fixes.badotf));
                out.replacePosition(start + 1, start, u".");
                out.addItem(makeBuiltinFixItem(dictionary, fixes.badotg));
                out.replacePosition(start + 1, start + 1, u"");
                out.addItem(makeBuiltinFixItem(dictionary, fixes.badoth));
                out.replacePosition(start, start + 1, u"");
                break;
            default:
                break;
        }
    }
}

}  // namespace ca::core
