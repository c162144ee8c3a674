// The checks of one method of a class.
#include "lint/ClassMethodChecks.hpp"

#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "lint/ClassMembers.hpp"
#include "lint/DefinitionUses.hpp"
#include "lint/MissingCommas.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"

using ca::core::IdClassification;
using ca::core::TKIND;
using ca::core::TreeNode;
namespace idUse = ca::core::idUse;

namespace ca::lint {

namespace {

// The base class a classdef must derive from before checkAppMethod looks at the first input of its
// methods.
constexpr std::u16string_view kAppBase = u"velmor.apps.AppBase";

template <class... Holes>
bool report(ca::stage::StageContext& context, ca::astapi::StringId const& id, TreeNode const* at, Holes const&... holes) {
    // False means the dictionary has no such message and nothing was added. reportProperty uses
    // the answer to leave out a fix that would otherwise follow some earlier message.
    IMessageDescriptor const* d = context.dictionary.getBuiltinMessage(id);
    if (d == nullptr) return false;
    context.out.addItem(std::make_unique<MessageItem>(d, std::u16string(holes)...), at);
    return true;
}

void addFix(ca::stage::StageContext& context, ca::astapi::StringId const& id, TreeNode const* node,
            std::u16string const& text) {
    auto fix = ca::messaging::makeBuiltinFixItem(context.dictionary, id);
    // The replacement goes out only behind its fix item; when there is none, the edit is dropped
    // as well.
    if (!fix) return;
    context.out.addItem(std::move(fix));
    context.out.replace(node, text);
}

std::u16string dotted(ca::utils::StringReference base, ca::utils::StringReference name) {
    std::u16string s = base.str();
    s += u'.';
    s.append(name.view());
    return s;
}

// An expression (x@Super(...)) that calls a superclass constructor: a CALL
// whose called name is an ATBASE with a superclass part; its ATBASE or the
// null node.
TreeNode* superclassCallOf(TreeNode const* e) {
    if (!e->is(TKIND::CALL)) return ca::core::nullNode();
    TreeNode* called = e->left;
    return called->is(TKIND::ATBASE) && !called->right->isNull() ? called : ca::core::nullNode();
}

// Starts from the children because containsCtorOut follows the siblings of the node it is given.
// Passing n itself would draw in the statements or arguments after it.
bool childrenContainCtorOut(ca::stage::StageContext const& context, TreeNode const* n) {
    return containsCtorOut(context, n->left) || containsCtorOut(context, n->right);
}

// The rules that look at method and property names, with what they need of
// the method in hand.
class BodyRules {
public:
    BodyRules(ca::stage::StageContext& context, TreeNode* setProperty, bool isConstructor, TreeNode* method, bool isApp)
        : context_(context),
          setProperty_(setProperty),
          isConstructor_(isConstructor),
          isApp_(isApp),
          parts_(methodParts(method)),
          inputs_(inputCount(parts_.firstInput)) {
        // A constructor, a static method and an abstract method are exempt from the rule on
        // properties named without their object. This is settled once here, since it holds for the
        // whole method.
        methodMayNameProperties_ = !isConstructorName(context, parts_.name) &&
                                   !hasVcosAnnotation(context, parts_.name, ca::core::VA_Static) &&
                                   !hasVcosAnnotation(context, parts_.name, ca::core::VA_Abstract);
    }

    void visit(TreeNode* n) {
        switch (n->kind) {
            case TKIND::DOT:
                if (n->left->is(TKIND::ID)) fieldAccess(n);
                break;
            case TKIND::ID:
                propertyWithoutObject(n);
                break;
            case TKIND::CALL:
                call(n);
                break;
            case TKIND::ATBASE:
                // In a constructor the x@Super form is the superclass constructor call, which
                // checkSuperclassConstructorCall deals with.
                if (!isConstructor_) superclassMethodCall(n);
                break;
            default:
                break;
        }
    }

private:
    bool mayNameProperty(TreeNode const* n) const {
        // Beyond the exemption for the whole method, a single name is passed over when it is
        // itself annotated static or SetImmutable.
        return methodMayNameProperties_ && !hasVcosAnnotation(context_, n, ca::core::VA_Static) &&
               !hasVcosAnnotation(context_, n, ca::core::VA_SetImmutable);
    }

    void fieldAccess(TreeNode* dot) {
        TreeNode* object = dot->left;
        TreeNode* field = dot->right;
        TreeNode* property = findClassProperty(context_, field->getText());
        if (property->isNull()) return;
        bool const isObject = hasVcosAnnotation(context_, object, ca::core::VA_OBJ);
        bool const isConstant = hasVcosAnnotation(context_, property, ca::core::VA_Static);
        // In the set method of Width, obj.Height is reported with both names, while obj.Width and
        // constant properties pass. The properties are compared as nodes, so setProperty must be
        // the same defining occurrence that findClassProperty returns.
        if (isObject && !setProperty_->isNull() && property != setProperty_ && !isConstant)
            report(context_, ca::ids::msg::MCSUP(), field, setProperty_->getText(), field->getText());
        // What follows concerns only an assignment through the dot to a constant property.
        if (!isConstant || object->idUse != idUse::VarAsgDot) return;
        // An access that is indexed further, such as obj.Limit.a = 1, is left out of this message.
        if (isObject && !isIndexedFurther(dot)) report(context_, ca::ids::msg::DCCSOP(), field, field->getText());
        TreeNode const* cls = currentClassName(context_);
        // A base spelled like the class stands for the class only while no earlier occurrence has
        // defined a variable of that name; definedBefore rules that case out.
        if (!cls->isNull() && object->getText() == cls->getText() && !definedBefore(object))
            report(context_, ca::ids::msg::DCCSPS(), field, object->getText(), field->getText(), object->getText(),
                   field->getText());
    }

    // Some occurrence of the node's symbol before it defines the name.
    bool definedBefore(TreeNode const* id) const {
        if (id->value == 0 || id->value >= context_.symbols.getRecordCount()) return false;
        // The walk stops at id, so the assignment being checked does not count as its own earlier
        // definition.
        for (TreeNode const* n = context_.symbols.getRecord(id->value).head; !n->isNull() && n != id;
             n = n->getNextOccurrence()) {
            // A function's parameter counts too, although it gets its value from the caller and
            // not from an assignment.
            if (isDefinitionUse(n->idUse) || n->idUse == idUse::ArgumentSignature) return true;
        }
        return false;
    }

    void propertyWithoutObject(TreeNode* id) {
        if (findClassProperty(context_, id->getText())->isNull()) return;
        // An input, output, global or persistent variable hides the property of the same name, so
        // the plain name is correct there.
        for (IdClassification c : {IdClassification::IN, IdClassification::OUT, IdClassification::GLO,
                                   IdClassification::PER})
            if (symbolHas(context_, id, c)) return;
        // A function name is taken as a function and skipped, except as the base of a dot: in
        // Data.x the name Data is still checked as a property.
        if (context_.symbols.isFunctionName(id) && !(id->getParent()->is(TKIND::DOT) && id->getParent()->left == id))
            return;
        if (!mayNameProperty(id)) return;
        // A for index, a name defined in a function line and a catch identifier are reported
        // without a fix, because the fix would put a dotted name in their place.
        bool const fixable =
            id->idUse != idUse::VarFor && id->idUse != idUse::VarDefInFcn && id->idUse != idUse::CatchDef;
        reportProperty(id, fixable, false);
    }

    void call(TreeNode* n) {
        TreeNode* called = n->left;
        // Method calls are judged before properties, and this branch returns either way, so a name
        // that matches a method gets no property message in an App. Calls of delete skip the
        // branch.
        if (isApp_ && called->idKey != ca::core::IdKey::K_delete &&
            !findClassMethod(context_, called->getText())->isNull()) {
            TreeNode const* first = ca::core::call::getArgument(n, 1);
            // update(app, 3) passes. update(3) is reported, and so is update(), whose first
            // argument is the null node.
            if (!first->isNull() && first->getText() == u"app") return;
            report(context_, ca::ids::msg::ADMTHDINV(), called, called->getText());
            return;
        }
        if (!called->is(TKIND::ID) || findClassProperty(context_, called->getText())->isNull()) return;
        if (!mayNameProperty(called)) return;
        reportProperty(called, true, true);
    }

    // PROP, PROPLC, CPROP, CPROPLC or, in an App, ADPROP, ADPROPLC, with the
    // fix that puts the object in front of the name where one is known.
    void reportProperty(TreeNode* id, bool fixable, bool callForm) {
        // The short message is for exactly one input; none and several share the LC form. A fix
        // needs at least one input, since otherwise there is no object to put in front.
        bool const one = inputs_ == InputCount::One;
        bool const hasInputs = inputs_ != InputCount::None;
        if (isApp_) {
            if (!report(context_, one ? ca::ids::msg::ADPROP() : ca::ids::msg::ADPROPLC(), id, id->getText())) return;
            // An App fix writes the literal name app, not the first input's name: Count becomes
            // app.Count.
            if (hasInputs && fixable) addFix(context_, ca::ids::fix::ADPROPf(), id, dotted(u"app", id->getText()));
            return;
        }
        ca::astapi::StringId const& id1 = callForm ? (one ? ca::ids::msg::CPROP() : ca::ids::msg::CPROPLC())
                                                   : (one ? ca::ids::msg::PROP() : ca::ids::msg::PROPLC());
        if (!report(context_, id1, id, id->getText())) return;
        // Here the object is the method's own first input, so with obj first Count becomes
        // obj.Count. An input that is not an ID offers no name to use.
        if (hasInputs && fixable && parts_.firstInput->is(TKIND::ID))
            addFix(context_, callForm ? ca::ids::fix::CPROPf() : ca::ids::fix::PROPf(), id,
                   dotted(parts_.firstInput->getText(), id->getText()));
    }

    void superclassMethodCall(TreeNode* atbase) {
        TreeNode* object = atbase->left;
        // For a.run@Base the method name is the part after the dot, so run is what gets compared.
        if (object->is(TKIND::DOT)) object = object->right;
        if (!(object->is(TKIND::ID) || object->is(TKIND::FIELD)) || !atbase->right->is(TKIND::ID)) return;
        TreeNode* name = parts_.name;
        // Calling the superclass version of the same method is the accepted form: run@Base inside
        // run.
        if (object->getText() == name->getText()) return;
        // When the name before the @ is the method's first output, the call has the form of a
        // superclass constructor call outside a constructor, and the message goes to the method's
        // name.
        if (!parts_.firstOutput->isNull() && object->getText() == parts_.firstOutput->getText()) {
            TreeNode const* cls = currentClassName(context_);
            report(context_, ca::ids::msg::MCSCC(), name, name->getText(), cls->getText());
            return;
        }
        report(context_, ca::ids::msg::MCSCM(), object, object->getText(), name->getText());
    }

    ca::stage::StageContext& context_;
    TreeNode* setProperty_;
    bool isConstructor_;
    bool isApp_;
    // Must stay declared before inputs_, whose initializer reads parts_.firstInput; members are
    // initialized in the order of declaration.
    MethodParts parts_;
    InputCount inputs_;
    bool methodMayNameProperties_ = false;
};

}  // namespace

void checkAppMethod(ca::stage::StageContext& context, TreeNode* method) {
    MethodParts const parts = methodParts(method);
    if (parts.name->isNull()) return;
    // Runs ahead of the early returns, so accessor, static and constructor methods get the comma
    // check too.
    if (!parts.firstOutput->isNull()) reportMissingCommas(context, parts.firstOutput);
    if (isAccessorName(parts.name, u"set.") || isAccessorName(parts.name, u"get.")) return;
    if (hasVcosAnnotation(context, parts.name, ca::core::VA_Static) || isConstructorName(context, parts.name)) return;
    auto const& vcos = context.analyses.vcos;
    TreeNode const* classdef = ca::core::getEnclosingOfKind(method, TKIND::CLASSDEF);
    // The base class can be tested only with the class analysis at hand and an enclosing classdef
    // found; lacking either, the method is not judged.
    if (!vcos || classdef->isNull() || !vcos->isDerivedFrom(classdef, std::u16string(kAppBase))) return;
    TreeNode const* x = parts.firstInput;
    // A method without inputs has the null node here and falls through to the message.
    if (!x->isNull() && (x->getText() == u"app" || x->getText() == u"~")) return;
    report(context, ca::ids::msg::ADAPPREF(), parts.name, parts.name->getText());
}

void checkSuperclassConstructorCall(ca::stage::StageContext& context, TreeNode* constructor) {
    // Without an output there is no object under construction whose use could come too early.
    if (ca::core::function::getOutputs(constructor)->isNull()) return;
    // Set at the first use of the object and not cleared again, so from then on each superclass
    // call matched below is reported. The statements must therefore be visited in source order.
    bool used = false;
    // Reports the call when the object was used before it or in its arguments.
    auto superclassCall = [&](TreeNode const* call, TreeNode const* atbase) {
        // The arguments count as uses that come before the call: in obj@Base(obj.x) the object is
        // read first. A bare identifier is tested here because childrenContainCtorOut looks only
        // below the node it gets.
        for (TreeNode const* a = call->right; !a->isNull(); a = a->next) {
            if (a->is(TKIND::ID)) {
                if (!used && hasVcosAnnotation(context, a, ca::core::VA_CtorOut)) used = true;
            } else if (!a->is(TKIND::ATBASE) && childrenContainCtorOut(context, a)) {
                used = true;
            }
        }
        if (used) report(context, ca::ids::msg::DCCBU(), atbase->right);
    };
    // Statements directly in the body are matched as superclass calls; a block such as an if is
    // searched only for uses of the object.
    for (TreeNode* s = ca::core::function::getBody(constructor); !s->isNull(); s = s->next) {
        if (s->is(TKIND::EXPR) || s->is(TKIND::PRINT)) {
            TreeNode* e = ca::core::statement::getExpression(s);
            if (e->isNull()) continue;
            if (e->is(TKIND::EQUALS)) {
                // In obj = obj@Base(x) the obj on the left is not counted as a use, so a second
                // call of that form right after it stays unreported. In other assignments a
                // mention on either side sets used, as in obj.x = 1 or y = obj.x.
                if (TreeNode* at = superclassCallOf(e->right); !at->isNull()) superclassCall(e->right, at);
                else if (childrenContainCtorOut(context, e)) used = true;
                continue;
            }
            if (TreeNode* at = superclassCallOf(e); !at->isNull()) {
                superclassCall(e, at);
                continue;
            }
        }
        // Searches from the statement and not from e, so that an expression consisting only of the
        // object is found as well.
        if (childrenContainCtorOut(context, s)) used = true;
    }
}

bool containsCtorOut(ca::stage::StageContext const& context, TreeNode const* first) {
    // Each entry is the head of a sibling list still to be searched. The explicit stack keeps deep
    // expressions from using up the call stack.
    std::vector<TreeNode const*> lists{first};
    while (!lists.empty()) {
        TreeNode const* n = lists.back();
        lists.pop_back();
        for (; !n->isNull(); n = n->next) {
            if (n->is(TKIND::ID)) {
                if (hasVcosAnnotation(context, n, ca::core::VA_CtorOut)) return true;
            } else if (!n->is(TKIND::ATBASE)) {
                // An ATBASE is not entered, because naming the object in obj@Base is not a use of
                // it. The arguments hang on the CALL around it and are still searched.
                lists.push_back(n->right);
                lists.push_back(n->left);
            }
        }
    }
    return false;
}

void lintClassMethodBody(ca::stage::StageContext& context, TreeNode* first, TreeNode* setProperty, bool isConstructor,
                         TreeNode* method, bool isApp) {
    BodyRules rules(context, setProperty, isConstructor, method, isApp);
    // Each node, then its left and right subtrees (of a DOT only the left),
    // then the nodes after it.
    std::vector<TreeNode*> pending{first};
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        // Children and siblings are pushed unchecked below, so null nodes arrive here and are
        // dropped.
        if (n->isNull()) continue;
        rules.visit(n);
        // Pushed first and so popped last: the node's subtrees are finished before its next
        // sibling is visited, which gives messages in source order.
        pending.push_back(n->next);
        // The field of a DOT belongs to the object on its left, so it must not be visited as a
        // name standing alone.
        if (!n->is(TKIND::DOT)) pending.push_back(n->right);
        pending.push_back(n->left);
    }
}

}  // namespace ca::lint
