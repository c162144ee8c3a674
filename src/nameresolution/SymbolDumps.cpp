#include "nameresolution/SymbolDumps.hpp"

#include <vector>

#include "core/Printers.hpp"
#include "platform/base/Text.hpp"

namespace ca::core {

std::u16string_view clueName(clue::Clue c) {
    static constexpr std::u16string_view names[clue::kClueCount] = {u"Err", u"Fd", u"Fu", u"Vd", u"Va", u"Vu",
                                                                     u"Du",  u"Amb", u"Cd", u"Cu", u"Ev", u"En"};
    return c < clue::kClueCount ? names[c] : u"?";
}

}  // namespace ca::core

namespace {

using ca::core::isNull;
using ca::core::SymbolRecord;
using ca::core::TreeNode;
using ca::core::WideStream;

std::int64_t asSigned(std::uint32_t index) { return index == ca::core::kNoSymbol ? -1 : std::int64_t{index}; }

bool isVariableClue(ca::core::clue::Clue c) {
    return c == ca::core::clue::Vd || c == ca::core::clue::Va || c == ca::core::clue::Vu;
}

std::u16string_view nameOrVoid(SymbolRecord const& r) { return r.name.empty() ? u"<VOID>" : r.name.view(); }

// A line or column number, "?" for a node without a line map.
std::u16string lineOf(TreeNode const* n) {
    ca::core::NodePosition const p = n->getPosition();
    return p.hasMap() ? ca::text::toDecimal(p.getLine()) : u"?";
}
std::u16string columnOf(TreeNode const* n) {
    ca::core::NodePosition const p = n->getPosition();
    return p.hasMap() ? ca::text::toDecimal(p.getColumn()) : u"?";
}

std::u16string dataTypeName(ca::core::DataType t) {
    WideStream s;
    s << t;
    return s.str();
}

}  // namespace

void dumpSymbolTable(WideStream& out, ca::core::SymbolTable const& symbols) {
    for (std::uint32_t i = 0; i < symbols.getRecordCount(); ++i) {
        SymbolRecord const& r = symbols.getRecord(i);
        std::int64_t const head = isNull(r.head) ? -1 : std::int64_t{r.head->getSerial()};
        out << ca::text::format(u"%3d ", {std::int64_t{i}}) << ca::text::format(u"%20s <%3d>", {nameOrVoid(r), head})
            << ca::text::format(u"  NX %3d, P %3d, CH %3d  ", {asSigned(r.NX), asSigned(r.P), asSigned(r.CH)})
            << r.clue << u' ';
        ca::core::printIdClassifications(out, r.idClassification);
        ca::core::printVcosClassifications(out, r.vcosClassification);
        for (TreeNode const* n = r.head; !isNull(n); n = n->getNextOccurrence())
            out << ca::text::format(u" %d", {std::int64_t{n->getSerial()}});
        out << u'\n';
    }
}

void dumpSymbolTableWithUses(WideStream& out, ca::core::SymbolTable const& symbols) {
    using ca::core::IdClassification;
    for (std::uint32_t i = 0; i < symbols.getRecordCount(); ++i) {
        SymbolRecord const& r = symbols.getRecord(i);
        out << ca::text::format(u"%3d %20s ", {std::int64_t{i}, nameOrVoid(r)})
            << ca::text::format(u"%3d ", {asSigned(r.P)}) << ca::core::clueName(r.clue).substr(0, 1) << u' ';
        ca::core::IdClassificationSet shown;
        for (IdClassification c : {IdClassification::CHUsed, IdClassification::CHSet, IdClassification::Amb})
            if (r.idClassification.test(c)) shown.insert(c);
        ca::core::printIdClassifications(out, shown);
        ca::core::printVcosClassifications(out, r.vcosClassification);
        if (r.clue == ca::core::clue::Fd) {
            for (TreeNode const* n = r.head; !isNull(n); n = n->getNextOccurrence()) {
                auto const use = n->getIdUse();
                if (use == ca::core::idUse::FunDef || use == ca::core::idUse::SubfunDef ||
                    use == ca::core::idUse::NestDef) {
                    out << u' ' << lineOf(n) << u'/' << columnOf(n);
                    break;
                }
            }
        }
        out << u'\n';
    }
}

void dumpFunctionTable(WideStream& out, ca::core::SymbolTable const& symbols) {
    constexpr std::size_t kMostOccurrences = 100;
    bool anyFunction = false;
    for (std::uint32_t i = 1; i < symbols.getRecordCount() && !anyFunction; ++i)
        anyFunction = !isVariableClue(symbols.getRecord(i).clue);
    if (anyFunction) {
        out << u"FUNCTIONS: ";
        for (std::uint32_t i = 1; i < symbols.getRecordCount(); ++i) {
            SymbolRecord const& r = symbols.getRecord(i);
            if (isVariableClue(r.clue)) continue;
            out << u' ';
            ca::core::printNodeText(out, r.head);
        }
        out << u'\n';
    }
    for (std::uint32_t i = 1; i < symbols.getRecordCount(); ++i) {
        SymbolRecord const& r = symbols.getRecord(i);
        if (!isVariableClue(r.clue)) continue;
        ca::core::printNodeText(out, r.head);
        out << u":\n";
        std::vector<TreeNode const*> uses;
        for (TreeNode const* n = r.head; !isNull(n) && uses.size() < kMostOccurrences; n = n->getNextOccurrence())
            uses.push_back(n);
        std::vector<bool> printed(uses.size(), false);
        bool anyUnknown = false;
        for (TreeNode const* n : uses) anyUnknown = anyUnknown || n->getDataType() == ca::core::DT_UNKNOWN;
        if (anyUnknown) {
            out << ca::text::format(u"    %20s:", {std::u16string_view(u"???")});
            for (std::size_t k = 0; k < uses.size(); ++k) {
                if (uses[k]->getDataType() != ca::core::DT_UNKNOWN) continue;
                out << u' ' << lineOf(uses[k]);
                printed[k] = true;
            }
            out << u'\n';
        }
        for (std::size_t k = 0; k < uses.size(); ++k) {
            if (printed[k]) continue;
            ca::core::DataType const type = uses[k]->getDataType();
            out << ca::text::format(u"    %20s:", {std::u16string_view(dataTypeName(type))});
            for (std::size_t m = k; m < uses.size(); ++m) {
                if (printed[m] || uses[m]->getDataType() != type) continue;
                out << u' ' << lineOf(uses[m]);
                printed[m] = true;
            }
            out << u'\n';
        }
    }
}
