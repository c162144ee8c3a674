// The counting walk of the cyclomatic analysis and the two weighted sums.
#include "analyses/cyclomatic/CyclomaticAnalysis.hpp"

#include <algorithm>
#include <deque>
#include <vector>

namespace ca::cyclomatic {

namespace {

using lf::astapi::BinaryOperator;
using lf::astapi::NodeKind;
using namespace ca::astapi;

// Computes cyclomatic complexity by gathering, for each unit (a function, method, anonymous
// function or script Program), how often each node kind occurs, and weighting those counts only
// when a sum is asked for. CyclomaticAnalysis copies the weight table into two maps, then lets
// CyclomaticVisitor fill its count maps in a single walk. On entering a nested unit the visitor
// sets the outer unit's counts aside, and on closing it brings them back, so nothing inside a
// nested unit adds to the outer one. Results are keyed by node address, so a query has to use
// nodes of the same tree.
struct WeightRow {
    NodeKind kind;
    unsigned int mcCabe;
    unsigned int modified;
};

// The counted kinds; the two weights differ only for switch and case.
constexpr WeightRow kWeights[] = {
    {NodeKind::Program, 1, 1},          {NodeKind::Function, 1, 1},        {NodeKind::MethodDefinition, 1, 1},
    {NodeKind::AnonymousFunction, 1, 1}, {NodeKind::WhileStatement, 1, 1},  {NodeKind::ForStatement, 1, 1},
    {NodeKind::ParforStatement, 1, 1},  {NodeKind::IfStatement, 1, 1},     {NodeKind::ElseifBlock, 1, 1},
    {NodeKind::ElseBlock, 0, 0},        {NodeKind::TryStatement, 1, 1},    {NodeKind::CatchBlock, 0, 0},
    {NodeKind::SwitchStatement, 0, 1},  {NodeKind::CaseSelection, 1, 0},   {NodeKind::OtherwiseBlock, 0, 0},
    {NodeKind::BreakStatement, 0, 0},   {NodeKind::ContinueStatement, 0, 0}, {NodeKind::ReturnStatement, 0, 0},
    {NodeKind::BinaryOperation, 1, 1},
};

bool isElementWiseLogical(BinaryOperator op) { return op == BinaryOperator::And || op == BinaryOperator::Or; }

// Whether the parent of a node, climbing through parentheses and element-wise
// & and |, is a condition's owner (or the tree has no parent left): for a
// child of n, given the answer for n itself. Passed down the walk, so a long
// & chain costs no climb per operation.
bool childJoinsCondition(Node const& n, bool nJoinsCondition) {
    switch (n.getKind()) {
        case NodeKind::IfStatement:
        case NodeKind::ElseifBlock:
        case NodeKind::WhileStatement:
            return true;
        case NodeKind::ParenthesizedExpression:
            // Parentheses are transparent: their child gets the answer they got themselves.
            return nJoinsCondition;
        case NodeKind::BinaryOperation:
            // Other binary operators cut the link, "&&" and "||" among them, so in "if (a & b) &&
            // c" the "&" does not join.
            return isElementWiseLogical(static_cast<BinaryOperation const&>(n).getBinaryOperator()) &&
                   nJoinsCondition;
        default:
            return false;
    }
}

// Walks on an explicit stack: a step either enters a node, with the flags in
// force for it, or closes the unit it names.
class CyclomaticVisitor {
public:
    CyclomaticVisitor(ca::FileType fileType, std::unordered_map<Node const*, KindCounts>* counts,
                      std::unordered_map<Node const*, std::uint32_t>* caseShortCircuitCounts)
        : fileType(fileType), counts(counts), caseShortCircuitCounts(caseShortCircuitCounts) {}
    virtual ~CyclomaticVisitor() = default;

    void run(Program const& program) {
        pending.push_back({&program, false, false, !program.getParent(), false});
        while (!pending.empty()) {
            // The step is copied before the pop because enter() pushes onto the same vector, which
            // may move its storage.
            Step const step = pending.back();
            pending.pop_back();
            if (step.closes) {
                close(*step.node);
            } else {
                enter(step);
            }
        }
    }

private:
    struct Step {
        Node const* node;
        // True for everything below a while, if or elseif condition, however deep; joinsCondition
        // adds the stricter test of what lies between.
        bool inCondition;
        // True for everything below the value of a case, not for the statements of the case.
        bool inCaseValue;
        bool joinsCondition;
        // A closing step ends the unit in node; its flags are not read.
        bool closes;
    };

    void count(NodeKind k) { ++currentCounts[k]; }

    void enter(Step const& step) {
        Node const& n = *step.node;
        NodeKind const k = n.getKind();
        bool const inCondition = step.inCondition;
        bool const inCaseValue = step.inCaseValue;
        // The child that gets its own flags: the condition or the case value.
        Node const* flagged = nullptr;
        bool flaggedCondition = inCondition;
        bool flaggedCaseValue = inCaseValue;
        switch (k) {
            case NodeKind::WhileStatement:
                count(k);
                flagged = &static_cast<WhileStatement const&>(n).getCondition();
                flaggedCondition = true;
                break;
            case NodeKind::IfStatement:
                count(k);
                flagged = &static_cast<IfStatement const&>(n).getCondition();
                flaggedCondition = true;
                break;
            case NodeKind::ElseifBlock:
                count(k);
                flagged = &static_cast<ElseifBlock const&>(n).getCondition();
                flaggedCondition = true;
                break;
            case NodeKind::CaseSelection:
                count(k);
                flagged = &static_cast<CaseSelection const&>(n).getCondition();
                flaggedCaseValue = true;
                break;
            case NodeKind::ForStatement:
            case NodeKind::ParforStatement:
            case NodeKind::SwitchStatement:
            case NodeKind::TryStatement:
            case NodeKind::CatchBlock:
            case NodeKind::ElseBlock:
            case NodeKind::OtherwiseBlock:
            case NodeKind::BreakStatement:
            case NodeKind::ContinueStatement:
            case NodeKind::ReturnStatement:
                count(k);
                break;
            case NodeKind::BinaryOperation: {
                auto const& op = static_cast<BinaryOperation const&>(n);
                BinaryOperator const o = op.getBinaryOperator();
                // Short-circuit operators count wherever they stand, while element-wise ones need
                // a condition around them.
                if (o == BinaryOperator::AndAnd || o == BinaryOperator::OrOr) {
                    count(k);
                    // Raised only together with the BinaryOperation count, so it never exceeds
                    // that count and the subtraction in getModifiedComplexity cannot wrap below
                    // zero.
                    if (inCaseValue) ++caseShortCircuitCount;
                } else if (isElementWiseLogical(o) && inCondition && step.joinsCondition) {
                    // Both flags are needed: the body statements of an if also get joinsCondition
                    // from their parent, but only its condition gets inCondition.
                    count(k);
                }
                break;
            }
            case NodeKind::Function:
            case NodeKind::MethodDefinition:
            case NodeKind::AnonymousFunction:
            case NodeKind::Program:
                // Program is the root of the walk and has no outer counts to set aside, so close()
                // restores nothing for it either.
                if (k != NodeKind::Program) {
                    savedCounts.push_back(std::move(currentCounts));
                    // A moved-from map has an unspecified content, so it is cleared before the new
                    // unit starts to count in it.
                    currentCounts.clear();
                    savedCaseShortCircuitCounts.push_back(caseShortCircuitCount);
                    caseShortCircuitCount = 0;
                }
                // Pushed before the children, the closing step comes off the stack only after all
                // descendants are done. It must also be pushed before the position for the
                // reversal is taken, or the reversal would bring it to the top and close the unit
                // too early.
                pending.push_back({&n, inCondition, inCaseValue, false, true});
                break;
            default:
                break;
        }
        // Children go on the stack last first, so that they are entered in
        // traversal order.
        std::size_t const first = pending.size();
        bool const joins = childJoinsCondition(n, step.joinsCondition);
        lf::astapi::forEachChild(n, [&](Node const& c) {
            if (&c == flagged)
                pending.push_back({&c, flaggedCondition, flaggedCaseValue, joins, false});
            else
                pending.push_back({&c, inCondition, inCaseValue, joins, false});
        });
        // Only this node's children are reversed; the steps waiting below them keep their order.
        // Children a, b, c are pushed in that order and turned to c, b, a, so a is popped first.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }

    // Hands the unit's counts over; the caller restores or drops them.
    void record(Node const& n) {
        // The unit's own entry gives the base complexity of 1, as all four unit kinds weigh 1 in
        // both sums. enter() does not count unit kinds, so a nested function adds nothing here.
        currentCounts[n.getKind()] = 1;
        // Both maps get an entry for the same node; getModifiedComplexity relies on this when it
        // reads the second one with at().
        counts->insert_or_assign(&n, std::move(currentCounts));
        currentCounts.clear();
        caseShortCircuitCounts->insert_or_assign(&n, caseShortCircuitCount);
    }

    void close(Node const& n) {
        if (n.getKind() == NodeKind::Program) {
            // Outside a script, or with an empty body, the Program gets no entry, and its counts
            // go away with the visitor.
            if (!static_cast<Program const&>(n).getBody().empty() && fileType == ca::FileType::Script) record(n);
            return;
        }
        record(n);
        // The two saved stacks are pushed and popped together, so their last entries always belong
        // to the unit around this one.
        currentCounts = std::move(savedCounts.back());
        savedCounts.pop_back();
        caseShortCircuitCount = savedCaseShortCircuitCounts.back();
        savedCaseShortCircuitCounts.pop_back();
    }

    ca::FileType fileType;
    std::unordered_map<Node const*, KindCounts>* counts;
    std::deque<KindCounts> savedCounts;
    KindCounts currentCounts;
    // The "&&" and "||" inside case values of the current unit; they are in currentCounts as well.
    std::uint32_t caseShortCircuitCount = 0;
    std::unordered_map<Node const*, std::uint32_t>* caseShortCircuitCounts;
    std::deque<std::uint32_t> savedCaseShortCircuitCounts;
    std::vector<Step> pending;
};

}  // namespace

// The visitor writes straight into this object's maps, and is done with them when run() returns.
CyclomaticAnalysis::CyclomaticAnalysis(ca::astapi::Program const& program, ca::FileType type) : fileType(type) {
    for (WeightRow const& row : kWeights) {
        mcCabeWeights.emplace(row.kind, row.mcCabe);
        modifiedWeights.emplace(row.kind, row.modified);
    }
    CyclomaticVisitor visitor(fileType, &counts, &caseShortCircuitCounts);
    visitor.run(program);
}

CyclomaticAnalysis::~CyclomaticAnalysis() = default;
// A copy holds the same node addresses as its source, so it answers for the same tree.
CyclomaticAnalysis::CyclomaticAnalysis(CyclomaticAnalysis const&) = default;
CyclomaticAnalysis& CyclomaticAnalysis::operator=(CyclomaticAnalysis const&) = default;

KindCounts CyclomaticAnalysis::getCounts(ca::astapi::Node const* node) const {
    auto const it = counts.find(node);
    return it == counts.end() ? KindCounts() : it->second;
}

// Returns 0 for a node that is no recorded unit, which no unit can have, since each counts itself
// as 1.
unsigned int CyclomaticAnalysis::getMcCabeComplexity(ca::astapi::Node const* node) const {
    auto const it = counts.find(node);
    if (it == counts.end()) return 0;
    unsigned int sum = 0;
    for (auto const& [kind, n] : it->second) sum += n * mcCabeWeights.at(kind);
    return sum;
}

// Takes one switch with two cases, one "&&" in a case value and one elsewhere: McCabe gives 1 + 0
// + 2 + 2 = 5, this sum 1 + 1 + 0 + (2 - 1) = 3.
unsigned int CyclomaticAnalysis::getModifiedComplexity(ca::astapi::Node const* node) const {
    auto const it = counts.find(node);
    if (it == counts.end()) return 0;
    std::uint32_t const inCaseValues = caseShortCircuitCounts.at(node);
    unsigned int sum = 0;
    for (auto const& [kind, n] : it->second) {
        unsigned int const used = kind == lf::astapi::NodeKind::BinaryOperation ? n - inCaseValues : n;
        sum += used * modifiedWeights.at(kind);
    }
    return sum;
}

}  // namespace ca::cyclomatic
