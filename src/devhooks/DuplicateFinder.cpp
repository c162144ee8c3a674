// The duplicate-code finder: one chunk per statement or block of a file, each
// printed without comments and hashed, plus one chunk per run of two or more
// simple statements under the same parent.
#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include <boost/numeric/conversion/cast.hpp>

#include "devhooks/Bridges.hpp"
#include "devhooks/ChunkHash.hpp"
#include "devhooks/KindNames.hpp"
#include "devhooks/NodeVisitor.hpp"
#include "platform/analysis/Analysis.hpp"

namespace ca::devhooks {

using ChunkInfo = DuplicateFinderBridge::ChunkInfo;
using K = lf::astapi::NodeKind;

// Must stay a superset of isConsecutiveStatementKind: step drops other kinds before it looks at
// runs.
bool isChunkKind(std::uint8_t kind) {
    switch (static_cast<K>(kind)) {
        case K::ArgumentsBlock: case K::Assignment: case K::BangStatement: case K::CaseSelection:
        case K::CatchBlock: case K::CommandInvocation: case K::ElseBlock: case K::ElseifBlock:
        case K::ExpressionStatement: case K::ForStatement: case K::Function: case K::GlobalStatement:
        case K::IfStatement: case K::ImportCommand: case K::MethodDefinition: case K::MethodsBlock:
        case K::MultiLhsAssignment: case K::OtherwiseBlock: case K::ParforStatement:
        case K::PersistentStatement: case K::PrintStatement: case K::PropertiesBlock:
        case K::ReturnStatement: case K::SwitchStatement: case K::TryStatement: case K::WhileStatement:
            return true;
        default:
            return false;
    }
}

// False for 0, which lets previousRunKind use 0 for "no run open".
bool isConsecutiveStatementKind(std::uint8_t kind) {
    switch (static_cast<K>(kind)) {
        case K::Assignment: case K::BangStatement: case K::CommandInvocation: case K::ExpressionStatement:
        case K::ImportCommand: case K::MultiLhsAssignment: case K::PrintStatement: case K::ReturnStatement:
            return true;
        default:
            return false;
    }
}

namespace {

// The state of one request's walk.
struct ChunkWalk {
    // Both references are borrowed, so the analysis and the name must outlive the walk.
    const ca::Analysis& analysis;
    const std::u16string& fileName;
    std::vector<ChunkInfo> result;
    ChunkInfo run;
    // 0 means no run is open, 1 a single statement that may start one, 2 or more a run worth
    // reporting.
    std::int32_t members = 0;
    const astapi::Node* previousRunNode = nullptr;
    std::uint8_t previousRunKind = 0;

    ChunkInfo makeChunk(const astapi::Node& node, std::uint8_t kind) const {
        ChunkInfo c;
        c.fileName = fileName;
        c.text = analysis.printTree(node, ca::WithoutComments);
        // The cast throws if the count does not fit 32 bits. A text without a line feed still
        // counts as one line; one with three feeds counts as 3.
        const auto feeds = boost::numeric_cast<std::uint32_t>(std::count(c.text.begin(), c.text.end(), u'\n'));
        c.numberOfLines = feeds != 0 ? feeds : 1;
        c.line = node.getLine();
        c.kindName = getNodeKindName(kind);
        c.superclassName = getSuperclassKindName(getSuperclassKind(kind));
        c.hash = hashChunkText(c.text);
        return c;
    }

    // Reports the open run if it has at least two members. The hash waits until here because the
    // text grows with each member. Nothing is reset; step does that itself.
    void flush() {
        if (members <= 1) return;
        run.hash = hashChunkText(run.text);
        result.push_back(run);
    }

    void step(const astapi::Node& node) {
        const auto kind = static_cast<std::uint8_t>(node.getKind());
        // Returns without ending the run, so the expression nodes met between two statements do
        // not split them.
        if (!isChunkKind(kind)) return;
        ChunkInfo chunk = makeChunk(node, kind);
        // The parent test separates statements that follow each other in the walk but sit at
        // different depths: the last assignment in a loop body and the one after the loop do not
        // join.
        const bool extends = isConsecutiveStatementKind(kind) && isConsecutiveStatementKind(previousRunKind) &&
                             previousRunNode != nullptr && node.getParent() == previousRunNode->getParent();
        if (extends) {
            run.text += chunk.text;
            run.numberOfLines += chunk.numberOfLines;
            ++members;
        } else {
            // Done before the current chunk is added, which fixes the order: for a, b and then an
            // if, the result is a, b, the run of a and b, the if.
            flush();
            run = ChunkInfo();
            members = 0;
            previousRunKind = 0;
            previousRunNode = nullptr;
            if (!isConsecutiveStatementKind(kind)) {
                result.push_back(std::move(chunk));
                return;
            }
        }
        if (members == 0) {
            // Copies the chunk, which is still needed as an entry of its own; file name and line
            // thus come from the first member.
            run = chunk;
            run.kindName = u"ConsecutiveExpressions";
            run.superclassName.clear();
            members = 1;
        }
        previousRunKind = kind;
        previousRunNode = &node;
        result.push_back(std::move(chunk));
    }
};

// Serialises the requests on the one shared analyzer; a caller alone takes
// it without waiting.
std::mutex gAnalyzerLock;

std::shared_ptr<ca::Analysis> analyzeWithSharedAnalyzer(const std::u16string& fileName) {
    // Held while the analyzer is created and used, and released even when analyzeFile throws.
    const std::lock_guard<std::mutex> hold(gAnalyzerLock);
    static const std::unique_ptr<ca::SingleFileAnalyzer> analyzer = ca::createSingleFileAnalyzer();
    return analyzer->analyzeFile(fileName);
}

class GetCodeChunksVisitor {
public:
    std::vector<ChunkInfo> getCodeChunks(const std::u16string& fileName) const {
        // The analysis holds everything the walk reads, so the walk runs
        // outside the analyzer's lock.
        const std::shared_ptr<ca::Analysis> analysis = analyzeWithSharedAnalyzer(fileName);
        ChunkWalk state{*analysis, fileName, {}, {}};
        NodeVisitor([&state](const astapi::Node& n) { state.step(n); }).walk(analysis->getTreeRoot());
        // A run that lasts to the end of the file has no later chunk to close it, so it is
        // reported here.
        state.flush();
        // The result is a member of state, not a local variable, so a plain return would copy it.
        return std::move(state.result);
    }
};

class DuplicateFinderBridgeImpl : public DuplicateFinderBridge {
public:
    std::vector<ChunkInfo> getCodeChunks(const std::u16string& fileName) override {
        return GetCodeChunksVisitor().getCodeChunks(fileName);
    }
};

}  // namespace

DuplicateFinderBridge& duplicateFinderBridge() {
    static DuplicateFinderBridgeImpl* const bridge = new DuplicateFinderBridgeImpl;
    return *bridge;
}

}  // namespace ca::devhooks
