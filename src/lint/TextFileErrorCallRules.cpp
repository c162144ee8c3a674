// Call rules for display, path, licence, imaginary-unit, error, warning,
// file, trimming, emptiness, option and image functions.
#include <string_view>
#include <vector>

#include "core/Accessors.hpp"
#include "core/CallRuleTests.hpp"
#include "core/CodeManager.hpp"
#include "core/LiteralTests.hpp"
#include "core/TextUtils.hpp"
#include "core/TreeUtils.hpp"
#include "lint/CallRuleSupport.hpp"
#include "messagegen/ParameterMessaging.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;
namespace msg = ca::ids::msg;
namespace fix = ca::ids::fix;

bool isZero(const TreeNode* node) { return ca::core::getNumericValue(node, 0); }

std::u16string_view unquoted(const TreeNode* node) {
    std::u16string_view t = node->text.view();
    if (ca::utils::isSingleQuoted(node->text)) t = t.substr(1, t.size() - 2);
    return t;
}

bool isTextValue(const TreeNode* v) { return v->kind == TKIND::CHARVECTOR || v->kind == TKIND::STRING; }

bool isEmptyText(const TreeNode* v) {
    if (v->kind == TKIND::STRING) return v->text.size() <= 2;
    return unquoted(v).empty();
}

// ---- imaginary unit, print, fullfile, license, griddata ----

void imaginaryUnit(const CheckedCall& c) {
    if (c.callee->idUse == ca::core::idUse::VarUseIx) return;
    c.report(msg::IJCL(), c.callee);
    c.fix(fix::IJCLf());
    c.context.out.replace(c.callee, u"1i");
}

void printOptions(const CheckedCall& c) {
    for (TreeNode* a = c.call->right; !a->isNull(); a = a->next) {
        const TreeNode* v = valueOf(a);
        if (v->kind != TKIND::CHARVECTOR) continue;
        if (ca::core::unquotedTextEquals(v, u"-dill")) c.report(msg::FROPT(), v);
        else if (ca::core::unquotedTextEquals(v, u"-adobecset")) c.report(msg::FROPTX(), v);
    }
}

void toolboxFolder(const CheckedCall& c) {
    for (TreeNode* a = c.call->right; !a->isNull(); a = a->next) {
        if (ca::core::textHasPathComponent(valueOf(a), u"toolbox")) {
            c.report(msg::MCTBX(), a);
            return;
        }
    }
}

void licenceQuery(const CheckedCall& c) {
    if (!c.context.switches.testHarness || c.n < 3) return;
    c.report(msg::LIC3(), c.callee);
    c.fix(fix::LIC3f());
    c.context.out.replace(c.callee, u"qeLicense");
}

void griddataInLoop(const CheckedCall& c) {
    if (!hasContext(c.call, ca::core::CX_LOOP) || c.n < 4) return;
    for (std::uint32_t i = 1; i <= 3; ++i)
        if (ca::core::hasDefinitionInEnclosingLoop(c.argument(i))) return;
    if (c.n == 5 || c.n == 6) c.report(msg::GRIDD(), c.callee);
    else if ((c.n == 7 || c.n == 8) && !ca::core::hasDefinitionInEnclosingLoop(c.argument(4)))
        c.report(msg::GRIDD(), c.callee);
}

// ---- options and object properties ----

void hessianOptions(const CheckedCall& c) {
    ca::messagegen::messageOnCaseInsensitiveFunctionParameter(
        c.call, u"InitialHessType", [&c](const TreeNode* n) { c.report(msg::HESST(), n); });
    ca::messagegen::messageOnCaseInsensitiveFunctionParameter(
        c.call, u"InitialHessMatrix", [&c](const TreeNode* n) { c.report(msg::HESSM(), n); });
}

void objectProperties(const CheckedCall& c) {
    if (c.n == 0) return;
    ca::messagegen::messageOnDspObjectParameter(c.call, IdKey::K_dsp, IdKey::K_FrameBasedProcessing,
                                                IdKey::K_FrameBasedProcessing, u"FrameBasedProcessing",
                                                [&c](const TreeNode* n) { c.report(msg::SMPLMODE(), n); });
    const ca::messagegen::DeprecationCallback deprecated = [&c](const TreeNode* n, ca::astapi::StringId id) {
        c.report(id, n);
    };
    ca::messagegen::digitalDownConverterDeprecation(c.call, deprecated);
    ca::messagegen::digitalUpConverterDeprecation(c.call, deprecated);
    ca::messagegen::messageOnDatastoreObjectParameter(c.call, u"RowsPerRead", IdKey::K_TabularTextDatastore,
                                                      [&c](const TreeNode* n) { c.report(msg::READSZR(), n); });
    ca::messagegen::messageOnDatastoreObjectParameter(c.call, u"KeyValueLimit", IdKey::K_KeyValueDatastore,
                                                      [&c](const TreeNode* n) { c.report(msg::READSZK(), n); });
}

// ---- nargchk, length, error ----

void nargchkCall(const CheckedCall& c) {
    if (isCallOf(c.call->getParent(), IdKey::K_error)) return;
    TreeNode* a3 = c.argument(3);
    if (!a3->isNull() && isCallOf(valueOf(a3), IdKey::K_nargout) && valueOf(a3)->kind == TKIND::CALL)
        c.report(msg::NCHKO(), c.callee);
    else
        c.report(msg::NCHKI(), c.callee);
}

void emptinessTest(const CheckedCall& c) {
    auto& out = c.context.out;
    const TreeNode* p = c.call->getParent();
    if (!p->isNull() && c.isEnabled(msg::ISMT())) {
        const bool eq = p->kind == TKIND::EQ;
        if (eq || p->kind == TKIND::GT || p->kind == TKIND::NE) {
            const std::u16string name = eq ? u"isempty" : u"~isempty";
            if (p->left == c.call && isZero(p->right)) {
                c.report(msg::ISMT(), c.callee);
                c.fix(fix::ISMTf());
                // Through the zero's last character, so 0.0 and -0 go whole.
                out.replacePosition(c.call->value + 1, ca::core::subtreeLastPosition(p->right), u"");
                out.replace(c.callee, name);
            } else if (p->right == c.call && isZero(p->left)) {
                c.report(msg::ISMT(), c.callee);
                // 0 > length(x) is never true: no rewrite keeps its meaning.
                if (p->kind != TKIND::GT) {
                    c.fix(fix::ISMTf());
                    out.replacePosition(ca::core::subtreeFirstPosition(p->left), c.call->getPos() - 1, name);
                }
            }
        }
    }
    if (hasContext(c.call, ca::core::CX_COND)) {
        c.report(msg::ISMT(), c.callee);
        c.fix(fix::ISMTf());
        out.replace(c.callee, u"~isempty");
    }
}

// error(nargchk(...)) and error(nargoutchk(...)); k is the inner call.
void nargchkInsideError(const CheckedCall& c, TreeNode* k, bool direct) {
    const std::uint32_t m = argumentCount(k);
    if (m < 2 || m > 4) return;
    TreeNode* t = ca::core::call::getArgument(k, 3);
    const TreeNode* tv = t->isNull() ? t : valueOf(t);
    const bool outputs = tv->kind == TKIND::CALL && tv->left->idKey == IdKey::K_nargout;
    const bool inputs = tv->kind == TKIND::CALL && tv->left->idKey == IdKey::K_nargin;
    TreeNode* name = k->left;
    ca::astapi::StringId fixId;
    const char16_t* newName = nullptr;
    if (name->idKey == IdKey::K_nargchk) {
        if (outputs) {
            c.report(msg::NCHKM(), name);
            fixId = fix::NCHKMf();
            newName = u"nargoutchk";
        } else {
            c.report(msg::NCHKN(), name);
            if (inputs) {
                fixId = fix::NCHKNf();
                newName = u"narginchk";
            }
        }
    } else {
        c.report(msg::NCHKE(), name);
        if (outputs) {
            fixId = fix::NCHKEf();
            newName = u"nargoutchk";
        }
    }
    // The rewrite edits the inner call in place, so only a direct one.
    if (newName == nullptr || !direct) return;
    auto& out = c.context.out;
    c.fix(fixId);
    out.strip(c.call, 1);
    out.remove(t, 2);
    out.replace(name, newName);
}

void errorCall(const CheckedCall& c) {
    TreeNode* a1 = c.argument(1);
    if (a1->isNull()) return;
    TreeNode* v = valueOf(a1);
    if (c.n == 1) {
        if (v->kind == TKIND::CHARVECTOR) {
            c.report(looksLikeMessageId(v->text) ? msg::ERTXT() : msg::ERTAG(), a1);
        } else if (ca::core::call::isCallOrIndex(v)) {
            const IdKey k = v->left->idKey;
            if (k == IdKey::K_nargchk || k == IdKey::K_nargoutchk) {
                nargchkInsideError(c, v, v == a1 && sourceOf(a1) == a1);
            } else if (k == IdKey::K_sprintf && argumentCount(v) >= 2) {
                c.report(msg::SPERR(), c.callee);
            }
        } else {
            const TreeNode* d = v->definition;
            if (!d->isNull() && (d->kind == TKIND::JOIN || (d->kind == TKIND::ID && (d->idUse == ca::core::idUse::VarAsgDot ||
                                                                                      d->idUse == ca::core::idUse::VarDot))))
                return;
            c.report(msg::ERTAG(), c.callee);
        }
        return;
    }
    if (isTextValue(v) && !looksLikeMessageId(v->text)) {
        c.report(msg::ERTAG(), a1);
        return;
    }
    if (isCallOf(valueOf(c.argument(2)), IdKey::K_sprintf)) c.report(msg::SPERR(), c.callee);
}

// ---- warning ----

bool isRemovedWarning(const TreeNode* w) {
    if (w->kind != TKIND::CHARVECTOR && w->kind != TKIND::DUAL) return false;
    return ca::core::textEqualsNoCase(w, u"VELMOR:divideByZero") || ca::core::textEqualsNoCase(w, u"VELMOR:logOfZero");
}

void warningCall(const CheckedCall& c) {
    if (c.n == 0) return;
    TreeNode* a1 = c.argument(1);
    TreeNode* v = valueOf(a1);
    if (v->kind == TKIND::CHARVECTOR || v->kind == TKIND::DUAL) {
        const std::uint32_t kind = warningStateKind(v->text);
        if (kind == 1 || kind == 2) {
            if (c.n >= 2) {
                const TreeNode* w = valueOf(c.argument(2));
                if (isRemovedWarning(w)) c.report(msg::RMWRN(), w, w->text.str());
            }
            return;
        }
        if (kind == 3) return;
    }
    bool toSecond = false;
    if (isTextValue(v)) {
        if (looksLikeMessageId(v->text)) {
            if (c.n == 1) {
                c.report(msg::WTXT(), a1);
                return;
            }
            toSecond = true;
        } else if (isEmptyText(v)) {
            c.report(msg::WLAST(), c.callee);
            c.fix(fix::WLASTf());
            c.context.out.replace(c.callee, u"lastwarn");
            return;
        } else {
            c.report(msg::WNTAG(), a1);
            return;
        }
    } else if (c.n == 1) {
        if (isCallOf(v, IdKey::K_sprintf)) {
            c.report(msg::WNTAG(), a1);
            c.report(msg::SPWRN(), c.callee);
        } else if (ca::core::firstRowHasCharOrSprintf(v)) {
            c.report(msg::WNTAG(), a1);
        }
        return;
    } else {
        toSecond = true;
    }
    if (toSecond && isCallOf(valueOf(c.argument(2)), IdKey::K_sprintf)) c.report(msg::SPWRN(), c.callee);
}

// ---- file calls ----

void displayedFileCall(const CheckedCall& c) {
    if (c.key == IdKey::K_fprintf) {
        if (c.n < 2) return;
        const TreeNode* v = valueOf(c.argument(1));
        if (isTextValue(v) || v->kind == TKIND::LB || ca::core::getNumericValue(v, 1) ||
            ca::core::getNumericValue(v, 2))
            return;
    }
    if (c.call->kind == TKIND::DCALL) {
        const ca::utils::CodeManager* code = c.context.symbols.getCodeManager();
        const std::uint32_t end = c.call->value;
        if (end != 0 && code != nullptr && code->getCharacter(end) == u';') return;
        c.report(msg::PRTCAL(), c.callee);
    } else if (c.call->getParent()->kind == TKIND::PRINT) {
        c.report(msg::PRTCAL(), c.callee);
    }
}

void charOfFread(const CheckedCall& c) {
    TreeNode* a1 = c.argument(1);
    if (!a1->isNull() && isCallOf(sourceOf(a1), IdKey::K_fread)) c.report(msg::FREAD(), c.callee);
}

// ---- trimming, flips, find ----

// s = deblank(fliplr(deblank(x))) (outer deblank) or fliplr(deblank(fliplr(x))).
// Gives whether the three calls are written inside each other directly.
bool isTrimNesting(TreeNode* a1, IdKey outer, IdKey inner, bool& direct) {
    TreeNode* s = sourceOf(a1);
    if (!isCallOf(s, outer, 1)) return false;
    TreeNode* sa = s->right;
    TreeNode* b = sourceOf(sa);
    if (!isCallOf(b, inner, 1)) return false;
    TreeNode* ba = b->right;
    TreeNode* d = sourceOf(ba);
    if (!isCallOf(d, outer, 1)) return false;
    direct = s == a1 && b == sa && d == ba;
    return true;
}

void reportTrim(const CheckedCall& c, TreeNode* s, bool direct) {
    c.report(msg::TRIM1(), c.callee);
    if (!direct) return;
    c.fix(fix::TRIM1f());
    c.context.out.strip(s, 3);
    c.context.out.replace(c.callee, u"strtrim");
}

void flipCall(const CheckedCall& c) {
    if (c.n != 1) return;
    TreeNode* a1 = c.argument(1);
    TreeNode* s = sourceOf(a1);
    if (c.isEnabled(msg::FLPST()) && isCallOf(s, IdKey::K_sort) && argumentCount(s) > 0) {
        c.report(msg::FLPST(), s->left);
        return;
    }
    bool direct = false;
    if (c.key == IdKey::K_fliplr && isTrimNesting(a1, IdKey::K_deblank, IdKey::K_fliplr, direct))
        reportTrim(c, s, direct);
}

void deblankCall(const CheckedCall& c) {
    if (c.n != 1) return;
    TreeNode* a1 = c.argument(1);
    TreeNode* s = sourceOf(a1);
    bool direct = false;
    if (isTrimNesting(a1, IdKey::K_fliplr, IdKey::K_deblank, direct)) {
        reportTrim(c, s, direct);
        return;
    }
    if (!isCallOf(s, IdKey::K_strjust, 2)) return;
    const TreeNode* side = s->right->next;
    if (side->kind != TKIND::CHARVECTOR || side->text.size() != 6 || !ca::core::unquotedTextEquals(side, u"left"))
        return;
    c.report(msg::TRIM2(), c.callee);
    if (s != a1) return;
    auto& out = c.context.out;
    c.fix(fix::TRIM2f());
    out.replacePosition(ca::core::subtreeLastPosition(s->right) + 1, c.call->value, u")");
    out.replacePosition(c.callee->getPos(), s->getPos(), u"strtrim(");
}

void isemptyOfFind(const CheckedCall& c) {
    TreeNode* a1 = c.argument(1);
    if (a1->isNull()) return;
    TreeNode* f = sourceOf(a1);
    if (!isCallOf(f, IdKey::K_find, 1)) return;
    c.report(msg::EFIND(), f->left);
    if (f != a1) return;
    c.fix(fix::EFINDf());
    // In front of find's closing parenthesis: find(m) becomes find(m, 1).
    c.context.out.append(f, u", 1");
}

// ---- onCleanup, regionprops ----

// A variable below the body flagged UP whose symbol is not marked set.
TreeNode* findUnsetIdentifier(const ca::core::SymbolTable& table, TreeNode* body) {
    std::vector<TreeNode*> stack{body};
    while (!stack.empty()) {
        TreeNode* n = stack.back();
        stack.pop_back();
        if (n->isNull()) continue;
        // Function names are never set; only variables count.
        if (n->kind == TKIND::ID && (n->getUseFlags() & ca::core::useFlag::UP) && n->value < table.getRecordCount() &&
            !table.isFunctionName(n) &&
            !table.getRecord(n->value).idClassification.test(ca::core::IdClassification::IsSet))
            return n;
        stack.push_back(n->next);
        stack.push_back(n->right);
        stack.push_back(n->left);
    }
    return ca::core::nullNode();
}

void cleanupHandle(const CheckedCall& c) {
    if (c.n == 0) return;
    const TreeNode* a1 = c.argument(1);
    if (a1->kind != TKIND::AT || a1->left->kind != TKIND::ID) return;
    const auto& table = c.context.symbols;
    const std::uint32_t index = a1->left->value;
    if (index >= table.getRecordCount()) return;
    for (TreeNode* o = table.getRecord(index).head; !o->isNull(); o = o->nextOccurrence) {
        if (o->idUse != ca::core::idUse::NestDef) continue;
        TreeNode* function = o->getParent()->getParent()->getParent();
        if (function->kind != TKIND::FUNCTION) throw ca::utils::FatalInternalException();
        TreeNode* unset = findUnsetIdentifier(table, ca::core::function::getBody(function));
        if (!unset->isNull()) c.report(msg::MOCUP(), unset, unset->text.str());
        return;
    }
}

void labelMatrix(const CheckedCall& c) {
    if (c.n == 0) return;
    TreeNode* a1 = c.argument(1);
    TreeNode* v = valueOf(a1);
    if (!ca::core::call::isCallOrIndex(v) || v->left->idKey != IdKey::K_bwlabel) return;
    c.report(msg::MRPBW(), v == a1 ? v->left : a1);
    if (sourceOf(a1) != v) return;
    c.fix(fix::MRPBWf());
    c.context.out.replace(v->left, u"logical");
}

}  // namespace

void lintTextFileErrorCall(const CheckedCall& c) {
    switch (c.key) {
        case IdKey::K_i:
        case IdKey::K_j:
            return imaginaryUnit(c);
        case IdKey::K_print:
            return printOptions(c);
        case IdKey::K_fullfile:
            return toolboxFolder(c);
        case IdKey::K_license:
            return licenceQuery(c);
        case IdKey::K_griddata:
            return griddataInLoop(c);
        case IdKey::K_optimoptions:
        case IdKey::K_optimset:
        case IdKey::K_optimget:
            return hessianOptions(c);
        case IdKey::K_get:
        case IdKey::K_set:
            return objectProperties(c);
        case IdKey::K_nargchk:
            return nargchkCall(c);
        case IdKey::K_length:
            return emptinessTest(c);
        case IdKey::K_error:
            return errorCall(c);
        case IdKey::K_fprintf:
        case IdKey::K_fclose:
        case IdKey::K_fseek:
            return displayedFileCall(c);
        case IdKey::K_fopen:
            displayedFileCall(c);
            if (c.n != 0) lintFileNameArgument(c.context, c.call);
            return;
        case IdKey::K_fliplr:
        case IdKey::K_flipud:
            return flipCall(c);
        case IdKey::K_isempty:
            return isemptyOfFind(c);
        case IdKey::K_warning:
            return warningCall(c);
        case IdKey::K_char:
        case IdKey::K_setstr:
            return charOfFread(c);
        case IdKey::K_deblank:
            return deblankCall(c);
        case IdKey::K_load:
        case IdKey::K_save:
            if (c.n != 0) lintFileNameArgument(c.context, c.call);
            return;
        case IdKey::K_onCleanup:
            return cleanupHandle(c);
        case IdKey::K_regionprops:
            return labelMatrix(c);
        default:
            return;
    }
}

}  // namespace ca::lint
