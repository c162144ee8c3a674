// The checks of a class definition: the value-class method check, then the
// classdef walk over property defaults and methods.
#include "lint/ClassdefChecks.hpp"

#include <string>

#include "analyses/flow/UseDefinitionMessages.hpp"
#include "core/Accessors.hpp"
#include "core/SharedTreeUtils.hpp"
#include "lint/ClassMembers.hpp"
#include "lint/ClassMethodChecks.hpp"
#include "lint/ExpressionWalk.hpp"
#include "lint/Lint.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::utils::FatalInternalException;

namespace ca::lint {

namespace {

constexpr std::u16string_view kAppBase = u"velmor.apps.AppBase";

void requireClassdef(TreeNode const* node) {
    if (!node->is(TKIND::CLASSDEF)) throw FatalInternalException();
}

// The class name of the definition becomes the one the checks work on; false
// when it has none.
bool enterClass(ca::stage::StageContext& context, TreeNode* classdef) {
    TreeNode* name = ca::core::classdef::getName(classdef);
    context.work.currentClassdef = name->isNull() ? nullptr : name;
    return !name->isNull();
}

bool isSkippedBlock(TreeNode const* block) {
    switch (block->kind) {
        case TKIND::PROPERTIES:
        case TKIND::EVENTS:
        case TKIND::ENUMERATION:
        case TKIND::CELLMARK:
        case TKIND::COMMENT:
        case TKIND::BLKCOM:
            return true;
        default:
            return false;
    }
}

bool isCommentMember(TreeNode const* member) {
    return member->is(TKIND::CELLMARK) || member->is(TKIND::COMMENT) || member->is(TKIND::BLKCOM);
}

// Calls visit(member) for each member of each METHODS block; another kind
// of block throws.
template <class Visit>
void forEachMethodsMember(TreeNode* classdef, Visit&& visit) {
    for (TreeNode* b = ca::core::classdef::getBody(classdef); !b->isNull(); b = b->next) {
        if (isSkippedBlock(b)) continue;
        if (!b->is(TKIND::METHODS)) throw FatalInternalException();
        for (TreeNode* m = b->right; !m->isNull(); m = m->next) visit(m);
    }
}

// The field assignment obj.f = v of the object whose new value is lost: f
// names a property and obj is not used after it.
TreeNode* findLostAssignment(ca::stage::StageContext const& context, TreeNode const* object) {
    if (object->value == 0 || object->value >= context.symbols.getRecordCount()) return ca::core::nullNode();
    for (TreeNode* q = context.symbols.getRecord(object->value).head; !q->isNull(); q = q->getNextOccurrence()) {
        if (q->idUse != ca::core::idUse::VarAsgDot) continue;
        TreeNode const* p = q->getParent();
        if (!(p->is(TKIND::DOTLP) || p->is(TKIND::DOT) || p->is(TKIND::CELL) || p->is(TKIND::SUBSCR)))
            throw FatalInternalException();
        if (isIndexedFurther(p)) continue;
        if (findClassProperty(context, p->right->getText())->isNull()) continue;
        if (!ca::utils::isUsedDefinition(q)) return q;
    }
    return ca::core::nullNode();
}

// The property a set method sets, or the null node when there is none or it
// is dependent or transient.
TreeNode* setMethodProperty(ca::stage::StageContext const& context, TreeNode const* name) {
    if (!isAccessorName(name, u"set.")) return ca::core::nullNode();
    TreeNode* property = findClassProperty(context, name->getText().substr(4));
    if (hasVcosAnnotation(context, property, ca::core::VA_Dependent) ||
        hasVcosAnnotation(context, property, ca::core::VA_Transient))
        return ca::core::nullNode();
    return property;
}

void checkUnusedInputs(ca::stage::StageContext& context, TreeNode* method, MethodParts const& parts) {
    ca::usedef::AnnotationQuery const annotations = [&context](TreeNode const* n, ca::core::VcosAnnotation a) {
        return hasVcosAnnotation(context, n, a);
    };
    ca::usedef::reportUnusedVariables(context, parts.firstInput, parts.name,
                                      ca::core::function::getArgumentsBlocks(method), annotations);
}

void lintMethod(ca::stage::StageContext& context, TreeNode* method, bool isApp) {
    MethodParts const parts = methodParts(method);
    if (parts.name->isNull()) return;
    checkAppMethod(context, method);
    bool const isConstructor = isConstructorName(context, parts.name);
    TreeNode* setProperty = ca::core::nullNode();
    if (isConstructor) checkSuperclassConstructorCall(context, method);
    else setProperty = setMethodProperty(context, parts.name);
    lintClassMethodBody(context, parts.body, setProperty, isConstructor, method, isApp);
    if (!parts.firstInput->isNull()) checkUnusedInputs(context, method, parts);
    lintStatements(context, parts.body);
}

}  // namespace

void checkValueClassMethods(ca::stage::StageContext& context, TreeNode* classdef) {
    requireClassdef(classdef);
    if (!enterClass(context, classdef)) return;
    auto const& vcos = context.analyses.vcos;
    bool const isValueClass = vcos && vcos->getHandleValueClassification(classdef) == ca::vcos::ValueClass;
    forEachMethodsMember(classdef, [&](TreeNode* m) {
        if (isCommentMember(m) || m->is(TKIND::PROTO)) return;
        if (!m->is(TKIND::FUNCTION)) throw FatalInternalException();
        MethodParts const parts = methodParts(m);
        if (parts.name->isNull() || isAccessorName(parts.name, u"set.")) return;
        TreeNode const* x = parts.firstInput;
        if (isConstructorName(context, parts.name) || !x->is(TKIND::ID) || !isValueClass ||
            !hasVcosAnnotation(context, x, ca::core::VA_OBJ) || symbolHas(context, x, ca::core::IdClassification::OUT))
            return;
        TreeNode const* q = findLostAssignment(context, x);
        if (q->isNull()) return;
        if (auto item = ca::messaging::makeBuiltinMessageItem(context.dictionary, ca::ids::msg::MCVM()))
            context.out.addItem(std::move(item), q);
    });
}

void lintClassdef(ca::stage::StageContext& context, TreeNode* classdef) {
    requireClassdef(classdef);
    if (!enterClass(context, classdef)) return;
    auto const& vcos = context.analyses.vcos;
    bool const isApp = vcos && vcos->isDerivedFrom(classdef, std::u16string(kAppBase));
    for (TreeNode* b = ca::core::classdef::getBody(classdef); !b->isNull(); b = b->next) {
        if (!b->is(TKIND::PROPERTIES)) continue;
        for (TreeNode* p = b->right; !p->isNull(); p = p->next) {
            if (p->is(TKIND::EQUALS)) lintExpression(context, p->right);
            else if (!isCommentMember(p)) throw FatalInternalException();
        }
    }
    forEachMethodsMember(classdef, [&](TreeNode* m) {
        if (m->is(TKIND::FUNCTION)) lintMethod(context, m, isApp);
        else if (m->is(TKIND::PROTO)) checkAppMethod(context, m);
        else if (!isCommentMember(m)) throw FatalInternalException();
    });
    context.work.currentClassdef = nullptr;
}

}  // namespace ca::lint
