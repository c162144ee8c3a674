// The lexical diagnostics pass: turns the scanner's records into messages,
// fixes and text changes.
#pragma once

#include <vector>

#include "core/CodeManager.hpp"
#include "parsing/Lexer.hpp"

class MessageDictionary;

namespace ca::messaging {
class MSG_OUT;
}

namespace ca::core {

// Reports every record in order; codes beyond the table are skipped. The
// fix of a bidirectional-control record with a start outside the buffer
// throws FatalInternalException (what was reported before it stays).
void reportLexerDiagnostics(const std::vector<LexicalDiagnostic>& diagnostics, ca::messaging::MSG_OUT& out,
                            const MessageDictionary& dictionary, const ca::utils::CodeManager& code);

}  // namespace ca::core
