// Linking of the names that load, save, syms, import and clear take as text.
#include "core/Accessors.hpp"
#include "core/ParamNameList.hpp"
#include "core/TextUtils.hpp"
#include "nameresolution/ArgumentParsers.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::nameresolution::ArgumentKind;
using ca::nameresolution::ParsedArgument;
using ca::utils::FatalInternalException;
namespace u = idUse;

namespace {

bool isTextLiteral(TreeNode const* n) { return n->is(TKIND::CHARVECTOR) || n->is(TKIND::STRING); }

}  // namespace

// The callers choose the use: VarDefInFcn for load, VarSave for save. The parsed kinds and the
// argument list are stepped together, so an argument past the end of kinds is not linked.
void SymbolTable::link_args(TreeNode* first, std::uint32_t s, u::IdUse use) {
    traceEnter("link_args", first, s);
    ca::nameresolution::LoadSaveArgumentParser parser;
    std::vector<ParsedArgument> const kinds = ca::nameresolution::parseKnownFunctionArguments(parser, first);
    std::size_t k = 0;
    for (TreeNode* a = first; !isNull(a) && k < kinds.size(); a = a->getNext(), ++k) {
        if (kinds[k].kind == ArgumentKind::Variable)
            link_name(a, s, use);
        else if (!isTextLiteral(a))
            link_expr1(a, s);
    }
}

// Works as link_args does, with its own parser. Where the parser gives a name, the alternate text
// is set before link_name, which takes the name from the node itself.
void SymbolTable::linkArgsOfSyms(TreeNode* first, std::uint32_t s, u::IdUse use) {
    traceEnter("linkArgsOfSyms", first, s);
    ca::nameresolution::SymsArgumentParser parser;
    std::vector<ParsedArgument> const kinds = ca::nameresolution::parseKnownFunctionArguments(parser, first);
    std::size_t k = 0;
    for (TreeNode* a = first; !isNull(a) && k < kinds.size(); a = a->getNext(), ++k) {
        if (kinds[k].kind != ArgumentKind::Variable) {
            if (!isTextLiteral(a)) link_expr1(a, s);
            continue;
        }
        if (kinds[k].name) {
            // The function name as a stretch of the argument's own text.
            std::u16string_view const text = a->getText().view();
            std::size_t const start = text.find_first_of(*kinds[k].name);
            std::size_t const length = kinds[k].name->size();
            if (start != std::u16string_view::npos && start + length <= text.size())
                a->setAlternateText(ca::utils::StringReference(text.data() + start, length));
        }
        link_name(a, s, use);
    }
}

void SymbolTable::linkArgsOfImport(TreeNode* first, std::uint32_t s, u::IdUse use) {
    traceEnter("linkArgsOfImport", first, s);
    for (TreeNode* a = first; !isNull(a); a = a->getNext()) {
        if (!a->is(TKIND::CHARVECTOR)) throw FatalInternalException();
        std::u16string_view text = a->getText().view();
        // The size check keeps a lone quote from counting as both its front and its back.
        if (text.size() >= 2 && text.front() == u'\'' && text.back() == u'\'') text = text.substr(1, text.size() - 2);
        std::size_t const dot = text.rfind(u'.');
        // The last part of a dotted name is what gets linked: 'a.b.c' gives c, and a name without
        // a dot stays whole.
        if (dot != std::u16string_view::npos) text = text.substr(dot + 1);
        a->setAlternateText(ca::utils::StringReference(text.data(), text.size()));
        // For 'a.b.*' the part left is *, which is no identifier, so it gets the alternate text
        // but joins no record.
        if (ca::utils::isValidVelmorIdentifier(text)) link_name(a, s, use);
    }
}

// Runs after bindPendingReferences and before finalPass, which sorts the chains that grow here.
// Occurrences are added to existing records; a name that is found nowhere gets no record.
void SymbolTable::linkClearArguments() {
    for (std::size_t k = 0; k < pendingClearCalls_.size(); ++k) {
        PendingClearCall const call = pendingClearCalls_[k];
        TreeNode const* f = call::getFunction(call.call);
        if (!f->is(TKIND::ID) || f->getValue() == 0 || f->getValue() >= count_) continue;
        SymbolRecord const& fr = records_[f->getValue()];
        // finalPass has not settled Amb records yet, so the same test is made here: Amb becomes a
        // function unless isParam holds for the name. Where clear is itself a variable, its
        // arguments are left alone.
        bool proceed = fr.clue == clue::Fu || (fr.clue == clue::Amb && !isParam(fr.name));
        if (!proceed) continue;
        ca::nameresolution::ClearArgumentParser parser;
        TreeNode* first = call::getArguments(call.call);
        std::vector<ParsedArgument> const kinds = ca::nameresolution::parseKnownFunctionArguments(parser, first);
        std::size_t i = 0;
        for (TreeNode* x = first; !isNull(x) && i < kinds.size(); x = x->getNext(), ++i) {
            ArgumentKind const kind = kinds[i].kind;
            // A Keyword is looked up too, so a word with a meaning of its own to clear still joins
            // a variable of that name if there is one.
            if (kind != ArgumentKind::GlobalVariable && kind != ArgumentKind::Variable && kind != ArgumentKind::Keyword)
                continue;
            bool outer = false;
            std::uint32_t r = findNodeInScope(x, call.scope);
            // Scope 0 is the file level and has nothing around it to search.
            if (r == kNoSymbol && call.scope != 0) {
                r = findInEnclosingScopes(x, clue::Amb, call.scope);
                outer = r != kNoSymbol;
            }
            if (r == kNoSymbol || !isVariable(r)) continue;
            // clear global x takes only a global x; a plain name only a
            // variable that is not global.
            bool const isGlobal = records_[r].idClassification.test(IdClassification::GLO);
            if ((kind == ArgumentKind::GlobalVariable) != isGlobal) continue;
            addOccurrence(r, x);
            if (outer) records_[r].idClassification.insert(IdClassification::CHUsed);
            x->value = r;
            // checkDeclarations passes over VarClear, so a clear before a global or persistent
            // declaration does not count as an early use.
            x->idUse = u::VarClear;
        }
    }
}

}  // namespace ca::core
