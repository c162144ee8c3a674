// The syntax diagnostics pass: turns the parser's records into messages,
// hole texts, fixes and text changes.
#pragma once

#include <list>
#include <vector>

#include "core/CodeManager.hpp"
#include "parsing/Lexer.hpp"
#include "parsing/Parser.hpp"

class MessageDictionary;

namespace ca::messaging {
class MSG_OUT;
}

namespace ca::core {

// Reports every record in order; codes beyond the table are skipped. A
// syntax-error record whose token is exactly the range of a lexical record
// is left to the lexical pass. A record that lacks a node its code needs is
// skipped. A node without a line map where a line number is needed, or a
// null node where the message is placed at a node, throws
// FatalInternalException (what was reported before it stays).
void reportSyntaxDiagnostics(const std::list<SyntaxDiagnostic>& diagnostics,
                             const std::vector<LexicalDiagnostic>& lexicalDiagnostics, ca::messaging::MSG_OUT& out,
                             const MessageDictionary& dictionary, const ca::utils::CodeManager& code);

}  // namespace ca::core
