// Syntax error recovery: repairs by one inserted token, the error report,
// error-token recovery, and the mode-1 check that closes blocks by
// indentation.
#include "core/TreeUtils.hpp"
#include "parsing/Grammar.hpp"
#include "parsing/Parser.hpp"
#include "parsing/ParserTrace.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

namespace gr = grammar;
namespace sym = grammar::sym;

namespace {

using ca::utils::FatalInternalException;

bool accepts(int state, int symbol) { return gr::acceptsSymbol(state, symbol); }

}  // namespace

// Walks both stacks down from the top and counts closed blocks, so that each one cancels the
// opener that belongs to it. With the marks closed, opened, opened from the top, the first opener
// brings nesting back to 0 and the second is the answer. The null node means that no open block
// was found.
TreeNode* Parser::findEnclosingBlockHead() const {
    int nesting = 0;
    for (int i = top_; i >= 1; --i) {
        TreeNode* v = valueStack_[i];
        // A BLKCOM with value 0 ends the search even when block openers lie below it, so callers
        // get the null node and insert no END on behalf of an outer block.
        if (v->kind == TKIND::BLKCOM && v->value == 0 && !isNull(v)) return nullNode();
        const std::uint8_t mark = gr::blockNesting(stateStack_[i]);
        if (mark == gr::kBlockClosed) {
            ++nesting;
        } else if (mark == gr::kBlockOpened) {
            if (nesting > 0) {
                --nesting;
                continue;
            }
            if (isNull(v)) throw FatalInternalException();
            // A function head may already sit in a LIST. The function must then be its only
            // element, since anything chained behind it would make the head ambiguous.
            if (v->kind == TKIND::LIST) {
                TreeNode* f = v->left;
                if (isNull(f) || f->kind != TKIND::FUNCTION || !isNull(f->next)) throw FatalInternalException();
                return f;
            }
            return v;
        }
    }
    return nullNode();
}

// Searching from the top gives the innermost bracket still on the stack, which the bracket repairs
// name next to the offending token.
TreeNode* Parser::lastOnValueStack(TKIND kind) const {
    for (int i = top_; i >= 1; --i)
        if (valueStack_[i]->kind == kind && !isNull(valueStack_[i])) return valueStack_[i];
    return nullNode();
}

// Parks the real lookahead in pushedBackTokens and puts a new leaf at the same position in its
// place. Node and lookaheadKind_ must change together, because the error handling chooses its
// cases by the kind alone. Tokens still waiting in pushedBackTokens are dropped.
void Parser::insertToken(TreeNode* lookahead, TKIND kind) {
    pushedBackTokens.clear();
    pushedBackTokens.push_back(lookahead);
    TreeNode* t = pool->newLeafNode(kind, 0, lookahead->getPos());
    lookahead_ = t;
    lookaheadKind_ = static_cast<int>(kind);
    PARSER_TRACE("    Insert %s before %s", gr::symbolName(lookaheadKind_),
                 gr::symbolName(static_cast<int>(pushedBackTokens.back()->kind)));
}

// Makes an END the lookahead and leaves an EOL and then the old lookahead to follow it. Both new
// leaves share the position p, taken from the end of the previous line where there is one.
void Parser::insertIndentEnd(TreeNode* lookahead, TreeNode* head, TreeNode* lastShifted) {
    std::uint32_t p;
    if (!isNull(lastShifted) && lastShifted->kind == TKIND::EOL) {
        const std::uint32_t len = lastShifted->text.size();
        // The last character of the line end counts: an EOL at position 40 with a text of length 3
        // gives p = 42, with length 0 or 1 it gives 40.
        p = len <= 1 ? lastShifted->getPos() : lastShifted->getPos() + len - 1;
    } else {
        p = lookahead->getPos();
    }
    const std::uint32_t length = codeManager != nullptr ? codeManager->length : 0;
    // The END must lie behind its head and inside the text. Without a codeManager the length is 0,
    // so no p passes.
    if (head->getPos() >= p || p == 0 || p > length) throw FatalInternalException();
    pushedBackTokens.clear();
    pushedBackTokens.push_back(lookahead);
    pushedBackTokens.push_back(pool->newLeafNode(TKIND::EOL, 0, p));
    lookahead_ = pool->newLeafNode(TKIND::END, 0, p);
    lookaheadKind_ = sym::END;
}

// Errors up to the limit get their own diagnostic, which replaces those already at the token. The
// next one gives a single TooManyErrors, and later ones only raise errorCount.
void Parser::reportSyntaxError(TreeNode* token) {
    if (errorCount < kMaxReportedErrors) {
        removeAnyDiagnostic(token);
        addDiagnostic(syntaxCode::SyntaxError, token);
    } else if (errorCount == kMaxReportedErrors) {
        addDiagnostic(syntaxCode::TooManyErrors, nullNode());
    }
    ++errorCount;
}

// A countdown of 3 sends the next handleError call to recoverWithErrorToken. Only the kind is
// switched to the error token: lookahead_ still holds the real token, whose kind is kept in
// savedLookaheadKind_.
void Parser::startErrorToken() {
    errorCountdown_ = 3;
    savedLookaheadKind_ = lookaheadKind_;
    lookaheadKind_ = sym::error;
}

// The cases are tried in a fixed order, and the first that fits changes the lookahead or the stack
// and returns Continue. Stop ends the parse. Cheap repairs come before the report because starting
// the error token can cost whole stretches of input.
Parser::Flow Parser::handleError() {
    if (errorCountdown_ == 3) return recoverWithErrorToken();
    // A countdown of 1 or 2 starts recovery again without a diagnostic and without raising
    // errorCount, so one mistake is not reported several times over.
    if (errorCountdown_ > 0) {
        startErrorToken();
        return Flow::Continue;
    }
    const int state = topState();
    const int k = lookaheadKind_;
    TreeNode* la = lookahead_;

    // 1. A token the scanner already reported.
    if (k == sym::ERR) {
        startErrorToken();
        return Flow::Continue;
    }
    // Repairs that keep failing without progress give way to the report.
    if (++repairsWithoutProgress_ > kMaxRepairsWithoutProgress) {
        // Recovery has nothing left to discard at the end of input, so the parse stops here with
        // result_ 0.
        if (k == sym::YYEOI) {
            addDiagnostic(blockStructureError ? syntaxCode::IncompleteAfterBlockError : syntaxCode::IncompleteAtEnd,
                          blockStructureError ? nullNode() : la);
            result_ = 0;
            return Flow::Stop;
        }
        reportSyntaxError(la);
        startErrorToken();
        return Flow::Continue;
    }
    // 2. A keyword that cannot stand inside the open block: close the block.
    if ((k == sym::FUNCTION || k == sym::CLASSDEF || k == sym::PROPERTIES || k == sym::METHODS ||
         k == sym::EVENTS || k == sym::ENUMERATION) &&
        accepts(state, sym::END)) {
        TreeNode* h = findEnclosingBlockHead();
        if (isNull(h)) {
            startErrorToken();
            return Flow::Continue;
        }
        if (k == sym::FUNCTION && h->kind == TKIND::CLASSDEF)
            addDiagnostic(syntaxCode::FunctionInClass, la);
        else
            addDiagnostic(syntaxCode::KeywordAfterOpenBlock, {h, la});
        PARSER_TRACE("Insert a new END / EOL because of error on EOI");
        insertIndentEnd(la, h, lastShifted_);
        // indentationCheck acts only while eolShifted_ is set; clearing it keeps that check away
        // from the inserted tokens.
        eolShifted_ = false;
        reparseWanted = true;
        return Flow::Continue;
    }
    // 3. A block opener inside an arguments block.
    if (blockKindOfNode(static_cast<TKIND>(k)) == 0 && accepts(state, sym::END)) {
        TreeNode* h = findEnclosingBlockHead();
        // Any other head falls through to the later cases with nothing changed.
        if (!isNull(h) && h->kind == TKIND::ARGUMENTS) {
            addDiagnostic(syntaxCode::KeywordAfterOpenBlock, {h, la});
            PARSER_TRACE("Insert a new END / EOL because of error inside of ARGUMENTS");
            insertIndentEnd(la, h, lastShifted_);
            eolShifted_ = false;
            reparseWanted = true;
            return Flow::Continue;
        }
    }
    // 4. The word "end" where an identifier is needed.
    if (k == sym::EEND && accepts(state, sym::ID)) {
        // The token is rewritten in place, in the node and in lookaheadKind_ alike, so nothing is
        // pushed back.
        la->kind = TKIND::ID;
        if (la->idKey != IdKey::K_end) throw FatalInternalException();
        la->clearEndIndex();
        addDiagnostic(syntaxCode::EndAsName, la);
        lookaheadKind_ = sym::ID;
        return Flow::Continue;
    }
    // 5. to 7. A missing closing bracket.
    if (accepts(state, sym::RP)) {
        // The parser state decides which bracket is missing, not the token. A state that accepts
        // several gets RP before RC before RB.
        addDiagnostic(syntaxCode::InsertedRP, {la, lastOnValueStack(TKIND::LP)});
        insertToken(la, TKIND::RP);
        return Flow::Continue;
    }
    if (accepts(state, sym::RC)) {
        addDiagnostic(syntaxCode::InsertedRC, {la, lastOnValueStack(TKIND::LC)});
        insertToken(la, TKIND::RC);
        return Flow::Continue;
    }
    if (accepts(state, sym::RB)) {
        addDiagnostic(syntaxCode::InsertedRB, {la, lastOnValueStack(TKIND::LB)});
        insertToken(la, TKIND::RB);
        return Flow::Continue;
    }
    // 8. A line end after an inserted bracket, before a block keyword.
    if (accepts(state, sym::EOL) && !isNull(lastShifted_) && lastShifted_->isMock() &&
        (lastShifted_->kind == TKIND::RP || lastShifted_->kind == TKIND::RB || lastShifted_->kind == TKIND::RC) &&
        blockKindOfNode(static_cast<TKIND>(k)) <= 2) {
        insertToken(la, TKIND::EOL);
        return Flow::Continue;
    }
    // 9. End of input.
    if (k == sym::YYEOI) {
        // Each insertion pushes the end token back, so it comes up again and the next open
        // construct is closed in a later call, as long as the repair limit allows.
        if (accepts(state, sym::BLKEND)) {
            insertToken(la, TKIND::BLKEND);
            return Flow::Continue;
        }
        if (accepts(state, sym::END)) {
            // Once the block structure is in doubt, a guessed END could close the wrong block, so
            // the parse gives up instead.
            if (blockStructureError) {
                addDiagnostic(syntaxCode::IncompleteAfterBlockError, nullNode());
                result_ = 0;
                return Flow::Stop;
            }
            TreeNode* h = findEnclosingBlockHead();
            addDiagnostic(syntaxCode::EndOfFileInBlock, h);
            PARSER_TRACE("Insert a new END / EOL at EOI");
            insertIndentEnd(la, h, lastShifted_);
            reparseWanted = true;
            return Flow::Continue;
        }
        // The eolShifted_ test keeps a state that accepts repeated line ends from being fed one
        // after another.
        if (accepts(state, sym::EOL) && !eolShifted_) {
            insertToken(la, TKIND::EOL);
            return Flow::Continue;
        }
        if (blockStructureError)
            addDiagnostic(syntaxCode::IncompleteAfterBlockError, nullNode());
        else
            addDiagnostic(syntaxCode::IncompleteAtEnd, la);
        result_ = 0;
        return Flow::Stop;
    }
    // 10. Report, 11. recover with the error token.
    reportSyntaxError(la);
    startErrorToken();
    return Flow::Continue;
}

// Works in two phases, one step per call. While the error token is the lookahead, a state is
// popped; if top_ is 5 and the state at 2 is the first to accept the error token, three calls pop
// 5, 4 and 3. Afterwards a call discards one input token that does not fit.
Parser::Flow Parser::recoverWithErrorToken() {
    if (lookaheadKind_ == sym::error) {
        const int s = topState();
        const std::uint8_t mark = gr::blockNesting(s);
        // Popping a state with a nesting mark loses part of a block, so later block matching can
        // no longer be relied on.
        if (mark != 0 || s == gr::kFileState || s == 0) discardedStuff = true;
        if (mark != 0) blockStructureError = true;
        if (s == gr::kFileState) {
            if (mode_ == 1) blockStructureError = true;
            if (top_ != 1) throw FatalInternalException();
            PARSER_TRACE("Parse Fails: nerrors = %d, discarded_stuff = %s", int(errorCount),
                         discardedStuff ? "true" : "false");
            return Flow::Stop;
        }
        if (s == 0) throw FatalInternalException();
        PARSER_TRACE("Error Recovery pops state %d: uncovers state %d", s, int(stateStack_[top_ - 1]));
        // Both stacks are indexed by top_, so this drops the state and its value together.
        --top_;
        if (top_ == 0) return Flow::Stop;
        return Flow::Continue;
    }
    const int k = lookaheadKind_;
    // Kind 0 tokens open blocks, and losing one leaves its end without a partner, hence both
    // flags. Kind 1 affects the structure only in mode 1, kind 2 in every mode.
    switch (blockKindOfNode(static_cast<TKIND>(k))) {
    case 0:
        discardedStuff = true;
        blockStructureError = true;
        break;
    case 1:
        if (k == sym::ELSEIF) discardedStuff = true;
        if (mode_ == 1) blockStructureError = true;
        break;
    case 2:
        blockStructureError = true;
        break;
    default:
        break;
    }
    if (k == sym::YYEOI) {
        discardedStuff = true;
        blockStructureError = true;
        PARSER_TRACE("EOI in error recovery: recovery failed, %d errors, discarded=%s", int(errorCount),
                     discardedStuff ? "true" : "false");
        return Flow::Stop;
    }
    PARSER_TRACE("Error recovery discards token %s in state %d", gr::symbolName(k), topState());
    lookaheadKind_ = gr::kNoLookahead;
    lookahead_ = nullptr;
    return Flow::Continue;
}

// Looks at the first token after a line end and closes the open block when the token stands too
// far left to belong to it. True means that the lookahead was changed.
bool Parser::indentationCheck() {
    const int state = topState();
    if (!eolShifted_ || !gr::acceptsSymbol(state, sym::END)) return false;
    TreeNode* la = lookahead_;
    const int k = lookaheadKind_;
    if (k == sym::EEND) {
        la->kind = TKIND::END;
        lookaheadKind_ = sym::END;
        return true;
    }
    TreeNode* h = findEnclosingBlockHead();
    if (isNull(h)) return false;
    const std::int64_t headLine = h->getPosition().getLine();
    const std::int64_t headColumn = h->getPosition().getColumn();
    std::int64_t line, column;
    if (k == sym::YYEOI) {
        PARSER_TRACE("    Adjusting YYEOI line and column");
        // The end of input is treated as column 2 of the following line. It thus passes the line
        // test even on the head's own line, and the column test for a head in column 1 or beyond.
        line = std::int64_t{la->getPosition().getLine()} + 1;
        column = 2;
    } else {
        line = la->getPosition().getLine();
        column = la->getPosition().getColumn();
    }
    // One column of sloppiness is allowed: with the head in column 5, a token in column 7 belongs
    // to the body, one in column 6 is examined further. An inserted END is left alone, or it would
    // trigger another insertion.
    if (line <= headLine || (la->kind == TKIND::END && la->isMock()) || column > headColumn + 1) return false;
    bool insert;
    switch (k) {
    case sym::error:
    case sym::EOL:
    case sym::CELLMARK:
    case sym::COMMENT:
    case sym::BLKCOM:
    case sym::BLKEND:
        return false;
    case sym::ELSE:
    case sym::ELSEIF:
    case sym::CATCH:
    case sym::CASE:
    case sym::OTHERWISE:
    case sym::END:
        // These words normally belong to the open block, so they must stand at least two columns
        // left of the head: for a head in column 5, column 3 inserts an END, column 4 does not.
        insert = column + 2 <= headColumn;
        break;
    default:
        if (h->kind == TKIND::FUNCTION) {
            // A function in column 1 is not closed by indentation, since its body may start in
            // column 1 too. The first function, when indented, is closed only by another function
            // keyword.
            if (headColumn == 1)
                insert = false;
            else if (h != firstFunctionToken_)
                insert = true;
            else
                insert = k == sym::FUNCTION;
        } else {
            insert = true;
        }
        break;
    }
    if (!insert) return false;
    if (isNull(lastShifted_) || lastShifted_->kind != TKIND::EOL) throw FatalInternalException();
    addDiagnostic(syntaxCode::IndentEnd, {h, lastShifted_});
    PARSER_TRACE("INSERT INDENT END/EOL (%d: %d,%d)", int(la->getPos()), int(line), int(column));
    insertIndentEnd(la, h, lastShifted_);
    eolShifted_ = false;
    return true;
}

}  // namespace ca::core
