#include "analyses/flow/TypeValueAnalysis.hpp"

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

// Marks e computed with its values and returns a copy of them.
ValueSet store(Expression const& e, ValueSet values) {
    ca::ast::ValueCache& c = cacheOf(e);
    c.values<ValueSet>() = std::move(values);
    c.valuesComputed = true;
    return c.values<ValueSet>();
}

ValueSet unknownOnly() { return ValueSet{TypeValue()}; }

// The recursion of the evaluation, kept on an explicit stack: a step that
// needs the values of a child asks for them and resumes with the result.
// Besides the visited sets, the chain of expressions with a step in progress
// ends every cycle: a return to one of them gives an empty result, as a
// repeat in the visited set does.
class Evaluator {
public:
    Evaluator(ca::usedef::UseDefinitionAnalysis const& useDefinition, ca::nameresolution::IdUseAnalysis const& idUses)
        : useDefinition_(useDefinition), idUses_(idUses) {}

    ValueSet run(Expression const& root, VisitedSet& visited) {
        ValueSet out;
        if (begin(root, visited, out)) return out;
        ValueSet child;
        bool haveChild = false;
        for (;;) {
            Request request;
            if (resume(stack_.back(), haveChild ? &child : nullptr, request, out)) {
                chain_.erase(stack_.back().e);
                stack_.pop_back();
                if (stack_.empty()) return out;
                child = std::move(out);
                haveChild = true;
            } else {
                haveChild = begin(*request.e, *request.visited, child);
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

    // Starts the step of e: true with `out` set when it ends at once, false
    // when it put a frame on the stack.
    bool begin(Expression const& e, VisitedSet& visited, ValueSet& out) {
        ca::ast::ValueCache& cache = cacheOf(e);
        if (cache.valuesComputed) {
            out = cache.values<ValueSet>();
            return true;
        }
        bool const first = visited.insert(&e).second;
        if (!first || chain_.contains(&e)) {
            out.clear();
            return true;
        }
        switch (e.getKind()) {
        case NodeKind::NumberLiteral:
            out = store(e, {TypeValue(TypeValue::Numeric,
                                      static_cast<ca::astapi::NumberLiteral const&>(e).getNumericValue())});
            return true;
        case NodeKind::CharVectorLiteral:
            out = store(e, {TypeValue(TypeValue::CharVector, std::u16string(static_cast<ca::astapi::CharVectorLiteral const&>(e).getValueText()))});
            return true;
        case NodeKind::StringLiteral:
            out = store(e, {TypeValue(TypeValue::String, std::u16string(static_cast<ca::astapi::StringLiteral const&>(e).getValueText()))});
            return true;
        case NodeKind::ParenthesizedExpression:
            push(e, visited);
            return false;
        case NodeKind::UnaryOperation: {
            auto const& u = static_cast<ca::astapi::UnaryOperation const&>(e);
            switch (u.getUnaryOperator()) {
            case lf::astapi::UnaryOperator::UPlus:
            case lf::astapi::UnaryOperator::UMinus:
                push(e, visited);
                return false;
            case lf::astapi::UnaryOperator::At: {
                ca::ast::PrintAST printer;
                printer.dispatch(u.getOperand());
                out = store(e, {TypeValue(TypeValue::FunctionHandle, printer.getOutput())});
                return true;
            }
            default:
                out = store(e, unknownOnly());
                return true;
            }
        }
        case NodeKind::Identifier: {
            auto const definitions = useDefinition_.getDefinitions(static_cast<Identifier const&>(e));
            if (definitions.empty()) {
                out = store(e, unknownOnly());
                return true;
            }
            push(e, visited).definitions = definitions;
            return false;
        }
        default:
            out = store(e, unknownOnly());
            return true;
        }
    }

    Frame& push(Expression const& e, VisitedSet& visited) {
        chain_.insert(&e);
        return stack_.emplace_back(Frame{&e, &visited, {}, {}, 0, false, nullptr});
    }

    // Continues the step of f, with the result of the child it asked for (null
    // on the first call): true with `out` set when it ends, false with the
    // next child in `request`.
    bool resume(Frame& f, ValueSet* child, Request& request, ValueSet& out) {
        switch (f.e->getKind()) {
        case NodeKind::ParenthesizedExpression:
            if (child == nullptr) {
                request = {&static_cast<ca::astapi::ParenthesizedExpression const&>(*f.e).getExpression(), f.visited};
                return false;
            }
            out = child->empty() ? ValueSet() : store(*f.e, std::move(*child));
            return true;
        case NodeKind::UnaryOperation: {
            auto const& u = static_cast<ca::astapi::UnaryOperation const&>(*f.e);
            if (child == nullptr) {
                request = {&u.getOperand(), f.visited};
                return false;
            }
            if (child->empty()) {
                out.clear();
                return true;
            }
            bool const minus = u.getUnaryOperator() == lf::astapi::UnaryOperator::UMinus;
            ValueSet values;
            for (TypeValue const& v : *child) {
                if (v.type != TypeValue::Numeric)
                    values.insert(TypeValue());
                else if (minus)
                    values.insert(TypeValue(TypeValue::Numeric, ca::core::negate(std::get<ca::astapi::NumericValue>(v.value))));
                else
                    values.insert(v);
            }
            out = store(*f.e, std::move(values));
            return true;
        }
        default:
            return resumeIdentifier(f, child, request, out);
        }
    }

    bool resumeIdentifier(Frame& f, ValueSet* child, Request& request, ValueSet& out) {
        if (child != nullptr) {
            if (child->empty()) {
                if (!f.backward) {
                    out.clear();
                    return true;
                }
                // The attempt's visited expressions stay visited.
                *f.visited = std::move(*f.local);
                f.values.insert(TypeValue());
            } else if (f.values.empty()) {
                f.values = std::move(*child);
            } else {
                f.values.merge(*child);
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
            return false;
        }
        out = store(*f.e, std::move(f.values));
        return true;
    }

    ca::usedef::UseDefinitionAnalysis const& useDefinition_;
    ca::nameresolution::IdUseAnalysis const& idUses_;
    std::vector<Frame> stack_;
    std::unordered_set<Expression const*> chain_;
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
