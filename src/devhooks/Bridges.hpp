// The analyser's side of the developer hooks: the one object of each hook,
// made on first use, and the chunk kinds of the duplicate finder.
#pragma once

#include <cstdint>

#include "devhooks/DeveloperHooks.hpp"

namespace ca::devhooks {

// Made on the heap on first use and never freed.
PrettyPrintASTBridge& prettyPrintBridge();
// Made on the heap on first use and never freed. Its requests share one
// analyzer (made on the first request, destroyed at unload), taken under a
// lock, so requests from several threads run one analysis at a time.
DuplicateFinderBridge& duplicateFinderBridge();
// A static object; its (empty) destructor is registered for exit on first use.
ASTDataCollector& dataCollector();

// The 26 kinds whose nodes yield a chunk.
bool isChunkKind(std::uint8_t kind);
// The 8 simple-statement kinds whose nodes can form a run: Assignment,
// BangStatement, CommandInvocation, ExpressionStatement, ImportCommand,
// MultiLhsAssignment, PrintStatement and ReturnStatement.
bool isConsecutiveStatementKind(std::uint8_t kind);

}  // namespace ca::devhooks
