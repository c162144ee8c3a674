#include "analyses/flow/TypeValueAnalysis.hpp"

#include <algorithm>
#include <vector>

#include "ast/NodeImpl.hpp"
#include "ast/PrintAST.hpp"
#include "nameresolution/IdUseAnalysis.hpp"

namespace ca::typevalue {

namespace {

using ca::astapi::Expression;
using ca::astapi::Identifier;
using ca::astapi::NodeKind;
using ca::core::TypeValue;

ca::ast::ValueCache& cacheOf(Expression const& e) {
    ca::ast::ValueCache* c = ca::ast::valueCacheOf(e);
    if (c == nullptr) throw ca::utils::FatalInternalException();
    return *c;
}

// Marks e computed with its values; returns its cached set.
ValueSet const& store(Expression const& e, ValueSet values) {
    ca::ast::ValueCache& c = cacheOf(e);
    ValueSet& cached = c.values<ValueSet>();
    cached = std::move(values);
    c.valuesComputed = true;
    return cached;
}

ValueSet const& storeOne(Expression const& e, TypeValue value) {
    ValueSet values;
    values.insert(std::move(value));
    return store(e, std::move(values));
}

ValueSet const kEmpty;

// The recursion of the evaluation, kept on an explicit stack: a step that
// needs the values of a child asks for them and resumes with the result.
// Results travel as pointers to the caches (or to kEmpty).
//
// Besides the visited sets, the chain of expressions with a step in progress
// ends every cycle: a return to one of them gives an empty result, as a
// repeat in the visited set does.
class Evaluator {
public:
    Evaluator(ca::usedef::UseDefinitionAnalysis const& useDefinition, ca::nameresolution::IdUseAnalysis const& idUses)
        : useDefinition_(useDefinition), idUses_(idUses) {}

    ValueSet const& run(Expression const& root, VisitedSet& visited) {
        ValueSet const* result = begin(root, visited);
        if (result != nullptr) return *result;
        ValueSet const* child = nullptr;
        for (;;) {
            Request request;
            if (ValueSet const* done = resume(stack_.back(), child, request)) {
                pop();
                if (stack_.empty()) return *done;
                child = done;
            } else {
                child = begin(*request.e, *request.visited);
            }
        }
    }

private:
    struct Request {
        Expression const* e = nullptr;
        VisitedSet* visited = nullptr;
    };
    struct Frame {
        Expression const* e;
        VisitedSet* visited;  // the set this step runs with
        ValueSet values;      // gathered so far (identifiers)
        lf::astapi::Range<Identifier const> definitions;
        std::size_t next = 0;               // the next definition to take
        bool backward = false;              // the definition under evaluation is backward
        std::unique_ptr<VisitedSet> local;  // the set of the definition under evaluation
    };

    // The chain is searched in the frames while it is short; deeper frames
    // are kept in a hash set as well.
    static constexpr std::size_t kScanned = 16;

    bool onChain(Expression const* e) const {
        std::size_t const n = std::min(stack_.size(), kScanned);
        for (std::size_t i = 0; i < n; ++i)
            if (stack_[i].e == e) return true;
        return stack_.size() > kScanned && deepChain_.contains(e);
    }

    Frame& push(Expression const& e, VisitedSet& visited) {
        if (stack_.size() >= kScanned) deepChain_.insert(&e);
        return stack_.emplace_back(Frame{&e, &visited, {}, {}, 0, false, nullptr});
    }

    void pop() {
        if (stack_.size() > kScanned) deepChain_.erase(stack_.back().e);
        stack_.pop_back();
    }

    // Starts the step of e: its result when it ends at once, null when it put
    // a frame on the stack. Only steps that go on to a child enter the
    // visited set; the others are cached before anything could return to
    // them.
    ValueSet const* begin(Expression const& e, VisitedSet& visited) {
        ca::ast::ValueCache& cache = cacheOf(e);
        if (cache.valuesComputed) return &cache.values<ValueSet>();
        switch (e.getKind()) {
        case NodeKind::NumberLiteral:
            return &storeOne(e, TypeValue(TypeValue::Numeric,
                                          static_cast<ca::astapi::NumberLiteral const&>(e).getNumericValue()));
        case NodeKind::CharVectorLiteral:
            return &storeOne(e, TypeValue(TypeValue::CharVector,
                                          std::u16string(static_cast<ca::astapi::CharVectorLiteral const&>(e).getValueText())));
        case NodeKind::StringLiteral:
            return &storeOne(e, TypeValue(TypeValue::String,
                                          std::u16string(static_cast<ca::astapi::StringLiteral const&>(e).getValueText())));
        case NodeKind::ParenthesizedExpression:
            return enter(e, visited);
        case NodeKind::UnaryOperation: {
            auto const& u = static_cast<ca::astapi::UnaryOperation const&>(e);
            switch (u.getUnaryOperator()) {
            case lf::astapi::UnaryOperator::UPlus:
            case lf::astapi::UnaryOperator::UMinus:
                return enter(e, visited);
            case lf::astapi::UnaryOperator::At: {
                ca::ast::PrintAST printer;
                printer.dispatch(u.getOperand());
                return &storeOne(e, TypeValue(TypeValue::FunctionHandle, printer.getOutput()));
            }
            default:
                return &storeOne(e, TypeValue());
            }
        }
        case NodeKind::Identifier: {
            auto const definitions = useDefinition_.getDefinitions(static_cast<Identifier const&>(e));
            if (definitions.empty()) return &storeOne(e, TypeValue());
            ValueSet const* cut = enter(e, visited);
            if (cut == nullptr) stack_.back().definitions = definitions;
            return cut;
        }
        default:
            return &storeOne(e, TypeValue());
        }
    }

    // The visited-set and chain tests of a step that needs a child; a repeat
    // gives the empty result, else the step's frame is pushed.
    ValueSet const* enter(Expression const& e, VisitedSet& visited) {
        bool const first = visited.insert(&e).second;
        if (!first || onChain(&e)) return &kEmpty;
        push(e, visited);
        return nullptr;
    }

    // Continues the step of f, with the result of the child it asked for (null
    // on the first call): the step's result when it ends, else null with the
    // next child in `request`.
    ValueSet const* resume(Frame& f, ValueSet const* child, Request& request) {
        switch (f.e->getKind()) {
        case NodeKind::ParenthesizedExpression:
            if (child == nullptr) {
                request = {&static_cast<ca::astapi::ParenthesizedExpression const&>(*f.e).getExpression(), f.visited};
                return nullptr;
            }
            return child->empty() ? &kEmpty : &store(*f.e, *child);
        case NodeKind::UnaryOperation: {
            auto const& u = static_cast<ca::astapi::UnaryOperation const&>(*f.e);
            if (child == nullptr) {
                request = {&u.getOperand(), f.visited};
                return nullptr;
            }
            if (child->empty()) return &kEmpty;
            bool const minus = u.getUnaryOperator() == lf::astapi::UnaryOperator::UMinus;
            ValueSet values;
            for (TypeValue const& v : *child) {
                if (v.type != TypeValue::Numeric)
                    values.insert(TypeValue());
                else if (minus)
                    values.insert(TypeValue(TypeValue::Numeric,
                                            ca::core::negate(std::get<ca::astapi::NumericValue>(v.value))));
                else
                    values.insert(v);
            }
            return &store(*f.e, std::move(values));
        }
        default:
            return resumeIdentifier(f, child, request);
        }
    }

    ValueSet const* resumeIdentifier(Frame& f, ValueSet const* child, Request& request) {
        if (child != nullptr) {
            if (child->empty()) {
                if (!f.backward) return &kEmpty;
                // The attempt's visited expressions stay visited.
                *f.visited = std::move(*f.local);
                f.values.insert(TypeValue());
            } else {
                f.values.insert(child->begin(), child->end());
            }
        }
        while (f.next < f.definitions.size()) {
            Identifier const& d = f.definitions[f.next++];
            auto const parent = d.getParent();
            if (!idUses_.isFullAssignment(d) || !parent || parent->getKind() != NodeKind::Assignment) {
                f.values.insert(TypeValue());
                continue;
            }
            Expression const& s = static_cast<ca::astapi::Assignment const&>(*parent).getRhs();
            f.backward = s.getPosition() > f.e->getPosition() || &s == f.e || ca::astapi::isAncestorOf(s, *f.e);
            if (!f.local) f.local = std::make_unique<VisitedSet>();
            if (f.backward)
                *f.local = *f.visited;
            else
                f.local->clear();
            request = {&s, f.local.get()};
            return nullptr;
        }
        return &store(*f.e, std::move(f.values));
    }

    ca::usedef::UseDefinitionAnalysis const& useDefinition_;
    ca::nameresolution::IdUseAnalysis const& idUses_;
    std::vector<Frame> stack_;
    std::unordered_set<Expression const*> deepChain_;
};

}  // namespace

TypeValueAnalysis::TypeValueAnalysis(std::shared_ptr<ca::usedef::UseDefinitionAnalysis> useDefinition,
                                     std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses)
    : useDefinition_(std::move(useDefinition)), idUses_(std::move(idUses)) {}

ValueSet TypeValueAnalysis::getValues(Expression const& e) const {
    ca::ast::ValueCache& cache = cacheOf(e);
    if (cache.valuesComputed) return cache.values<ValueSet>();
    VisitedSet visited;
    // The step's result is what it cached, or empty after a cycle.
    return getValuesImpl(e, visited);
}

ValueSet TypeValueAnalysis::getValuesImpl(Expression const& e, VisitedSet& visited) const {
    return Evaluator(*useDefinition_, *idUses_).run(e, visited);
}

bool TypeValueAnalysis::isValidForGetValues(Expression const& e) const {
    if (auto const* id = ca::astapi::nodeCast<Identifier>(&e)) {
        if (!id->isExpressionUse() || !useDefinition_->couldHavePreviousAssignment(*id)) return false;
    }
    auto const parent = e.getParent();
    if (parent && parent->getKind() == NodeKind::Assignment)
        return &static_cast<ca::astapi::Assignment const&>(*parent).getLhs() != &e;
    if (parent && parent->getKind() == NodeKind::MultiLhsAssignment)
        return &static_cast<ca::astapi::MultiLhsAssignment const&>(*parent).getRhs() == &e;
    return true;
}

Expression const& TypeValueAnalysis::getSetterWithAnyUseIfNoPartial(Identifier const& id) const {
    return useDefinition_->getSetter(id, ca::usedef::SetterStyle::AnyUseIfNoPartial);
}

Expression const& TypeValueAnalysis::getSetterWithAnyIgnorePartial(Identifier const& id) const {
    return useDefinition_->getSetter(id, ca::usedef::SetterStyle::AnyIgnorePartial);
}

Expression const& TypeValueAnalysis::getSetterWithSingleUse(Identifier const& id) const {
    return useDefinition_->getSetter(id, ca::usedef::SetterStyle::SingleUse);
}

}  // namespace ca::typevalue
