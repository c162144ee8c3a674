// One source text through the engine and the analysis object, with lookups
// of syntax nodes by kind and printed text.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ast/PrintAST.hpp"
#include "clients/AnalysisImpl.hpp"
#include "driver/VLNT.hpp"
#include "messaging/IO.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/base/Text.hpp"
#include "vcos/VcosQuery.hpp"

namespace vlint_test {

// The node's source text as the printer gives it, without the line end
// that follows a statement.
inline std::u16string printed(ca::astapi::Node const& n) {
    ca::ast::PrintAST p;
    p.dispatch(n);
    std::u16string text = p.getOutput();
    while (!text.empty() && (text.back() == u'\n' || text.back() == u' ')) text.pop_back();
    return text;
}

struct SourceRun {
    SourceRun(std::u16string const& source, ca::AnalysisOptions const& options,
              std::shared_ptr<ca::vcos::IVcosQuery> query = nullptr) {
        if (!query) query = std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr);
        engine.setVcosQuery(std::make_unique<VcosQueryHolder>(std::move(query)));
        analysis = std::make_unique<ca::clients::AnalysisImpl>(&engine, ca::CodeInput::createFromSourceCode(source),
                                                               options);
    }
    explicit SourceRun(char const* utf8, ca::AnalysisOptions const& options = ca::AnalysisOptions())
        : SourceRun(ca::text::fromUtf8(utf8), options) {}

    std::vector<ca::astapi::Node const*> nodes() const {
        std::vector<ca::astapi::Node const*> all;
        std::vector<ca::astapi::Node const*> stack{&analysis->getTreeRoot()};
        while (!stack.empty()) {
            ca::astapi::Node const* n = stack.back();
            stack.pop_back();
            all.push_back(n);
            auto const children = ca::astapi::getChildren(*n);
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        return all;
    }
    // The k-th node (pre-order, from 0) of the kind whose printed text is
    // the given one (any text when it is empty).
    ca::astapi::Node const& node(lf::astapi::NodeKind kind, char const* text = "", std::size_t k = 0) const {
        std::u16string const want = ca::text::fromUtf8(text);
        for (ca::astapi::Node const* n : nodes())
            if (n->getKind() == kind && (want.empty() || printed(*n) == want) && k-- == 0) return *n;
        throw std::invalid_argument(std::string("no such node: ") + text);
    }

    ca::messaging::IO io;
    VLNT engine{&io};
    std::unique_ptr<ca::clients::AnalysisImpl> analysis;
};

}  // namespace vlint_test
