// The file-name argument of fopen, load and save: absolute paths, toolbox
// folders, and program files opened for writing.
#include <string_view>

#include "core/Accessors.hpp"
#include "core/CallRuleTests.hpp"
#include "core/LiteralTests.hpp"
#include "core/TextUtils.hpp"
#include "core/TreeUtils.hpp"
#include "lint/CallRuleSupport.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;

// When nothing but option texts is left, the result is the null node rather than a null pointer,
// so callers test it with isNull().
const TreeNode* firstNonOption(const TreeNode* first) {
    for (const TreeNode* a = first; !a->isNull(); a = a->next)
        if (!ca::core::isOptionText(a)) return a;
    return ca::core::nullNode();
}

bool isToolboxPath(const TreeNode* node) { return ca::core::textHasPathComponent(node, u"toolbox"); }

bool endsWithProgramExtension(const TreeNode* node) {
    std::u16string_view t = node->text.view();
    // The stored text still has its quotes: 'run.m' is seven characters, and dropping the first
    // and last leaves run.m, whose last two match. The comparison is case-sensitive.
    if (ca::utils::isSingleQuoted(node->text)) t = t.substr(1, t.size() - 2);
    return t.size() >= 2 && t.substr(t.size() - 2) == u".m";
}

bool opensForWriting(const TreeNode* mode) {
    const TreeNode* v = valueOf(const_cast<TreeNode*>(mode));
    if (v->kind != TKIND::CHARVECTOR) return false;
    const std::u16string_view t = v->text.view();
    // The letter may stand anywhere in the mode, so 'wt' and 'a+' match and 'r' does not.
    return t.find(u'w') != std::u16string_view::npos || t.find(u'a') != std::u16string_view::npos;
}

}  // namespace

// The caller must have matched the function name already, since any other key throws. The three
// functions differ only in how the file-name argument is found.
void lintFileNameArgument(ca::stage::StageContext& context, const TreeNode* call) {
    const IdKey key = call->left->idKey;
    if (key != IdKey::K_fopen && key != IdKey::K_load && key != IdKey::K_save) throw ca::utils::FatalInternalException();
    const TreeNode* first = call->right;
    if (first->isNull()) return;
    const TreeNode* a = ca::core::nullNode();
    if (key == IdKey::K_fopen) {
        a = first;
    } else if (key == IdKey::K_load) {
        // With -regexp anywhere in the list the arguments are patterns, not paths, so the whole
        // check is dropped before one is picked.
        for (const TreeNode* x = first; !x->isNull(); x = x->next)
            if (ca::core::isQuotedTextOfForm(x, u"-regexp")) return;
        a = firstNonOption(first);
    } else {
        a = firstNonOption(first);
    }
    if (a->isNull()) return;
    // The tests read the resolved value v, while the messages are placed on a, the argument as
    // written in the call.
    const TreeNode* v = valueOf(const_cast<TreeNode*>(a));
    if (v->isNull()) return;
    auto report = [&](const ca::astapi::StringId& id) {
        context.out.addItem(ca::messaging::makeBuiltinMessageItem(context.dictionary, id), a);
    };
    const TreeNode* fileText = v;
    if (v->kind != TKIND::LB) {
        if (ca::core::isAbsolutePathText(v)) report(ca::ids::msg::MCABF());
        if (isToolboxPath(v)) report(ca::ids::msg::MCTBX());
    } else {
        // For ['/tmp/', name, '.m'] the first element decides whether the path is absolute, any
        // element may name the toolbox folder, and the last one carries the extension. Only the
        // first row is read.
        const TreeNode* row = v->left;
        if (row->kind != TKIND::ROW) throw ca::utils::FatalInternalException();
        const TreeNode* e = row->left;
        if (e->isNull()) return;
        if (ca::core::isAbsolutePathText(e)) report(ca::ids::msg::MCABF());
        for (const TreeNode* x = e; !x->isNull(); x = x->next) {
            if (isToolboxPath(valueOf(const_cast<TreeNode*>(x)))) {
                report(ca::ids::msg::MCTBX());
                // One toolbox message per call is enough, however many elements match.
                break;
            }
        }
        fileText = ca::core::getLastInList(e);
    }
    // Only fopen has a mode, taken from the argument right after the file name.
    if (key != IdKey::K_fopen) return;
    const TreeNode* mode = a->next;
    if (mode->isNull()) return;
    if (fileText->kind != TKIND::CHARVECTOR) return;
    if (endsWithProgramExtension(fileText) && opensForWriting(mode)) report(ca::ids::msg::MCMFL());
}

}  // namespace ca::lint
