/*
 * Turns a syntax tree into text in two stages. A visit rule writes nothing itself: it fills plan_
 * with steps, run moves them in reverse onto stack_, and execute carries them out one by one
 * against output_. Anything that depends on the state of the text, such as the column, the
 * indentation or the pending comments, must therefore be a step and not be read inside a rule.
 * Source positions travel along as Flush steps, and the line each one falls on decides which
 * comments are written before the next piece of code. column_ has to match the end of output_ at
 * all times, because lists align to it.
 */
#include "ast/PrintAST.hpp"

#include <algorithm>

namespace ca::ast {

using namespace ca::astapi;

namespace {
// Unsigned, so code that closes a level casts before it negates; -kLevel on its own would be
// 4294967292.
constexpr std::uint32_t kLevel = 4;
}  // namespace

PrintAST::PrintAST() = default;

// Without a line map the comments are dropped, because their lines could not be looked up. The
// test reads the parameter, since the member lineColumnMap_ is initialized after comments_;
// nextComment_ is declared later still and can start from the finished range.
PrintAST::PrintAST(Comments comments, const LineColumnMap* lineColumnMap)
    : comments_(lineColumnMap ? comments : Comments()),
      lineColumnMap_(lineColumnMap),
      nextComment_(comments_.begin()) {}

PrintAST::~PrintAST() = default;

// Repeated calls add to the same output and go on from the same comment, line and column.
void PrintAST::dispatch(const Node& n) { run(n); }

// ------------------------------------------------------------------ driver --

void PrintAST::run(const Node& root) {
    // The loop handles only steps above the height found on entry, so whatever lies below is left
    // alone.
    const std::size_t base = stack_.size();
    stack_.push_back({Step::PrintNode, 0, &root, {}});
    while (stack_.size() > base) {
        // A copy, because pop_back ends the element's life and the pushes below may move the
        // storage.
        const Step s = stack_.back();
        stack_.pop_back();
        if (s.op != Step::PrintNode) {
            execute(s);
            continue;
        }
        // One buffer serves all nodes: a plan is copied to the stack before another node is
        // dispatched. A child stays a single PrintNode step until everything to its left has been
        // printed.
        plan_.clear();
        Dispatcher::dispatch(*s.node);
        // The plan runs left to right: push it in reverse.
        for (auto it = plan_.rbegin(); it != plan_.rend(); ++it) stack_.push_back(*it);
    }
}

void PrintAST::execute(const Step& s) {
    switch (s.op) {
        case Step::PrintNode:
            break;
        // The step holds a view and not a copy, so a rule may queue only literals or text that
        // outlives the run, never a temporary string.
        case Step::Text:
            appendText(s.text);
            break;
        case Step::Flush:
            flushComments(static_cast<std::uint32_t>(s.number));
            break;
        case Step::Indentation:
            appendIndentation();
            break;
        // The addition is done in signed 64 bits so that a negative delta subtracts: 8 with -4
        // gives 4.
        case Step::Indent:
            indentation_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(indentation_) + s.number);
            break;
        // Makes the current column the indentation, so a list broken by a comment continues under
        // its first element. After "x = foo(" at the left margin the column is 8, and continued
        // lines get 8 blanks. Lists nest, hence a stack of saved values; each Pin needs its Unpin.
        case Step::Pin:
            pinned_.push_back(indentation_);
            indentation_ = column_;
            break;
        case Step::Unpin:
            indentation_ = pinned_.back();
            pinned_.pop_back();
            break;
        case Step::End:
            printEnd(static_cast<std::uint32_t>(s.number));
            break;
        // A node without a parent, such as a fragment printed alone, gets the semicolon. Under a
        // PrintStatement nothing is written, not even the line feed, which that rule adds itself.
        case Step::StatementEnd: {
            const Node* parent = s.node->getParent().get();
            if (!parent || parent->getKind() != NodeKind::PrintStatement) appendText(u";\n");
            break;
        }
        case Step::RemainingComments:
            flushRemainingComments();
            break;
    }
}

// Two nodes a and b with ", " give the steps Pin, a, ", ", b, Unpin. An empty range leaves only
// the Pin and Unpin pair and writes no text.
template <class T>
void PrintAST::separated(lf::astapi::Range<T> nodes, std::u16string_view separator) {
    plan_.push_back({Step::Pin, 0, nullptr, {}});
    bool first = true;
    for (const auto* n : nodes) {
        if (!first) text(separator);
        first = false;
        node(*n);
    }
    plan_.push_back({Step::Unpin, 0, nullptr, {}});
}

// Writes the indentation before each node and relies on the node's own rule to end the line. The
// level change is queued on both sides of the nodes, so it applies to everything they expand into
// and is undone afterwards.
template <class T>
void PrintAST::block(lf::astapi::Range<T> nodes, bool indented) {
    if (indented) indent(kLevel);
    for (const auto* n : nodes) {
        indentation();
        node(*n);
    }
    if (indented) indent(-static_cast<std::int32_t>(kLevel));
}

// --------------------------------------------------------- own operations --

void PrintAST::appendText(std::u16string_view t) {
    // Only the part after the last line feed counts for the column: "ab\ncd" has 5 units with the
    // feed at index 2, so column_ becomes 5 - 2 - 1 = 2. Without a feed the length is added.
    output_.append(t);
    const auto lf = t.rfind(u'\n');
    if (lf == std::u16string_view::npos) {
        column_ += static_cast<std::uint32_t>(t.size());
    } else {
        column_ = static_cast<std::uint32_t>(t.size() - lf - 1);
    }
}

void PrintAST::appendIndentation() {
    output_.append(indentation_, u' ');
    column_ += indentation_;
}

// length must not exceed the current size, or resize would pad the text with null characters.
// Passing the current size cuts nothing and just recomputes column_ after output_ was edited in
// place.
void PrintAST::truncateOutput(std::size_t length) {
    output_.resize(length);
    const auto lf = output_.rfind(u'\n');
    column_ = static_cast<std::uint32_t>(lf == std::u16string::npos ? output_.size() : output_.size() - lf - 1);
}

// Needs the line map. Callers get here only while a comment is left, and the constructor keeps
// comments only when there is a map.
std::uint32_t PrintAST::lineOf(std::uint32_t position) const { return lineColumnMap_->pos2line(position); }

void PrintAST::flushComments(std::uint32_t position) {
    if (nextComment_ == comments_.end()) return;
    // An unset position says nothing about where the printer stands.
    if (position == 0) return;
    const std::uint32_t line = lineOf(position);
    // A fragment from the middle of a file skips the comments above its first line, as they belong
    // to other code. Program clears atStart_ beforehand, so a whole file keeps its leading
    // comments.
    if (atStart_) {
        while (nextComment_ != comments_.end() && lineOf((*nextComment_)->getPosition()) < line) ++nextComment_;
        currentLine_ = line;
        atStart_ = false;
        return;
    }
    // Tokens on the same line change nothing, which keeps a comment from splitting a line that is
    // still being printed.
    if (line == currentLine_) return;
    {
        // The dereference is valid because the early return above has ruled out the end of the
        // range. At most one comment is taken as trailing; block comments and cell markers are
        // left to the loop below, even when they start on the current line.
        const Comment& c = **nextComment_;
        const auto type = c.getType();
        if (lineOf(c.getPosition()) == currentLine_ &&
            (type == CommentType::Continuation || type == CommentType::Line || type == CommentType::Pragma)) {
            printTrailingComment(c);
            ++nextComment_;
        }
    }
    // Relies on the comments being sorted by position: the first one at or beyond line stops the
    // loop.
    while (nextComment_ != comments_.end() && lineOf((*nextComment_)->getPosition()) < line) {
        printCommentOnOwnLine(**nextComment_);
        ++nextComment_;
    }
    currentLine_ = line;
}

// Builds the comment with its marker first, then makes sure it starts on a line holding nothing
// but blanks. In a block comment the closing marker gets the current indentation.
void PrintAST::printCommentOnOwnLine(const Comment& c) {
    std::u16string line;
    switch (c.getType()) {
        case CommentType::Block:
            line = u"%{\n";
            line += c.getText();
            line.append(indentation_, u' ');
            line += u"%}";
            break;
        case CommentType::CellMarker:
            line = u"%%";
            line += c.getText();
            break;
        case CommentType::Continuation:
            line = u" ...";
            line += c.getText();
            break;
        case CommentType::Line:
        case CommentType::Pragma:
            line = u"%";
            line += c.getText();
            break;
        default:
            line = c.getText();
            break;
    }
    // Blanks are skipped to see whether the line holds code. If the last other character is a line
    // feed, or there is none, only indentation has been written and the comment can use it.
    const auto k = output_.find_last_not_of(u' ');
    if (k != std::u16string::npos && output_[k] != u'\n') {
        // The current line is still open: end it, or continue it.
        if (output_[k] == u';') {
            // A line end separates matrix rows just as the semicolon does, so one replaces the
            // other. The call with the unchanged size then brings column_ up to date.
            output_[k] = u'\n';
            truncateOutput(output_.size());
        } else {
            // Elsewhere a bare line feed would end the statement in the middle, so a continuation
            // mark goes before it.
            appendText(u" ...\n");
        }
        appendIndentation();
    }
    appendText(line);
    appendText(u"\n");
    // The comment used up the indentation written for the pending code, so it is written again.
    appendIndentation();
}

// Attaches the comment to the code printed last. A continuation brings its own line feed; the
// other kinds get one only where the text does not already have it.
void PrintAST::printTrailingComment(const Comment& c) {
    const auto type = c.getType();
    std::u16string t;
    if (type == CommentType::Continuation) {
        t = u" ...";
        t += c.getText();
        t += u"\n";
    } else if (type == CommentType::Line || type == CommentType::Pragma) {
        t = u" %";
        t += c.getText();
    } else {
        t = c.getText();
    }
    auto k = output_.find_last_not_of(u' ');
    if (k == std::u16string::npos) {
        // Nothing printed yet on any line: the comment opens the text.
        if (type != CommentType::Continuation) t += u"\n";
        truncateOutput(0);
        appendText(t);
        appendIndentation();
        return;
    }
    // With "x = 1;\n" and 4 blanks printed, a comment text of " a" gives "x = 1; % a\n" and the
    // same 4 blanks: inserting before the feed keeps the indentation that follows it.
    if (output_[k] == u'\n') {
        // The line is closed: the comment goes just before its line feed.
        output_.insert(k, t);
        truncateOutput(output_.size());
        return;
    }
    // The line is still open, so trailing blanks are cut before the comment is added. "[1, 2; "
    // with the comment text " a" becomes "[1, 2 % a", a line feed and the pinned indentation. A
    // continuation does not end the row, so there the semicolon stays.
    std::size_t keep = k + 1;
    if (type != CommentType::Continuation) {
        t += u"\n";
        if (output_[k] == u';') keep = k;  // a row separator gives way to the line end
    }
    truncateOutput(keep);
    appendText(t);
    appendIndentation();
}

// Queued by the Program rule alone; a fragment ends without the comments that follow its last
// flush. The first comment may still share a line with the last code, the rest go on lines of
// their own.
void PrintAST::flushRemainingComments() {
    if (nextComment_ == comments_.end()) return;
    {
        const Comment& c = **nextComment_;
        if (lineOf(c.getPosition()) == currentLine_ && c.getType() != CommentType::Block &&
            c.getType() != CommentType::CellMarker) {
            printTrailingComment(c);
            ++nextComment_;
        }
    }
    for (; nextComment_ != comments_.end(); ++nextComment_) printCommentOnOwnLine(**nextComment_);
}

// Comments standing before the closing keyword belong to the body, so they are flushed one level
// deeper. At indentation 4 it writes 8 blanks, flushes, cuts 8 blanks, then writes 4 blanks and
// "end". The cut works with or without comments, because either way the text ends in the deeper
// indentation.
void PrintAST::printEnd(std::uint32_t closing) {
    indentation_ += kLevel;
    appendIndentation();
    flushComments(closing);
    truncateOutput(output_.size() >= indentation_ ? output_.size() - indentation_ : 0);
    indentation_ -= kLevel;
    appendIndentation();
    appendText(u"end\n");
}

// ------------------------------------------------------------------ leaves --

void PrintAST::visit(const AnySize& n) {
    // The flush has to come before the text in every leaf; the other way round, comments from
    // earlier lines would land behind this token.
    flush(n.getPosition());
    text(u":");
}
void PrintAST::visit(const ColonIndex& n) {
    flush(n.getPosition());
    text(u":");
}
void PrintAST::visit(const EndIndex& n) {
    flush(n.getPosition());
    text(u"end");
}
void PrintAST::visit(const Ignored& n) {
    flush(n.getPosition());
    text(u"~");
}
void PrintAST::visit(const BreakStatement& n) {
    // Ends its line directly and not through statementEnd, so no semicolon is written, whatever
    // the parent is.
    flush(n.getPosition());
    text(u"break\n");
}
void PrintAST::visit(const ContinueStatement& n) {
    flush(n.getPosition());
    text(u"continue\n");
}
void PrintAST::visit(const ReturnStatement& n) {
    flush(n.getPosition());
    text(u"return\n");
}
// An empty plan: these nodes print nothing and flush nothing, so comments around them wait for the
// next node that has a position.
void PrintAST::visit(const CustomExpression&) {}
void PrintAST::visit(const CustomStatement&) {}
void PrintAST::visit(const EmptyStatement&) {}

void PrintAST::visit(const Identifier& n) {
    flush(n.getPosition());
    text(n.getNameView());
}
void PrintAST::visit(const Field& n) {
    flush(n.getPosition());
    text(n.getNameText());
}
void PrintAST::visit(const CharVectorLiteral& n) {
    flush(n.getPosition());
    text(n.getTextView());
}
void PrintAST::visit(const NumberLiteral& n) {
    flush(n.getPosition());
    text(n.getTextView());
}
void PrintAST::visit(const StringLiteral& n) {
    flush(n.getPosition());
    text(n.getTextView());
}
void PrintAST::visit(const BangStatement& n) {
    flush(n.getPosition());
    text(n.getTextView());
    text(u"\n");
}

// ------------------------------------------------------------- expressions --

void PrintAST::visit(const BinaryOperation& n) {
    // AtBase is the one operator written tight against its operands.
    const bool blanks = n.getBinaryOperator() != lf::astapi::BinaryOperator::AtBase;
    flush(n.getPosition());
    node(n.getLeftOperand());
    if (blanks) text(u" ");
    // The operator may stand on a later line than the left operand, so it gets a flush of its own.
    // If a trailing comment comes out here, the blank queued just before is cut again.
    flush(n.getTokenPosition());
    text(lf::astapi::toString(n.getBinaryOperator()));
    if (blanks) text(u" ");
    node(n.getRightOperand());
}

void PrintAST::visit(const UnaryOperation& n) {
    flush(n.getPosition());
    // The flushes follow the printed order: a postfix operator is flushed after its operand, a
    // prefix one before it.
    if (lf::astapi::isPostfix(n.getUnaryOperator())) {
        node(n.getOperand());
        flush(n.getTokenPosition());
        text(lf::astapi::toString(n.getUnaryOperator()));
    } else {
        flush(n.getTokenPosition());
        text(lf::astapi::toString(n.getUnaryOperator()));
        node(n.getOperand());
    }
}

void PrintAST::visit(const ColonVector& n) {
    flush(n.getPosition());
    node(n.getStart());
    // Only the colon before the end value has a position to flush. 1:2:10 is queued as 1, ":", 2,
    // flush, ":", 10; without a step the middle pair is left out.
    if (auto step = n.getStep()) {
        text(u":");
        node(*step);
    }
    flush(n.getTokenPosition());
    text(u":");
    node(n.getEnd());
}

void PrintAST::visit(const DotOperation& n) {
    flush(n.getPosition());
    node(n.getOperand());
    flush(n.getTokenPosition());
    text(u".");
    node(n.getArgument());
}

void PrintAST::visit(const DotParenOperation& n) {
    flush(n.getPosition());
    node(n.getOperand());
    flush(n.getTokenPosition());
    text(u".(");
    node(n.getArgument());
    flush(n.getClosingPosition());
    text(u")");
}

void PrintAST::visit(const NameValuePair& n) {
    flush(n.getPosition());
    node(n.getName());
    flush(n.getTokenPosition());
    text(u"=");
    node(n.getValue());
}

void PrintAST::visit(const ParenthesizedExpression& n) {
    flush(n.getPosition());
    text(u"(");
    node(n.getExpression());
    flush(n.getClosingPosition());
    text(u")");
}

void PrintAST::visit(const ParenOperation& n) {
    flush(n.getPosition());
    node(n.getOperand());
    flush(n.getTokenPosition());
    text(u"(");
    separated(n.getArguments(), u", ");
    // Runs after separated has restored the indentation, so a comment just before the closing
    // parenthesis continues at the enclosing level and not at the pinned column. The other
    // bracketed lists that flush a closing position work the same way.
    flush(n.getClosingPosition());
    text(u")");
}

void PrintAST::visit(const BraceOperation& n) {
    flush(n.getPosition());
    node(n.getOperand());
    flush(n.getTokenPosition());
    text(u"{");
    separated(n.getArguments(), u", ");
    flush(n.getClosingPosition());
    text(u"}");
}

void PrintAST::visit(const Matrix& n) {
    flush(n.getPosition());
    text(u"[");
    // The "; " between rows is what the comment code looks for when it turns a row separator into
    // a line end.
    separated(n.getRows(), u"; ");
    flush(n.getClosingPosition());
    text(u"]");
}

void PrintAST::visit(const CellArray& n) {
    flush(n.getPosition());
    text(u"{");
    separated(n.getRows(), u"; ");
    flush(n.getClosingPosition());
    text(u"}");
}

void PrintAST::visit(const Row& n) {
    // Does not use separated: the enclosing matrix or cell array has already pinned the column
    // where its rows start, and a pin here would shift later lines to the start of this row. Nor
    // does it flush; its expressions do.
    bool first = true;
    for (const auto* e : n.getExpressions()) {
        if (!first) text(u", ");
        first = false;
        node(*e);
    }
}

void PrintAST::visit(const AnonymousFunction& n) {
    flush(n.getPosition());
    text(u"@(");
    separated(n.getInputs(), u", ");
    text(u") ");
    node(n.getBody());
}

void PrintAST::visit(const InputArgument& n) { node(n.getInputNode()); }

// ------------------------------------------------------ simple statements --

void PrintAST::visit(const Assignment& n) {
    flush(n.getPosition());
    node(n.getLhs());
    flush(n.getTokenPosition());
    text(u" = ");
    node(n.getRhs());
    // Passes the node itself, because whether the semicolon is written depends on its parent when
    // the step runs.
    statementEnd(n);
}

void PrintAST::visit(const MultiLhsAssignment& n) {
    flush(n.getPosition());
    text(u"[");
    separated(n.getLhs(), u", ");
    text(u"]");
    flush(n.getTokenPosition());
    text(u" = ");
    node(n.getRhs());
    statementEnd(n);
}

void PrintAST::visit(const ExpressionStatement& n) {
    node(n.getExpression());
    statementEnd(n);
}

void PrintAST::visit(const PrintStatement& n) {
    node(n.getStatement());
    // The wrapped statement leaves its end out, so the line feed comes from here: "x = 1\n" inside
    // a PrintStatement, "x = 1;\n" without one.
    text(u"\n");
}

void PrintAST::visit(const CommandInvocation& n) {
    flush(n.getPosition());
    node(n.getCommand());
    text(u" ");
    separated(n.getArguments(), u" ");
    statementEnd(n);
}

void PrintAST::visit(const ImportCommand& n) {
    flush(n.getPosition());
    text(u"import ");
    separated(n.getArguments(), u" ");
    statementEnd(n);
}

void PrintAST::visit(const GlobalStatement& n) {
    flush(n.getPosition());
    text(u"global ");
    separated(n.getIdentifiers(), u" ");
    // A plain line feed and no statementEnd, so declarations never carry a semicolon.
    text(u"\n");
}

void PrintAST::visit(const PersistentStatement& n) {
    flush(n.getPosition());
    text(u"persistent ");
    separated(n.getIdentifiers(), u" ");
    text(u"\n");
}

// ---------------------------------------------------- compound statements --

void PrintAST::visit(const IfStatement& n) {
    flush(n.getPosition());
    text(u"if ");
    node(n.getCondition());
    text(u"\n");
    block(n.getIf(), true);
    // Not indented, since each elseif line stands level with the if and its rule indents its own
    // body. The else is a single node outside any block, so its indentation is queued by hand.
    block(n.getElseIf(), false);
    if (auto e = n.getElse()) {
        indentation();
        node(*e);
    }
    end(n.getClosingPosition());
}

void PrintAST::visit(const ElseifBlock& n) {
    flush(n.getPosition());
    text(u"elseif ");
    node(n.getCondition());
    text(u"\n");
    block(n.getBody(), true);
}

void PrintAST::visit(const ElseBlock& n) {
    flush(n.getPosition());
    text(u"else\n");
    block(n.getBody(), true);
}

void PrintAST::visit(const SwitchStatement& n) {
    flush(n.getPosition());
    text(u"switch ");
    node(n.getSwitchExpression());
    text(u"\n");
    block(n.getCaseSelections(), true);
    // The otherwise part is not in the case range and repeats by hand what block does for the
    // cases. With switch at column 0, case and otherwise start at 4, their statements at 8, and
    // end is back at 0.
    if (auto o = n.getOtherwise()) {
        indent(kLevel);
        indentation();
        node(*o);
        indent(-static_cast<std::int32_t>(kLevel));
    }
    end(n.getClosingPosition());
}

void PrintAST::visit(const CaseSelection& n) {
    flush(n.getPosition());
    text(u"case ");
    node(n.getCondition());
    text(u"\n");
    block(n.getBody(), true);
}

void PrintAST::visit(const OtherwiseBlock& n) {
    flush(n.getPosition());
    text(u"otherwise\n");
    block(n.getBody(), true);
}

void PrintAST::visit(const WhileStatement& n) {
    flush(n.getPosition());
    text(u"while ");
    node(n.getCondition());
    text(u"\n");
    block(n.getBody(), true);
    end(n.getClosingPosition());
}

void PrintAST::visit(const ForStatement& n) {
    // Parentheses are added only for a loop variable named end, giving "for (end = 1:3)"; other
    // names print as "for i = 1:3".
    const bool parens = n.getLoopVariable().getNameView() == u"end";
    flush(n.getPosition());
    text(u"for ");
    if (parens) text(u"(");
    node(n.getLoopVariable());
    text(u" = ");
    node(n.getLoopRange());
    if (parens) text(u")");
    text(u"\n");
    block(n.getBody(), true);
    end(n.getClosingPosition());
}

void PrintAST::visit(const ParforStatement& n) {
    flush(n.getPosition());
    text(u"parfor (");
    node(n.getLoopVariable());
    text(u" = ");
    node(n.getLoopRange());
    // Extra arguments follow the range inside the same parentheses, as in "parfor (i = 1:10, 4)".
    // They are queued without a pin, so a comment among them falls back to the statement's
    // indentation.
    for (const auto* a : n.getArguments()) {
        text(u", ");
        node(*a);
    }
    text(u")\n");
    block(n.getBody(), true);
    end(n.getClosingPosition());
}

void PrintAST::visit(const SpmdStatement& n) {
    flush(n.getPosition());
    text(u"spmd");
    // An empty argument list drops the parentheses altogether.
    if (!n.getArguments().empty()) {
        text(u" (");
        separated(n.getArguments(), u", ");
        text(u")");
    }
    text(u"\n");
    block(n.getBody(), true);
    end(n.getClosingPosition());
}

void PrintAST::visit(const TryStatement& n) {
    flush(n.getPosition());
    text(u"try\n");
    block(n.getTry(), true);
    // The catch line stands level with try, and the closing end comes from this rule, not from the
    // catch block.
    if (auto c = n.getCatch()) {
        indentation();
        node(*c);
    }
    end(n.getClosingPosition());
}

void PrintAST::visit(const CatchBlock& n) {
    flush(n.getPosition());
    text(u"catch ");
    if (auto id = n.getExceptionId()) node(*id);
    text(u"\n");
    block(n.getBody(), true);
}

// --------------------------------------------------------------- functions --

void PrintAST::signature(const lf::astapi::Signature& s) {
    // Outputs are bracketed even when there is just one: "[y] = f(x)". Without outputs the
    // brackets and the equals sign go, while the parentheses after the name stay: "f()".
    if (!s.getOutputs().empty()) {
        text(u"[");
        separated(s.getOutputs(), u", ");
        text(u"] = ");
    }
    node(s.getIdentifier());
    text(u"(");
    separated(s.getInputs(), u", ");
    text(u")\n");
}

// n and s are two views of the same node: n gives the start position, s the names and the closing
// position. The end is always written; a closing position of 0 only means that no comments are
// flushed before it.
void PrintAST::functionRule(const Node& n, const lf::astapi::Signature& s, Range<const ArgumentsBlock> argumentsBlocks,
                            Range<const Node> body) {
    flush(n.getPosition());
    text(u"function ");
    signature(s);
    block(argumentsBlocks, true);
    block(body, true);
    end(s.getClosingPosition());
}

void PrintAST::visit(const Function& n) { functionRule(n, n, n.getArgumentsBlocks(), n.getBody()); }
void PrintAST::visit(const MethodDefinition& n) { functionRule(n, n, n.getArgumentsBlocks(), n.getBody()); }

void PrintAST::visit(const MethodDeclaration& n) {
    flush(n.getPosition());
    // The signature ends the line itself, and a declaration has neither body nor end.
    signature(n);
}

void PrintAST::visit(const ArgumentsBlock& n) {
    flush(n.getPosition());
    text(u"arguments");
    if (!n.getAttributes().empty()) {
        text(u" (");
        separated(n.getAttributes(), u", ");
        text(u")");
    }
    text(u"\n");
    block(n.getArguments(), true);
    end(n.getClosingPosition());
}

void PrintAST::visit(const Argument& n) {
    flush(n.getPosition());
    // The parts come in a fixed order, for example "x (1, :) double {mustBeNumeric} = 5".
    // Validation writes its own leading blanks, so none is queued before it.
    node(n.getInputArgument());
    if (auto f = n.getNamedField()) {
        text(u".");
        node(*f);
    }
    if (auto c = n.getNamedClass()) {
        text(u".?");
        node(*c);
    }
    if (auto v = n.getValidation()) node(*v);
    if (auto i = n.getInitialization()) {
        text(u" = ");
        node(*i);
    }
    text(u"\n");
}

void PrintAST::visit(const Validation& n) {
    flush(n.getPosition());
    // Presence is decided by the position of the bracket and not by the list: a position of 0
    // means the part is absent, while brackets around an empty list are still printed.
    if (n.getSizeParenPosition()) {
        text(u" (");
        separated(n.getSize(), u", ");
        text(u")");
    }
    if (auto c = n.getClass()) {
        text(u" ");
        node(*c);
    }
    if (n.getValidatorsParenPosition()) {
        text(u" {");
        separated(n.getValidators(), u", ");
        text(u"}");
    }
}

// ----------------------------------------------------------------- classes --

void PrintAST::visit(const Classdef& n) {
    flush(n.getPosition());
    text(u"classdef ");
    if (!n.getAttributes().empty()) {
        text(u"(");
        separated(n.getAttributes(), u", ");
        text(u") ");
    }
    node(n.getIdentifier());
    bool first = true;
    for (const auto* s : n.getSuperclasses()) {
        // The first superclass follows " < " and later ones " & ", as in "classdef A < B & C".
        text(first ? u" < " : u" & ");
        first = false;
        node(*s);
    }
    text(u"\n");
    block(n.getBody(), true);
    end(n.getClosingPosition());
}

// Shared by the four member blocks, so T must offer a position, attributes and a closing position.
// Each member's rule has to end its own line, as block adds no line feeds.
template <class T, class M>
void PrintAST::classBlock(const T& n, std::u16string_view keyword, Range<const M> members) {
    flush(n.getPosition());
    text(keyword);
    if (!n.getAttributes().empty()) {
        text(u" (");
        separated(n.getAttributes(), u", ");
        text(u")");
    }
    text(u"\n");
    block(members, true);
    end(n.getClosingPosition());
}

void PrintAST::visit(const PropertiesBlock& n) { classBlock(n, u"properties", n.getProperties()); }
void PrintAST::visit(const MethodsBlock& n) { classBlock(n, u"methods", n.getMethods()); }
void PrintAST::visit(const EventsBlock& n) { classBlock(n, u"events", n.getEvents()); }
void PrintAST::visit(const EnumerationBlock& n) { classBlock(n, u"enumeration", n.getEnumerators()); }

void PrintAST::visit(const Attribute& n) {
    flush(n.getPosition());
    if (n.isNegated()) text(u"~");
    node(n.getIdentifier());
    if (auto v = n.getValue()) {
        flush(n.getPosition());
        text(u" = ");
        node(*v);
    }
}

void PrintAST::visit(const Property& n) {
    flush(n.getPosition());
    node(n.getIdentifier());
    if (auto v = n.getValidation()) node(*v);
    if (auto i = n.getInitialization()) {
        text(u" = ");
        node(*i);
    }
    text(u"\n");
}

void PrintAST::visit(const Event& n) {
    flush(n.getPosition());
    node(n.getIdentifier());
    if (auto v = n.getValue()) {
        text(u" (");
        node(*v);
        text(u")");
    }
    text(u"\n");
}

void PrintAST::visit(const Enumerator& n) {
    flush(n.getPosition());
    node(n.getIdentifier());
    // Without arguments the parentheses are left out, so a plain name prints alone and one with
    // values prints as "Red (1, 0, 0)".
    if (!n.getInitialization().empty()) {
        text(u" (");
        separated(n.getInitialization(), u", ");
        text(u")");
    }
    text(u"\n");
}

// ----------------------------------------------------------------- program --

void PrintAST::visit(const Program& n) {
    // Set at once and not as a step, so it holds before the first Flush of the tree runs;
    // otherwise the comments at the top of the file would be skipped.
    atStart_ = false;
    block(n.getBody(), false);
    // Queued last, after all statements, to print the comments that no later position would bring
    // out.
    plan_.push_back({Step::RemainingComments, 0, nullptr, {}});
}

}  // namespace ca::ast
