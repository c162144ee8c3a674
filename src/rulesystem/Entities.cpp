// The start share, acceptsNode and where of the entity classes other than
// FunctionCall.
#include <array>

#include "core/TreeUtils.hpp"
#include "rulesystem/Classdef.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FunctionOrMethod.hpp"
#include "rulesystem/Identifier.hpp"
#include "rulesystem/Property.hpp"
#include "rulesystem/SymbolTests.hpp"
#include "rulesystem/VariableLastDot.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// Kinds an Expression filter may yield, by kind value.
constexpr auto kExpressionKinds = [] {
    // The table is filled at compile time, so that acceptsNode needs one array read per node. A
    // kind that is not listed stays false.
    std::array<bool, ca::core::kKindCount> k{};
    for (TKIND t : {TKIND::LP,      TKIND::LB,       TKIND::LC,       TKIND::AT,         TKIND::DOTLP,
                    TKIND::PLUS,    TKIND::MINUS,    TKIND::MUL,      TKIND::DIV,        TKIND::LDIV,
                    TKIND::EXP,     TKIND::COLON,    TKIND::DOT,      TKIND::DOTMUL,     TKIND::DOTDIV,
                    TKIND::DOTLDIV, TKIND::DOTEXP,   TKIND::AND,      TKIND::OR,         TKIND::ANDAND,
                    TKIND::OROR,    TKIND::LT,       TKIND::GT,       TKIND::LE,         TKIND::GE,
                    TKIND::EQ,      TKIND::NE,       TKIND::TRANS,    TKIND::DOTTRANS,   TKIND::NOT,
                    TKIND::ID,      TKIND::INT,      TKIND::DOUBLE,   TKIND::CHARVECTOR, TKIND::QUEST,
                    TKIND::CELL,    TKIND::SUBSCR,   TKIND::CALL,     TKIND::ANON,       TKIND::ANONID,
                    TKIND::FIELD,   TKIND::UMINUS,   TKIND::UPLUS,    TKIND::ATBASE,     TKIND::ROW,
                    TKIND::PARENS,  TKIND::STRING,   TKIND::HEX,      TKIND::BINARY,     TKIND::NAMEVALUE,
                    TKIND::IGNORED})
        k[ca::core::kindIndex(t)] = true;
    return k;
}();

}  // namespace

// The pointer goes into the calling thread's slot, so the getters below answer for the file that
// this thread started last, and give null before its first start.
void Classdef::start(CodeLookup& lookup) { state().lookup = &lookup; }
const ca::vcos::VcosAnalyzer* Classdef::getVcosAnalyzer() const {
    const CodeLookup* const lookup = state().lookup;
    return lookup != nullptr ? lookup->getVcosAnalyzer() : nullptr;
}
ca::vcos::VcosAnalysis* Classdef::getVcosAnalysis() const {
    const CodeLookup* const lookup = state().lookup;
    return lookup != nullptr ? lookup->peekVcosAnalysis() : nullptr;
}
bool Classdef::acceptsNode(const TreeNode* node) const { return node == nullptr || node->getKind() == TKIND::CLASSDEF; }
// shared_from_this needs a shared pointer that already owns the filter and throws
// std::bad_weak_ptr otherwise, so where cannot be called from a constructor or on a filter with
// automatic storage.
std::shared_ptr<Classdef> Classdef::where(NodePredicate predicate) {
    return createWhere<Classdef>(shared_from_this(), std::move(predicate));
}

void Expression::start(CodeLookup& lookup) { state().lookup = &lookup; }
ca::context::ContextAnalysis* Expression::getContextAnalysis() const {
    const CodeLookup* const lookup = state().lookup;
    return lookup != nullptr ? lookup->peekContextAnalysis() : nullptr;
}
bool Expression::acceptsNode(const TreeNode* node) const {
    if (node == nullptr) return true;
    auto const k = ca::core::kindIndex(node->getKind());
    // The bound is tested before the array is read, so a kind value outside the table is refused
    // instead of indexing past its end.
    return k < kExpressionKinds.size() && kExpressionKinds[k];
}
std::shared_ptr<Expression> Expression::where(NodePredicate predicate) {
    return createWhere<Expression>(shared_from_this(), std::move(predicate));
}

// Nothing is kept from the lookup, because acceptsNode decides from the node's kind alone. The
// same holds for Property.
void FunctionOrMethod::start(CodeLookup&) {}
bool FunctionOrMethod::acceptsNode(const TreeNode* node) const {
    return node == nullptr || node->getKind() == TKIND::FUNCTION || node->getKind() == TKIND::PROTO;
}
std::shared_ptr<FunctionOrMethod> FunctionOrMethod::where(NodePredicate predicate) {
    return createWhere<FunctionOrMethod>(shared_from_this(), std::move(predicate));
}

void Identifier::start(CodeLookup& lookup) { state().lookup = &lookup; }
const ca::core::SymbolTable* Identifier::getSymbolTable() const {
    const CodeLookup* const lookup = state().lookup;
    return lookup != nullptr ? lookup->getSymbolTable() : nullptr;
}
bool Identifier::acceptsNode(const TreeNode* node) const {
    return node == nullptr || node->getKind() == TKIND::ID || node->getKind() == TKIND::ANONID;
}
std::shared_ptr<Identifier> Identifier::where(NodePredicate predicate) {
    return createWhere<Identifier>(shared_from_this(), std::move(predicate));
}

void Property::start(CodeLookup&) {}
bool Property::acceptsNode(const TreeNode* node) const {
    // The parent is read only once the node is known to be an EQUALS. An EQUALS under another
    // parent, such as an assignment in a function body, is refused.
    return node == nullptr || (node->getKind() == TKIND::EQUALS && node->getParent()->getKind() == TKIND::PROPERTIES);
}
std::shared_ptr<Property> Property::where(NodePredicate predicate) {
    return createWhere<Property>(shared_from_this(), std::move(predicate));
}

// acceptsNode reaches the symbol table through this pointer, so start has to run on the same
// thread before a DOT can be judged by the file's symbols.
void VariableLastDot::start(CodeLookup& lookup) { state().lookup = &lookup; }
const ca::core::SymbolTable* VariableLastDot::getSymbolTable() const {
    const CodeLookup* const lookup = state().lookup;
    return lookup != nullptr ? lookup->getSymbolTable() : nullptr;
}
bool VariableLastDot::acceptsNode(const TreeNode* node) const {
    if (node == nullptr) return true;
    // A chain counts once, through its outermost DOT: a.b.c is DOT(DOT(a, b), c), and the inner
    // DOT for a.b is refused here.
    if (node->getKind() != TKIND::DOT || !ca::core::isOutermostDot(node)) return false;
    const TreeNode* base = node;
    while (base->getKind() == TKIND::DOT) base = base->getLeft();
    // The loop has followed the left operands down to the start of the chain, for a.b.c from the
    // outer DOT through a.b to a. Only that base is checked against the symbols; the field names
    // play no part.
    return isVariableIdentifier(getSymbolTable(), base);
}
std::shared_ptr<VariableLastDot> VariableLastDot::where(NodePredicate predicate) {
    return createWhere<VariableLastDot>(shared_from_this(), std::move(predicate));
}

}  // namespace ca::rulesystem
