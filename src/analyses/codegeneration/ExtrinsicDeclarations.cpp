/*
 * Finds the names passed to forge.extrinsic or ohr.extrinsic calls and files them under the
 * innermost scope node around each call. Collector walks the tree depth-first on its own stack:
 * entering a scope opens a name list, a matching dot operation appends to the innermost open list,
 * and leaving the scope moves that list into the result map. Symbol resolution decides whether the
 * call counts, and value analysis supplies the names.
 */
#include "analyses/codegeneration/ExtrinsicDeclarations.hpp"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <utility>
#include <variant>

#include "analyses/flow/TypeValueAnalysis.hpp"
#include "nameresolution/SymbolTableEntry.hpp"

namespace ca::codegeneration {

namespace {

namespace as = ca::astapi;

// Good for one run, since run moves the result map out. Both analyses are held by reference and
// must outlive the object.
class Collector {
public:
    Collector(ca::nameresolution::SymbolTable const& symbols, ca::typevalue::TypeValueAnalysis const& values)
        : symbols_(symbols), values_(values) {}

    ExtrinsicDeclarationMap run(as::Program const& program) {
        // A scope is closed and a dot operation examined after their
        // children; other nodes leave the stack when they are entered.
        struct Frame {
            as::Node const* node;
            bool expanded;
        };
        std::vector<Frame> stack{{&program, false}};
        while (!stack.empty()) {
            // f points into the stack and may dangle after a push, so expanded is set before any
            // child is pushed. n refers to the tree node and stays valid.
            Frame& f = stack.back();
            as::Node const& n = *f.node;
            if (f.expanded) {
                stack.pop_back();
                if (isScopeNode(n)) closeScope();
                else if (auto const* d = as::nodeCast<as::DotOperation>(&n)) collectExtrinsicCall(*d);
                continue;
            }
            bool const scope = isScopeNode(n);
            if (scope || n.getKind() == as::NodeKind::DotOperation) f.expanded = true;
            else stack.pop_back();
            if (scope) scopes_.emplace_back(&n, std::vector<std::u16string>());
            std::size_t const first = stack.size();
            if (auto const* in = as::nodeCast<as::InputArgument>(&n)) {
                if (auto id = in->getInput()) stack.push_back({id.get(), false});
                else if (auto ig = in->getIgnoredInput()) stack.push_back({ig.get(), false});
                else throw std::logic_error("InputArgument has neither an Identifier nor an Ignored");
            } else {
                lf::astapi::forEachChild(n, [&](as::Node const& c) { stack.push_back({&c, false}); });
            }
            // The stack pops from its end, so the new children are reversed to be visited in
            // source order, which also fixes the order of the collected names.
            std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
        }
        return std::move(declarations_);
    }

private:
    // Once the inner pair is popped, the enclosing scope is at the back again and receives the
    // names that follow.
    void closeScope() {
        declarations_.emplace(scopes_.back().first, std::move(scopes_.back().second));
        scopes_.pop_back();
    }

    void collectExtrinsicCall(as::DotOperation const& d) {
        auto parent = d.getParent();
        auto const* call = parent ? as::nodeCast<as::ParenOperation>(parent.get()) : nullptr;
        auto const* object = as::nodeCast<as::Identifier>(&d.getOperand());
        // The dot operation must itself be what is called, on a plain identifier:
        // forge.extrinsic('f') passes, while g(forge.extrinsic) and a.forge.extrinsic('f') do not.
        if (call == nullptr || object == nullptr || &call->getOperand() != &d) return;
        ca::nameresolution::SymbolTableEntry const* entry = symbols_.getSymbol(*object);
        if (entry == nullptr || !entry->isExternal()) return;
        std::u16string_view const field = d.getArgument().getNameText();
        std::u16string const& obj = object->getNameText();
        if (field != u"extrinsic" || (obj != u"forge" && obj != u"ohr")) return;
        std::vector<std::u16string>& names = scopes_.back().second;
        for (as::Expression const* arg : call->getArguments()) {
            // An argument can have several possible values, and each text among them counts: one
            // that may be 'a' or 'b' adds both. Text starting with a dash is skipped, so ('foo',
            // '-x') adds only foo.
            for (ca::core::TypeValue const& v : values_.getValues(*arg)) {
                if (v.type != ca::core::TypeValue::CharVector && v.type != ca::core::TypeValue::String) continue;
                // std::get throws on another alternative, so the type test has to come first.
                std::u16string const& text = std::get<std::u16string>(v.value);
                if (text.empty() || text.front() == u'-') continue;
                names.push_back(text);
            }
        }
    }

    ca::nameresolution::SymbolTable const& symbols_;
    ca::typevalue::TypeValueAnalysis const& values_;
    // The open scopes, outermost first; the back one receives new names.
    std::deque<std::pair<as::Node const*, std::vector<std::u16string>>> scopes_;
    ExtrinsicDeclarationMap declarations_;
};

}  // namespace

bool isScopeNode(ca::astapi::Node const& n) {
    switch (n.getKind()) {
        case as::NodeKind::Program:
        case as::NodeKind::Classdef:
        case as::NodeKind::Function:
        case as::NodeKind::MethodDeclaration:
        case as::NodeKind::MethodDefinition:
            return true;
        default:
            return false;
    }
}

ExtrinsicDeclarationMap collectExtrinsicDeclarations(ca::astapi::Program const& program,
                                                     ca::nameresolution::SymbolTable const& symbols,
                                                     ca::typevalue::TypeValueAnalysis const& values) {
    return Collector(symbols, values).run(program);
}

}  // namespace ca::codegeneration
