// Questions the lint checks ask about calls and class indexing.
#include "lint/CallQueries.hpp"

#include <array>
#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"

using ca::core::isNull;
using ca::core::TreeNode;

// Answers from node kinds, data types and the symbol table whether an expression may run a
// function, and counts the arguments of a call. mayCallFunction() settles what it can from the
// node and its base, and passes the class cases to redefinesIndexing(), which looks for signs that
// the class replaces dot, paren or brace indexing. Nothing in the tree or the table is changed.
bool isCallableBaseType(ca::core::DataType type) {
    return type == ca::core::DT_UNK || type == ca::core::DT_STRING || type == ca::core::DT_STRUCT ||
           type == ca::core::DT_UNKNOWN;
}

// An LP node also gives -1, so callers can tell "not a call node" from 0, a call without
// arguments.
std::int32_t callArgumentCount(TreeNode const* node) {
    if (!node->is(TKIND::CALL) && !node->is(TKIND::DCALL)) return -1;
    std::int32_t n = 0;
    for (TreeNode const* a = node->getRight(); !isNull(a); a = a->getNext()) ++n;
    return n;
}

namespace ca::lint {

// Judges the outermost node below any parentheses; a call deeper inside an expression of another
// kind still gives false.
bool mayCallFunction(ca::stage::StageContext const& context, TreeNode const* node) {
    while (node->is(TKIND::PARENS)) node = ca::core::parens::getExpression(node);
    switch (node->getKind()) {
    case TKIND::LP:
    case TKIND::CELL:
    case TKIND::CALL:
        return true;
    case TKIND::DOTLP:
        if (isCallableBaseType(ca::core::index::getBase(node)->getDataType())) return true;
        return redefinesIndexing(node, context.analyses.vcos, context.symbols);
    case TKIND::DOT:
        return isCallableBaseType(ca::core::index::getBase(node)->getDataType());
    case TKIND::SUBSCR: {
        TreeNode const* base = ca::core::index::getBase(node);
        // An identifier base of data type 1 needs the class test; every other base counts as a
        // possible call.
        if (base->is(TKIND::ID) && ca::utils::getIdDataType(base) == 1)
            return redefinesIndexing(node, context.analyses.vcos, context.symbols);
        return true;
    }
    default:
        return false;
    }
}

bool redefinesIndexing(TreeNode const* node, std::shared_ptr<ca::vcos::VcosAnalysis> vcos,
                       ca::core::SymbolTable const& table) {
    static std::array<std::u16string, 3> const mixins{u"velmor.mixin.indexing.RedefinesDot",
                                                      u"velmor.mixin.indexing.RedefinesParen",
                                                      u"velmor.mixin.indexing.RedefinesBrace"};
    static std::vector<ca::utils::StringReference> const methods{
        u"dotReference",   u"dotAssign",   u"dotListLength",   u"parenReference", u"parenAssign",
        u"parenListLength", u"braceReference", u"braceAssign", u"braceListLength"};
    TreeNode const* classdef = ca::core::getEnclosingOfKind(node, TKIND::CLASSDEF);
    bool const inClass = !isNull(classdef);
    // Without a class analysis the inheritance test is skipped, and the method names below must
    // decide.
    if (inClass && vcos)
        for (std::u16string const& m : mixins)
            if (vcos->isDerivedFrom(classdef, m)) return true;
    // The pointer was passed by value, so this drops this function's share and leaves the caller's
    // alone.
    vcos.reset();
    if (inClass) {
        std::uint32_t const scope = ca::core::classdef::getName(classdef)->getValue();
        for (ca::utils::StringReference const& m : methods)
            if (table.findInScope(m, scope) != ca::core::kNoSymbol) return true;
    }
    // Record 1 exists only from a count of 2 on. If it is a function named, say, parenAssign, the
    // answer is true for any node, even outside a classdef.
    if (table.getRecordCount() > 1) {
        ca::core::SymbolRecord const& main = table.getRecord(1);
        if (main.clue == ca::core::clue::Fd)
            for (ca::utils::StringReference const& m : methods)
                if (main.name.view() == m.view()) return true;
    }
    return false;
}

}  // namespace ca::lint
