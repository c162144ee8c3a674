// The three hooks the analyser hands to the optional developer library when it
// is loaded, and the setters that library exports to receive them. The order
// of the virtual operations is part of the contract with that library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Prints the syntax tree of a source file back as text.
class PrettyPrintASTBridge {
public:
    virtual ~PrettyPrintASTBridge() = default;
    // The file's tree printed with its comments; the analysis's exception
    // (ca::InvalidAnalysisException) when the file cannot be analysed.
    virtual std::u16string prettyPrint(const std::u16string& fileName) = 0;
};

// Cuts a source file into code chunks for finding duplicated code.
class DuplicateFinderBridge {
public:
    // One statement or block printed without comments, or a run of two or
    // more simple statements under one parent ("ConsecutiveExpressions").
    struct ChunkInfo {
        std::u16string fileName;
        std::u16string text;
        std::u16string kindName;
        std::u16string superclassName;  // empty for a run
        std::uint64_t hash = 0;         // of text
        std::uint64_t line = 0;         // of the node, of the first member for a run
        std::uint64_t numberOfLines = 0;  // line feeds in text, at least 1 per node
    };

    virtual ~DuplicateFinderBridge() = default;
    // The file's chunks in pre-order, a run just before the chunk that ended
    // it. Every failure (analysis, tree walk) passes to the caller.
    virtual std::vector<ChunkInfo> getCodeChunks(const std::u16string& fileName) = 0;
};

// Exports the syntax tree of a source file as a graph, and counts its nodes.
class ASTDataCollector {
public:
    // The tree as a JSON graph document; "" on any failure.
    virtual std::string collectAsJson(const std::u16string& fileName) = 0;
    // The number of nodes of the tree; the number counted so far when the
    // analysis or the count fails (0 when the file cannot be analysed).
    virtual std::uint64_t countNodes(const std::u16string& fileName) = 0;
    virtual ~ASTDataCollector() = default;
};

// Exported by the developer library for each hook it wants; each is called
// at most once, at load, with a pointer that stays valid while the analyser
// stays loaded.
extern "C" {
void setPrettyPrintASTBridge(PrettyPrintASTBridge* bridge);
void setDuplicateFinderBridge(DuplicateFinderBridge* bridge);
void setASTDataCollectorPointer(ASTDataCollector* collector);
}
