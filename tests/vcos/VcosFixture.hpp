// Parsed source for the class-system tests: an engine run with a chosen
// class-path query and the analysis object made from it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "clients/AnalysisImpl.hpp"
#include "core/Printers.hpp"
#include "driver/VLNT.hpp"
#include "platform/base/Text.hpp"
#include "vcos/VcosAnalysis.hpp"
#include "vcos/VcosQuery.hpp"

namespace vlint_test {

using ca::core::TreeNode;
using ca::vcos::PathData;
using ca::vcos::PathInformation;

// A query that answers from a table and counts its calls; throwWith, when
// set, is called instead. With answers false it says it cannot answer.
struct FakeQuery : ca::vcos::IVcosQuery {
    // Names missing here are answered with a default PathData, so a test lists only the classes
    // that should be found.
    PathInformation answer;
    std::function<void()> throwWith;
    int calls = 0;
    bool answers = true;
    bool canAnswer() const override { return answers; }
    PathInformation getPathInformation(std::set<std::u16string> const& names, std::u16string const&) override {
        // Counted before throwWith runs, so failed calls are included.
        ++calls;
        // If throwWith returns normally, the table answer follows as usual.
        if (throwWith) throwWith();
        PathInformation r;
        // The result has an entry for each requested name, as the real query's has.
        for (auto const& n : names) r[n] = answer.count(n) ? answer.at(n) : PathData();
        return r;
    }
};

// The set holds exactly the names passed, so the class itself must be among them: found({u"B"})
// describes a class B without further superclasses.
inline PathData found(std::initializer_list<char16_t const*> superclasses) {
    PathData d;
    d.found = true;
    for (auto s : superclasses) d.superclasses.insert(s);
    return d;
}

// Builds everything in the constructor and keeps it alive together. References returned by id and
// classdef point into the parsed tree, so they must not outlive the object.
struct ClassFile {
    explicit ClassFile(char const* source, std::shared_ptr<ca::vcos::IVcosQuery> query = nullptr,
                 char16_t const* fileName = nullptr) {
        // Without a query the class path is as unknown as it is without a host.
        if (!query) query = std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr);
        // Must precede the analysis, which runs the engine. The holder shares the query, so a test
        // can go on changing and counting through its own pointer.
        engine.setVcosQuery(std::make_unique<VcosQueryHolder>(query));
        std::u16string const text = ca::text::fromUtf8(source);
        ca::CodeInput const input = fileName ? ca::CodeInput::createFromSourceCodeAndFileName(text, fileName)
                                             : ca::CodeInput::createFromSourceCode(text);
        analysis = std::make_shared<ca::clients::AnalysisImpl>(&engine, input, ca::AnalysisOptions());
        vcos = analysis->getVcosAnalysis();
    }

    // The syntax Identifier of a name, the nth in pre-order.
    ca::astapi::Identifier const& id(std::u16string_view name, std::size_t nth = 0) const {
        std::vector<ca::astapi::Node const*> stack{&analysis->getAST()->getRoot()};
        std::vector<ca::astapi::Identifier const*> found;
        while (!stack.empty()) {
            auto const* n = stack.back();
            stack.pop_back();
            if (auto const* i = ca::astapi::nodeCast<ca::astapi::Identifier>(n))
                if (i->getNameText() == name) found.push_back(i);
            // Children are pushed in reverse, so the leftmost is popped first and the matches come
            // out in source tree order.
            auto const children = ca::astapi::getChildren(*n);
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        // The result is a reference, so a missing name has to throw. With two matches, nth may be
        // 0 or 1.
        if (nth >= found.size()) throw std::runtime_error("no Identifier " + ca::text::toUtf8(std::u16string(name)));
        return *found[nth];
    }
    // Collects the nodes of one type in the same pre-order as id, which lets tests index the
    // result.
    template <class T>
    std::vector<T const*> all() const {
        std::vector<T const*> out;
        std::vector<ca::astapi::Node const*> stack{&analysis->getAST()->getRoot()};
        while (!stack.empty()) {
            auto const* n = stack.back();
            stack.pop_back();
            if (auto const* t = ca::astapi::nodeCast<T>(n)) out.push_back(t);
            auto const children = ca::astapi::getChildren(*n);
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        return out;
    }
    // at throws if the source has no class. The vector is temporary, but the node it points to
    // belongs to the tree.
    ca::astapi::Classdef const& classdef() const { return *all<ca::astapi::Classdef>().at(0); }

    // The printed set of a name's nth Identifier, as the debug printer writes it.
    std::string annotations(std::u16string_view name, std::size_t nth = 0) const {
        return print(vcos->getAnnotation(id(name, nth)));
    }
    static std::string print(ca::core::VcosAnnotationSet set) {
        ca::core::WideStream out;
        ca::core::printVcosAnnotations(out, set);
        return ca::text::toUtf8(out.str());
    }

    // The member order matters: engine takes the address of io, and analysis that of engine.
    // Destruction runs backwards, so each goes before what it points to.
    ca::messaging::IO io;
    VLNT engine{&io};
    std::shared_ptr<ca::clients::AnalysisImpl> analysis;
    std::shared_ptr<ca::vcos::VcosAnalysis> vcos;
};

}  // namespace vlint_test
