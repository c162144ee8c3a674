/*
 * Decides for each name-like or call-like node whether it is a call, and stores the answer in the
 * node's own CallInfo. One walk classifies children before their parents, so a parent can build on
 * its operand's answer and called name, and can take the call over by setting the operand back to
 * No. In f(1), for example, the identifier f is first Yes, then the ParenOperation becomes Yes
 * under the name f and the identifier No. The analysis object holds no results itself; its queries
 * read the nodes back.
 */
#include "analyses/callresolution/CallResolutionAnalysis.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ca::callresolution {

namespace {

using ca::ast::CallInfo;
using ca::ast::callInfoOf;
using ca::core::IsCall;
namespace as = ca::astapi;

bool isYesOrMaybe(IsCall c) { return c == IsCall::Yes || c == IsCall::Maybe; }

// Builds left + separator + right as a new id: "a", '.' and "b" give "a.b".
as::StringId joined(as::StringId const& left, char16_t separator, std::u16string_view right) {
    std::u16string text;
    text.reserve(left.getString().size() + 1 + right.size());
    text += left.getString();
    text += separator;
    text += right;
    return as::StringId(text);
}

void setNo(as::Node const& n) {
    if (CallInfo* ci = callInfoOf(n)) ci->isCall = IsCall::No;
}

// Must list the same kinds as the switch in classify: a kind missing here is popped before its
// children are walked and does not reach classify.
bool isClassified(as::NodeKind k) {
    switch (k) {
        case as::NodeKind::Identifier:
        case as::NodeKind::DotOperation:
        case as::NodeKind::ParenOperation:
        case as::NodeKind::BinaryOperation:
        case as::NodeKind::CommandInvocation:
        case as::NodeKind::UnaryOperation:
            return true;
        default:
            return false;
    }
}

class Classifier {
public:
    explicit Classifier(ca::SymbolTable const& symbols) : symbols_(symbols) {}

    // Children first, then the node, on an explicit stack; only the kinds
    // that are classified stay on it while their children are walked.
    void run(as::Program const& program) {
        struct Item {
            as::Node const* node;
            bool expanded;
        };
        std::vector<Item> stack{{&program, false}};
        while (!stack.empty()) {
            Item& item = stack.back();
            as::Node const& n = *item.node;
            if (item.expanded) {
                stack.pop_back();
                classify(n);
                continue;
            }
            // Set before the children are pushed, because growing the stack can invalidate item; n
            // refers to the tree node and stays valid.
            if (isClassified(n.getKind())) item.expanded = true;
            else stack.pop_back();
            std::size_t const first = stack.size();
            lf::astapi::forEachChild(n, [&](as::Node const& c) { stack.push_back({&c, false}); });
            // The last entry is popped first, so the new children are reversed to be visited in
            // source order.
            std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
        }
    }

private:
    void classify(as::Node const& n) {
        switch (n.getKind()) {
            case as::NodeKind::Identifier:
                identifier(static_cast<as::Identifier const&>(n));
                break;
            case as::NodeKind::DotOperation:
                dot(static_cast<as::DotOperation const&>(n));
                break;
            case as::NodeKind::ParenOperation:
                paren(static_cast<as::ParenOperation const&>(n));
                break;
            case as::NodeKind::BinaryOperation:
                binary(static_cast<as::BinaryOperation const&>(n));
                break;
            case as::NodeKind::CommandInvocation:
                command(static_cast<as::CommandInvocation const&>(n));
                break;
            case as::NodeKind::UnaryOperation:
                unary(static_cast<as::UnaryOperation const&>(n));
                break;
            default:
                break;
        }
    }

    void identifier(as::Identifier const& id) {
        CallInfo& ci = *callInfoOf(id);
        ci.isCall = IsCall::No;
        // Anything but an expression use stays No, as does a name without a symbol or one that is
        // a variable. A known function or class gives Yes; any other symbol gives Maybe.
        if (id.isExpressionUse()) {
            ca::Symbol const* s = symbols_.getSymbol(id);
            if (s != nullptr && !s->isVariable()) ci.isCall = s->isFunction() || s->isClass() ? IsCall::Yes : IsCall::Maybe;
        }
        ci.notNamePath = false;
        ci.calledName = id.getStringId();
    }

    bool isLocalOrNestedFunction(as::Node const& n) const {
        auto const* id = as::nodeCast<as::Identifier>(&n);
        if (id == nullptr) return false;
        ca::Symbol const* s = symbols_.getSymbol(*id);
        return s != nullptr && (s->isLocalFunction() || s->isNestedFunction());
    }

    void dot(as::DotOperation const& d) {
        CallInfo& ci = *callInfoOf(d);
        as::Node const& object = d.getOperand();
        CallInfo const* oi = callInfoOf(object);
        if (oi == nullptr) {
            ci.isCall = IsCall::No;
            return;
        }
        // notNamePath spreads upwards: with a local function f, f.g is marked here, and then f.g.h
        // and f.g(1) become No as well because their operand carries the mark.
        if (oi->notNamePath || isLocalOrNestedFunction(object)) {
            ci.isCall = IsCall::No;
            ci.notNamePath = true;
            return;
        }
        ci.isCall = IsCall::Maybe;
        ci.notNamePath = false;
        // The name grows by one part per level: for a.b.c the inner node holds "a.b" and this one
        // "a.b.c".
        ci.calledName = joined(oi->calledName, u'.', d.getArgument().getNameText());
    }

    void paren(as::ParenOperation const& p) {
        CallInfo& ci = *callInfoOf(p);
        as::Node const& called = p.getOperand();
        CallInfo* oi = callInfoOf(called);
        if (oi == nullptr) {
            ci.isCall = IsCall::No;
            return;
        }
        if (oi->notNamePath) {
            ci.isCall = IsCall::No;
            ci.notNamePath = true;
            return;
        }
        IsCall answer = oi->isCall;
        // A colon argument, as in x(:), settles a Maybe as indexing. A Yes is left alone, so a
        // known function stays a call even with a colon.
        if (answer == IsCall::Maybe) {
            for (as::Expression const* a : p.getArguments())
                if (a->getKind() == as::NodeKind::ColonIndex) {
                    answer = IsCall::No;
                    break;
                }
        }
        ci.isCall = answer;
        ci.notNamePath = false;
        ci.calledName = oi->calledName;
        // The call now belongs to the parentheses, so the operand gives it up and one call is not
        // reported on two nodes. In f(1)(2) the answer moves outwards twice and ends on the outer
        // node.
        oi->isCall = IsCall::No;
    }

    void binary(as::BinaryOperation const& b) {
        CallInfo& ci = *callInfoOf(b);
        // Other operators are not calls and return before any name is set.
        if (b.getBinaryOperator() != lf::astapi::BinaryOperator::AtBase) {
            ci.isCall = IsCall::No;
            ci.notNamePath = false;
            return;
        }
        // An operand without call information counts as not a name.
        CallInfo* left = callInfoOf(b.getLeftOperand());
        CallInfo* right = callInfoOf(b.getRightOperand());
        if (left == nullptr || right == nullptr || left->notNamePath || right->notNamePath) {
            ci.isCall = IsCall::No;
            ci.notNamePath = true;
            return;
        }
        ci.isCall = IsCall::Yes;
        ci.notNamePath = false;
        // Left operand "foo" and right operand "Base" give the called name "foo@Base"; both
        // operands then drop their own answers, as under parentheses.
        ci.calledName = joined(left->calledName, u'@', right->calledName.getString());
        left->isCall = IsCall::No;
        right->isCall = IsCall::No;
    }

    void command(as::CommandInvocation const& c) {
        CallInfo& ci = *callInfoOf(c);
        // The command word was classified earlier as a child, so its calledName is already filled
        // in; the whole invocation is a call whatever the word resolved to.
        CallInfo& word = *callInfoOf(c.getCommand());
        ci.isCall = IsCall::Yes;
        ci.notNamePath = false;
        ci.calledName = word.calledName;
        word.isCall = IsCall::No;
    }

    // Under the At operator a name is referred to, not called. For @a.b.c this clears a.b.c, a.b
    // and a in turn, which works only because the operand's own classification has already run.
    // The descent follows dots alone and stops at the first other kind.
    void unary(as::UnaryOperation const& u) {
        if (u.getUnaryOperator() != lf::astapi::UnaryOperator::At) return;
        as::Node const* n = &u.getOperand();
        setNo(*n);
        while (auto const* d = as::nodeCast<as::DotOperation>(n)) {
            n = &d->getOperand();
            setNo(*n);
        }
    }

    ca::SymbolTable const& symbols_;
};

}  // namespace

// The symbol table is needed only during this walk; later queries read the nodes.
CallResolutionAnalysis::CallResolutionAnalysis(ca::astapi::Program const& program, ca::SymbolTable const& symbols) {
    Classifier(symbols).run(program);
}

Call CallResolutionAnalysis::getCallInfo(ca::astapi::Node const& node) const {
    if (CallInfo const* ci = callInfoOf(node)) return Call(node, ci->isCall, ci->calledName);
    return Call(node, IsCall::No, as::StringId());
}

// The node's own call wins over its parent's. In f(x) with a function f and a variable x, f was
// set to No by the parentheses, so both f and x lead to the parent's call. In x + 1 neither x nor
// its parent qualifies, and the result is none.
boost::optional<Call> CallResolutionAnalysis::getClosestCall(ca::astapi::Node const& node) const {
    if (node.getKind() != as::NodeKind::Identifier && node.getKind() != as::NodeKind::DotOperation)
        throw ca::utils::FatalInternalException();
    if (isYesOrMaybe(callInfoOf(node)->isCall)) return getCallInfo(node);
    if (auto parent = node.getParent()) {
        as::NodeKind const k = parent->getKind();
        if ((k == as::NodeKind::CommandInvocation || k == as::NodeKind::ParenOperation) &&
            isYesOrMaybe(callInfoOf(*parent)->isCall))
            return getCallInfo(*parent);
    }
    return boost::none;
}

}  // namespace ca::callresolution
