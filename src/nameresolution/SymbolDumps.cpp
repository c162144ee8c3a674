#include "nameresolution/SymbolDumps.hpp"

#include <array>

#include "platform/base/Text.hpp"

namespace ca::core {

std::u16string_view clueName(clue::Clue c) {
    static constexpr std::array<std::u16string_view, clue::kClueCount> names{
        u"Err", u"Fd", u"Fu", u"Vd", u"Va", u"Vu", u"Du", u"Amb", u"Cd", u"Cu", u"Ev", u"En"};
    return c < names.size() ? names[c] : u"?";
}

}  // namespace ca::core

namespace {

using ca::core::SymbolRecord;

std::int64_t asSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }

bool isVariableClue(ca::core::clue::Clue c) {
    return c == ca::core::clue::Vd || c == ca::core::clue::Va || c == ca::core::clue::Vu;
}

void writeIdClassification(ca::core::WideStream& out, ca::core::IdClassificationSet set) {
    static constexpr std::array<std::u16string_view, ca::core::kIdClassificationCount> names{
        u"",    u"CHUsed", u"CHSet", u"Redef", u"IsChild", u"IsUsed", u"IsSet", u"GLO",   u"PER",
        u"IN",  u"OUT",    u"Amb",   u"Param", u"Xtrin",   u"Spmdf",  u"HasChild",
        u"ArgumentValidation", u"StaticImport"};
    for (unsigned i = 1; i < names.size(); ++i)
        if (set.test(static_cast<ca::core::IdClassification>(i))) out << u" " << names[i];
}

void writeVcosClassification(ca::core::WideStream& out, ca::core::VcosClassificationSet set) {
    static constexpr std::array<std::u16string_view, ca::core::kVcosClassificationCount> names{
        u"Ctor", u"Enum", u"Proto", u"Class", u"Method", u"Property", u"Event"};
    for (unsigned i = 0; i < names.size(); ++i)
        if (set.test(static_cast<ca::core::VcosClassification>(i))) out << u" " << names[i];
}

}  // namespace

void dumpSymbolTable(ca::core::WideStream& out, ca::core::SymbolTable const& symbols) {
    for (std::uint32_t i = 0; i < symbols.getRecordCount(); ++i) {
        SymbolRecord const& r = symbols.getRecord(i);
        out << ca::text::format(u"%3d ", {std::int64_t{i}}) << r.name
            << ca::text::format(u"  NX %3d, P %3d, CH %3d  ", {asSigned(r.NX), asSigned(r.P), asSigned(r.CH)})
            << ca::core::clueName(r.clue) << u'\n';
    }
}

void dumpSymbolTableWithUses(ca::core::WideStream& out, ca::core::SymbolTable const& symbols) {
    for (std::uint32_t i = 0; i < symbols.getRecordCount(); ++i) {
        SymbolRecord const& r = symbols.getRecord(i);
        out << ca::text::format(u"%3d %20s ", {std::int64_t{i}, r.name.view()}) << ca::core::clueName(r.clue);
        writeIdClassification(out, r.idClassification);
        writeVcosClassification(out, r.vcosClassification);
        for (ca::core::TreeNode const* n = r.head; !ca::core::isNull(n); n = n->getNextOccurrence()) {
            ca::core::NodePosition const p = n->getPosition();
            std::int64_t line = p.hasMap() ? p.getLine() : 0;
            std::int64_t column = p.hasMap() ? p.getColumn() : 0;
            out << ca::text::format(u" %d/%d", {line, column});
        }
        out << u'\n';
    }
}

void dumpFunctionTable(ca::core::WideStream& out, ca::core::SymbolTable const& symbols) {
    out << u"FUNCTIONS: ";
    for (std::uint32_t i = 1; i < symbols.getRecordCount(); ++i) {
        SymbolRecord const& r = symbols.getRecord(i);
        if (!isVariableClue(r.clue)) out << r.name << u' ';
    }
    out << u'\n';
    for (std::uint32_t i = 1; i < symbols.getRecordCount(); ++i) {
        SymbolRecord const& r = symbols.getRecord(i);
        if (!isVariableClue(r.clue)) continue;
        ca::text::TextBuilder lines;
        int uses = 0;
        for (ca::core::TreeNode const* n = r.head; !ca::core::isNull(n) && uses < 100;
             n = n->getNextOccurrence(), ++uses) {
            if (n->getDataType() != ca::core::DT_UNKNOWN) continue;
            ca::core::NodePosition const p = n->getPosition();
            lines.append(ca::text::format(u" %d", {std::int64_t{p.hasMap() ? p.getLine() : 0}}));
        }
        if (lines.size() != 0) out << ca::text::format(u"    %20s:", {r.name.view()}) << lines.str() << u'\n';
    }
}
