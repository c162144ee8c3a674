// One run of a source through the whole pipeline, the way the fuzz target
// and its regression test drive it: both client interfaces, every message,
// fix and change printed, every tree printed and walked.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clients/BasicAnalyzer.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "messaging/MessagePrinter.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/astapi/Dispatcher.hpp"
#include "platform/base/Text.hpp"

namespace vlint_fuzz {

// Sums up what a run hands out, so that nothing of it is optimised away.
struct Digest {
    std::uint64_t value = 0;
    void add(std::u16string_view s) {
        for (char16_t c : s) value = value * 31 + c;
        value += s.size();
    }
    void add(std::uint64_t n) { value = value * 131 + n; }
};

// Every node of a tree: its pre-order number, its printed form and its text.
struct NodeWalk : ca::astapi::Visitor<NodeWalk> {
    ca::Analysis const* analysis = nullptr;
    Digest* digest = nullptr;
    std::uint64_t count = 0;
    void visit(const ca::astapi::Node& n) {
        ++count;
        digest->add(n.Index);
        digest->add(n.getPosition());
        if (count % 8 == 1) {
            digest->add(analysis->printSourceCode(n));
            ca::Scope const scope = analysis->getEnclosingScope(n.getPosition());
            digest->add(scope.which());
        }
        visitChildren(n);
    }
};

inline void readAnalysis(ca::Analysis& a, std::u16string const& text, Digest& d) {
    d.add(a.hasTreeError());
    d.add(a.hasBlockStructureError());
    d.add(static_cast<std::uint64_t>(a.getFileType()));
    d.add(a.getMainFunctionName());
    d.add(a.getMainClassdefName());
    for (std::u16string const& name : a.getLocalFunctionNames()) d.add(name);
    d.add(a.getScript().size());
    d.add(a.getLocalFunctions().size());
    d.add(a.getInputSourceCode());
    d.add(a.printTree(ca::WithComments));
    d.add(a.printTree(ca::WithoutComments));
    for (auto const* c : a.getComments()) d.add(c->getPosition());
    auto const size = static_cast<std::uint32_t>(text.size());
    auto const [line, column] = a.getLineColumn(size);
    d.add(a.getSourcePosition({line, column}));
    d.add(a.getEnclosingScope(line, column).which());
    if (size > 0) d.add(a.printSourceCode(1, size));
    ca::astapi::Program const& root = a.getTreeRoot();
    d.add(a.printTree(root, ca::WithComments));
    NodeWalk walk;
    walk.analysis = &a;
    walk.digest = &d;
    walk.dispatch(root);
    d.add(walk.count);
}

inline void printMessages(std::vector<ca::messages::Message> const& messages, ca::messaging::MessagePrinter& printer,
                          Digest& d) {
    for (auto const& m : messages) {
        d.add(printer.print(m));
        for (auto const& fix : m.getFixes()) {
            d.add(printer.print(fix));
            for (auto const& change : fix.getChanges()) d.add(printer.print(change));
        }
    }
}

// The analyzers a host would keep, and one run of source bytes through
// them. A run returns normally unless something broke: a sanitizer report,
// or an exception the interfaces do not document, which escapes.
struct Pipeline {
    static inline std::vector<std::u16string> const kWordSets[] = {
        {u"-id", u"-fix", u"-tree", u"-calls"},
        {u"-id", u"-fix", u"-com", u"-cell", u"-db", u"-callops"},
        {u"-id", u"-severity", u"-lex", u"-tab", u"-ty", u"-edit", u"-pf"},
        {u"-id", u"-fix", u"-notok", u"-maxDepthExpression=0", u"-maxParentExpression=0", u"-maxDecorateTree=0",
         u"-tree"},
    };
    // "-includeSuppression" gets an analyzer of its own: its print setting
    // lasts for the engine's life.
    static inline std::vector<std::u16string> const kSuppressionWords = {u"-id", u"-fix", u"-includeSuppression",
                                                                          u"-notok"};

    ca::clients::SingleFileAnalyzer analyzer{nullptr};
    zizudavirudo::BasicAnalyzer legacy;
    zizudavirudo::BasicAnalyzer suppressing;

    std::uint64_t run(std::string_view bytes) {
        Digest d;
        std::u16string const text = ca::text::decodeSourceBytes(bytes);
        {
            // The host interface: a refused analysis is its one exception.
            std::shared_ptr<ca::Analysis> analysis;
            try {
                analysis = analyzer.analyze(ca::CodeInput::createFromSourceCode(text), ca::AnalysisOptions());
            } catch (ca::InvalidAnalysisException const&) {
                d.add(1);
            }
            ca::messaging::MessagePrinter printer{ca::clients::Options()};
            printMessages(analyzer.getMessages(), printer, d);
            if (analysis) readAnalysis(*analysis, text, d);
        }
        {
            // The legacy interface, as the command line uses it, with one set
            // of listings and switches, chosen by the input's length.
            std::size_t const set = bytes.size() % (std::size(kWordSets) + 1);
            zizudavirudo::BasicAnalyzer& chosen = set < std::size(kWordSets) ? legacy : suppressing;
            chosen.resetOptions();
            chosen.setArguments(set < std::size(kWordSets) ? kWordSets[set] : kSuppressionWords);
            auto const& messages = chosen.getMessages(text, u"", ca::clients::velmorUse::Default);
            ca::messaging::MessagePrinter printer(chosen.getOptions());
            printMessages(messages, printer, d);
            for (std::u16string const& line : chosen.getOutput()) d.add(line);
            chosen.resetOptions();
            zizudavirudo::BasicTree const tree = chosen.getTree(text, u"", ca::clients::velmorUse::Default);
            d.add(tree.getNumberOfNodes());
            d.add(tree.hasSyntaxError());
        }
        return d.value;
    }
};

}  // namespace vlint_fuzz
