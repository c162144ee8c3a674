// Engine operations that the lint checks call: whether an expression may
// call a function, whether indexing in a class may run class code, and the
// missing commas between list elements.
#include <array>
#include <vector>

#include "core/Accessors.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "driver/VLNT.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"

using ca::core::isNull;
using ca::core::TreeNode;

bool isCallableBaseType(ca::core::DataType type) {
    return type == ca::core::DT_UNK || type == ca::core::DT_STRING || type == ca::core::DT_STRUCT ||
           type == ca::core::DT_UNKNOWN;
}

bool VLNT::mayCallFunction(TreeNode const* node) {
    while (node->is(TKIND::PARENS)) node = ca::core::parens::getExpression(node);
    switch (node->getKind()) {
    case TKIND::LP:
    case TKIND::CELL:
    case TKIND::CALL:
        return true;
    case TKIND::DOTLP:
        if (isCallableBaseType(ca::core::index::getBase(node)->getDataType())) return true;
        return redefinesIndexing(node, vcosAnalysis, *symbols);
    case TKIND::DOT:
        return isCallableBaseType(ca::core::index::getBase(node)->getDataType());
    case TKIND::SUBSCR: {
        TreeNode const* base = ca::core::index::getBase(node);
        if (base->is(TKIND::ID) && ca::utils::getIdDataType(base) == 1)
            return redefinesIndexing(node, vcosAnalysis, *symbols);
        return true;
    }
    default:
        return false;
    }
}

bool VLNT::redefinesIndexing(TreeNode const* node, std::shared_ptr<ca::vcos::VcosAnalysis> vcos,
                             ca::core::SymbolTable const& table) {
    static std::array<std::u16string, 3> const mixins{u"velmor.mixin.indexing.RedefinesDot",
                                                      u"velmor.mixin.indexing.RedefinesParen",
                                                      u"velmor.mixin.indexing.RedefinesBrace"};
    static std::vector<ca::utils::StringReference> const methods{
        u"dotReference",   u"dotAssign",   u"dotListLength",   u"parenReference", u"parenAssign",
        u"parenListLength", u"braceReference", u"braceAssign", u"braceListLength"};
    TreeNode const* classdef = ca::core::getEnclosingOfKind(node, TKIND::CLASSDEF);
    bool const inClass = !isNull(classdef);
    if (inClass && vcos)
        for (std::u16string const& m : mixins)
            if (vcos->isDerivedFrom(classdef, m)) return true;
    vcos.reset();
    if (inClass) {
        std::uint32_t const scope = ca::core::classdef::getName(classdef)->getValue();
        for (ca::utils::StringReference const& m : methods)
            if (table.findInScope(m, scope) != ca::core::kNoSymbol) return true;
    }
    if (table.getRecordCount() > 1) {
        ca::core::SymbolRecord const& main = table.getRecord(1);
        if (main.clue == ca::core::clue::Fd)
            for (ca::utils::StringReference const& m : methods)
                if (main.name.view() == m.view()) return true;
    }
    return false;
}

void VLNT::reportMissingCommas(TreeNode const* first) {
    TreeNode const* e = ca::core::isMatrix(first) ? ca::core::matrix::getFirstRow(first) : first;
    for (; !isNull(e); e = e->getNext()) {
        TreeNode const* n = e->getNext();
        if (isNull(n) || !n->isNoComma()) continue;
        auto item = ca::messaging::makeBuiltinMessageItem(dictionary, ca::ids::msg::NCOMMA());
        if (!item) continue;
        out.addItem(std::move(item), n->getLastLeftDescendant());
        if (auto f = ca::messaging::makeBuiltinFixItem(dictionary, ca::ids::fix::NCOMMAf())) {
            out.addItem(std::move(f));
            // Inserted after the element's last character, in front of the
            // one that follows it.
            std::uint32_t const p = ca::core::subtreeLastPosition(e) + 1;
            out.replacePosition(p, p - 1, u",");
        }
    }
}
