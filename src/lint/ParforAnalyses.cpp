// The parfor analysis objects: the occurrence walk of a loop body with the
// calls a body must not make, the run over the engine's list, and the "-pf"
// debug text.
#include <string_view>

#include "analyses/flow/ContextAnalysis.hpp"
#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "core/Accessors.hpp"
#include "core/CallRuleTests.hpp"
#include "core/LiteralTests.hpp"
#include "core/TreeUtils.hpp"
#include "lint/Lint.hpp"
#include "lint/OperatorAnalyzer.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"
#include "stage/StageContext.hpp"

namespace {

using ca::core::IdClassification;
using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;
namespace idUse = ca::core::idUse;

ParforFlags flagsOf(std::initializer_list<ParforFlag> list) {
    ParforFlags f;
    for (ParforFlag x : list) f.insert(x);
    return f;
}

// These clues decide which identifiers the body walk records as occurrences; the others are only
// looked at as possible calls.
bool isVariableClue(ca::core::clue::Clue c) {
    return c == ca::core::clue::Vd || c == ca::core::clue::Va || c == ca::core::clue::Vu;
}

// The flags an identifier's use gives its occurrence.
ParforFlags flagsOfUse(TreeNode const* id) {
    switch (id->idUse) {
        case idUse::FunDef:
        case idUse::SubfunDef:
        case idUse::NestDef:
        case idUse::InVar:
        case idUse::OutVar:
        case idUse::Global:
        case idUse::Pers:
        case idUse::FunUseAt:
        case idUse::FunUseDual:
        case idUse::ClassDef:
        case idUse::ClassSubDef:
        case idUse::NestClassDef:
        case idUse::ClassRef:
        case idUse::PropDef:
        case idUse::MethDef:
            return flagsOf({ParforFlag::UNK});
        case idUse::VarAsg: {
            // A new analyzer is needed for each identifier, since analyze may run only once per
            // object. x = x + 1 yields SetRed, x = 3 yields Set.
            ca::parfor::OperatorAnalyzer reduction;
            reduction.analyze(id);
            return flagsOf({reduction.isValid() ? ParforFlag::SetRed : ParforFlag::Set});
        }
        case idUse::VarFor:
            // The variable of an inner for loop is both set and marked as a nested index; the
            // parfor loop's own variable gets INDEX from the constructor instead.
            return flagsOf({ParforFlag::Set, ParforFlag::INDEX_NEST});
        case idUse::VarAsgCell:
        case idUse::VarAsgIx:
        case idUse::VarAsgIxCol:
        case idUse::VarAsgDot:
        case idUse::VarAsgIdxDot:
            // Assigning to an element, a field or a cell changes part of the variable, which is
            // kept apart from Set, the assignment of the whole.
            return flagsOf({ParforFlag::SetX});
        case idUse::VarIxCol:
        case idUse::VarDot:
        case idUse::VarUseIx:
        case idUse::VarUseCell:
            return flagsOf({ParforFlag::UseX});
        case idUse::VarUse:
            return flagsOf({ParforFlag::Use});
        case idUse::CatchDef:
            return flagsOf({ParforFlag::Set});
        default:
            // The identifier is still recorded, as an occurrence without flags.
            return {};
    }
}

// x(...) = [] or x(...) = '': a deletion of elements.
bool isDeletion(TreeNode const* equals) {
    // A text of length 2 is just its two quotes. An empty LB has a single ROW with no element in
    // it, so [1] and a list with a second row do not count.
    TreeNode const* value = equals->right;
    bool const empty =
        (value->is(TKIND::CHARVECTOR) && value->text.size() == 2) ||
        (value->is(TKIND::LB) && value->left->is(TKIND::ROW) && value->left->left->isNull() && value->left->next->isNull());
    // The target must be an indexed plain identifier, which is what lets walkExpression take
    // left->left as the variable.
    return empty && equals->left->is(TKIND::SUBSCR) && equals->left->left->is(TKIND::ID);
}

// Indexed by the numeric value of ParforFlag, so both must keep the same order: SetRed is 5 and
// its name is the sixth entry. The leading blank separates the names in the dump.
constexpr std::u16string_view kFlagNames[kParforFlagCount] = {
    u" ****None****", u" UNK",   u" Use",  u" UseX", u" Set",   u" SetRed", u" SetX",
    u" LOE",          u" SBefore", u" UAfter", u" Up", u" INDEX", u" BROAD",  u" REDN",
    u" TEMP",         u" SLICE", u" IRE",  u" NPX",  u" INX",   u" INDEX_NEST", u" OtherSReachUAfter"};

// The text of the first node of the symbol's occurrence chain (the node's
// own text when it has no record).
std::u16string_view chainName(TreeNode const* id, ca::core::SymbolTable const& symbols) {
    // An index at or past the record count has no record to read. Taking the head's text gives all
    // occurrences of a symbol one printed name.
    if (id->value < symbols.getRecordCount()) {
        TreeNode const* head = symbols.getRecord(id->value).head;
        if (!head->isNull()) return head->text.view();
    }
    return id->text.view();
}

}  // namespace

void printVariableFlags(ca::core::WideStream& out, ParforFlag flag) {
    auto const n = static_cast<std::uint32_t>(flag);
    // Tested before the name table is indexed; the last valid value is 20.
    if (n >= kParforFlagCount) throw std::out_of_range("invalid bitset position");
    out << kFlagNames[n];
}

VLPFOR::VLPFOR(TreeNode const* loop, ca::messaging::MSG_OUT* out, MessageDictionary const* dictionary,
               std::shared_ptr<ca::context::ContextAnalysis> context,
               std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachability)
    : loop_(loop),
      start_(loop->getPos()),
      end_(loop->getValue()),
      context_(std::move(context)),
      reachability_(std::move(reachability)),
      out_(out),
      dictionary_(dictionary) {
    // Recording the loop variable first gives it place 0 and means variables_ is never empty,
    // which dumpParforLoop relies on when it reads the front entry.
    addOccurrence(ca::core::loop::getVariable(loop), flagsOf({ParforFlag::INDEX}));
}

VLPFOR::Variable* VLPFOR::findVariable(std::uint32_t symbol) {
    auto const it = bySymbol_.find(symbol);
    // The pointer leads into variables_ and is invalid once addOccurrence adds a new variable, as
    // the vector may then move.
    return it == bySymbol_.end() ? nullptr : &variables_[it->second];
}
VLPFOR::Variable const* VLPFOR::findVariable(std::uint32_t symbol) const {
    auto const it = bySymbol_.find(symbol);
    return it == bySymbol_.end() ? nullptr : &variables_[it->second];
}

void VLPFOR::addOccurrence(TreeNode const* id, ParforFlags flags) {
    // The place is the size before the push: with two variables known, a third symbol maps to 2
    // and its list is then pushed at index 2. The map and the vector must grow together.
    auto const [it, added] = bySymbol_.try_emplace(id->value, static_cast<std::uint32_t>(variables_.size()));
    if (added) {
        variables_.push_back({{id, flags}});
        return;
    }
    Variable& variable = variables_[it->second];
    // The walk meets a node a second time only right after recording it
    // (an element deletion, then its target), so the last entry is enough.
    if (variable.back().node == id) {
        // For x(2) = [] the deletion records x with SetX and NPX, and the walk then reaches the
        // same node with SetX. The flags are merged and x still has one appearance.
        variable.back().flags |= flags;
        return;
    }
    variable.push_back({id, flags});
}

void VLPFOR::report(std::unique_ptr<MessageItem> item, TreeNode const* node) {
    // A message item may come back null, in which case nothing is reported. out_ is read at the
    // time of the call, so a collector given to setOutput takes effect for later reports.
    if (item) out_->addItem(std::move(item), node);
}

// Without a reachability analysis every node counts as reached.
bool VLPFOR::isUnreached(TreeNode const* node) const { return reachability_ && reachability_->isUnreached(node); }

bool VLPFOR::inScript(TreeNode const* node) const {
    // The context analysis is asked first; the context bits on the node itself serve only when
    // there is none.
    return context_ ? context_->hasContext(node, ca::core::CX_SCRIPT) : node->getContext().test(ca::core::CX_SCRIPT);
}

// The order is fixed: the classification works on the occurrences the walk has collected, and the
// messages on what the classification has decided. Run it once per object, because another walk
// would append the body's occurrences again.
void VLPFOR::analyzeParforLoops(ca::core::SymbolTable const& symbols) {
    walkStatements(ca::core::statement::getBody(loop_), symbols);
    classifyVariables(symbols);
    reportVariableMessages(symbols);
}

void VLPFOR::walkStatements(TreeNode const* first, ca::core::SymbolTable const& symbols) {
    // Each entry is the next statement of a list still being walked; a body
    // is pushed above its list's continuation and so finishes first.
    std::vector<TreeNode const*> lists;
    if (!first->isNull()) lists.push_back(first);
    while (!lists.empty()) {
        TreeNode const* s = lists.back();
        lists.pop_back();
        // An unreached statement ends its list, since its next link is not pushed; neither it nor
        // the statements after it add occurrences or messages.
        if (s->isNull() || isUnreached(s)) continue;
        lists.push_back(s->next);
        auto walk = [&lists](TreeNode const* body) {
            if (!body->isNull()) lists.push_back(body);
        };
        switch (s->kind) {
            case TKIND::IF:
                // Only the first clause is pushed. The clauses are linked like statements, so the
                // others follow through next and reach their own cases.
                walk(ca::core::ifStatement::getFirstClause(s));
                break;
            case TKIND::ELSE:
                walk(ca::core::statement::getBody(s));
                break;
            case TKIND::ELSEIF:
            case TKIND::IFHEAD:
                walkExpression(ca::core::conditional::getCondition(s), symbols);
                walk(ca::core::statement::getBody(s));
                break;
            case TKIND::SWITCH:
                walkExpression(ca::core::switchStatement::getExpression(s), symbols);
                walk(ca::core::statement::getBody(s));
                break;
            case TKIND::CASE:
                walkExpression(ca::core::caseClause::getValue(s), symbols);
                walk(ca::core::statement::getBody(s));
                break;
            case TKIND::OTHERWISE:
                walk(s->right);
                break;
            case TKIND::WHILE:
                walkExpression(ca::core::loop::getControl(s), symbols);
                walk(ca::core::statement::getBody(s));
                break;
            case TKIND::FOR:
                // The inner loop's variable is walked as an expression, so that it is recorded
                // before its range and body.
                walkExpression(ca::core::loop::getVariable(s), symbols);
                walkExpression(ca::core::loop::getRange(s), symbols);
                walk(ca::core::statement::getBody(s));
                break;
            case TKIND::TRY:
                // What is pushed last is walked first, so the left list is finished before the
                // right one.
                walk(s->right);
                walk(s->left);
                break;
            case TKIND::CATCH:
                walkExpression(s->left, symbols);
                walk(s->right);
                break;
            case TKIND::EXPR:
            case TKIND::PRINT:
                walkExpression(s->left, symbols);
                break;
            case TKIND::DCALL:
                // The node goes straight to the call check, and its arguments are not walked for
                // occurrences.
                checkCall(s, symbols);
                break;
            default:
                // Kinds without a case add nothing and their bodies are not entered, a nested
                // PARFOR included.
                break;
        }
    }
}

void VLPFOR::walkExpression(TreeNode const* first, ca::core::SymbolTable const& symbols) {
    // Pre-order over lists: a node, its left list, its right list, then the
    // nodes after it.
    std::vector<TreeNode const*>& work = work_;
    // The scratch stack is a member shared by the walks. Working only above the size found on
    // entry leaves entries of an outer user alone, and the stack is back at that size on return.
    std::size_t const base = work.size();
    if (!first->isNull()) work.push_back(first);
    std::uint32_t const records = symbols.getRecordCount();
    while (work.size() > base) {
        TreeNode const* n = work.back();
        work.pop_back();
        // Pushed before the children, so that the whole subtree of n is done before its next
        // sibling.
        if (!n->next->isNull()) work.push_back(n->next);
        // The index must be tested against the record count before the record is read. A variable
        // is recorded and needs no further descent.
        if (n->is(TKIND::ID) && n->value < records && isVariableClue(symbols.getRecord(n->value).clue)) {
            addOccurrence(n, flagsOfUse(n));
            continue;
        }
        // checkCall reads the symbol index and key of the function, so only calls through a plain
        // name are passed on. The arguments are still walked below.
        if (n->is(TKIND::CALL) && ca::core::call::getFunction(n)->is(TKIND::ID)) checkCall(n, symbols);
        if (n->is(TKIND::EQUALS) && isDeletion(n)) addOccurrence(n->left->left, flagsOf({ParforFlag::SetX, ParforFlag::NPX}));
        // The right side goes on the stack first, so that the left comes off first. addOccurrence
        // depends on this: in x(x(1)) = [] the target must be met right after the deletion was
        // recorded, or the inner x would come between and the target would be recorded twice.
        if (!n->right->isNull()) work.push_back(n->right);
        if (!n->left->isNull()) work.push_back(n->left);
    }
}

void VLPFOR::checkCall(TreeNode const* call, ca::core::SymbolTable const& symbols) {
    TreeNode const* f = ca::core::call::getFunction(call);
    TreeNode const* a = ca::core::call::getArguments(call);
    if (f->value < symbols.getRecordCount()) {
        auto const& record = symbols.getRecord(f->value);
        // The checks below go by the name alone. A name whose record has the IsChild
        // classification or the clue Fd leaves here, so they are not applied to it.
        if (record.idClassification.test(IdClassification::IsChild) || record.clue == ca::core::clue::Fd) return;
    }
    ca::astapi::StringId const* id = nullptr;
    switch (f->idKey) {
        case IdKey::K_evalin:
        case IdKey::K_assignin:
            if (a->isNull()) return;
            // evalin('base', ...) gives PFEVB and evalin('caller', ...) PFEVC. For other first
            // arguments, such as a variable, id stays null and nothing is reported.
            if (ca::core::unquotedTextEquals(a, u"base")) id = &ca::ids::msg::PFEVB();
            else if (ca::core::unquotedTextEquals(a, u"caller")) id = &ca::ids::msg::PFEVC();
            break;
        case IdKey::K_save:
            // The option may stand at any place in the arguments, so the whole list is searched
            // before the message is chosen.
            for (TreeNode const* x = a; !x->isNull(); x = x->next)
                if (ca::core::isQuotedTextOfForm(x, u"-fromstruct")) return;
            id = &ca::ids::msg::PFSV();
            break;
        case IdKey::K_drange:
            id = &ca::ids::msg::PFDF();
            break;
        default:
            break;
    }
    // The message is placed on the function name, not on the whole call.
    if (id) report(ca::messaging::makeBuiltinMessageItem(*dictionary_, *id), f);
}

void VLPFOR::dumpParforLoop(ca::core::WideStream& out, ca::core::SymbolTable const& symbols) const {
    // Every variable has at least one occurrence, and the first variable is the loop's, so both
    // front() calls are valid.
    TreeNode const* index = variables_.front().front().node;
    out << u"PFOR loop at line " << ca::text::toDecimal(loop_->getPosition().getLine()) << u", index is "
        << chainName(index, symbols) << u'\n';
    for (Variable const& v : variables_) {
        TreeNode const* first = v.front().node;
        ParforFlags all;
        // Flags are kept per occurrence, but the dump shows their union for the variable.
        for (Occurrence const& o : v) all |= o.flags;
        out << u"   var " << chainName(first, symbols) << u" (" << ca::text::toDecimal(first->value) << u") ("
            << ca::text::toDecimal(static_cast<std::int64_t>(v.size())) << u" appearances)";
        // Names come out in the order of the enum, not of the appearances: x = x + 1 records
        // SetRed and then Use, and is printed as "(2 appearances) Use SetRed".
        for (std::uint32_t p = 0; p < kParforFlagCount; ++p)
            if (all.test(static_cast<ParforFlag>(p))) printVariableFlags(out, static_cast<ParforFlag>(p));
        out << u'\n';
    }
}

void dumpParforLoop(VLPFOR const& loop, ca::core::WideStream& out, ca::core::SymbolTable const& symbols) {
    loop.dumpParforLoop(out, symbols);
}

void runParforAnalyses(ca::stage::StageContext& context) {
    // Null entries in the list are passed over. The loops write to the collectors they hold, not
    // to one handed in here.
    for (auto const& loop : context.work.parforLoops)
        if (loop) loop->analyzeParforLoops(context.symbols);
}
