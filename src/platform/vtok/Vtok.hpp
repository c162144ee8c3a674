// The tokenizer of the language: one forward pass over a UTF-16 text that
// hands out one 32-bit token word per call.
//
// Token word: bits 0..7 the token code (below), bits 8..31 the token's length
// in UTF-16 code units. The word 0 ends the text. Tokens tile the text: the
// lengths of all words, in order, add up to the text's length. Only three
// kinds of token take no room: the zero-length comma that separates matrix
// elements (kComma, length 0), the reserved-word marker (kReservedWordMarker)
// and the end-of-line tokens made at the end of the text (kFinalLineEnd, and
// kContinuationLineEnd when the text ends inside a continued line).
//
// Lexical rules (the choices beyond the project's written rules are marked
// "Choice"):
// - Blanks are space, tab and form feed; a run of them is one kBlanks token
//   (split into chunks of at most kMaxTokenLength).
// - A line end is LF, CR or CRLF (one token of two characters).
// - Comments run from '%' to the line end, which is not part of them. At the
//   start of a line (after blanks only) "%%" followed by a blank, the line end
//   or the end of the text is a cell marker. A line that holds only "%{"
//   (blanks around it allowed) opens a block comment, one that holds only
//   "%}" closes it; block comments nest up to kMaxBlockCommentDepth. Inside a
//   block comment every line is one token including its line end: the
//   opening line (from its '%'), inner lines (kBlockCommentLine, whole line),
//   nested openings (kBlockCommentOpen) and closings (kBlockCommentClose,
//   whole line). A comment whose text starts with "%#" and an ASCII letter is
//   a pragma comment.
// - "..." is a continuation marker: the rest of its line, blanks included, is
//   one comment token (a pragma comment when its first non-blank characters
//   are "%#" and a letter) and its line end is a kContinuationLineEnd token,
//   which the scanner skips. Two dots not followed by a third are a flagged
//   double dot (kDoubleDot).
// - Identifiers: an ASCII letter, then ASCII letters, digits, underscores.
//   Keywords are listed in the code table. After '.', a keyword is a field
//   name (kIdentifier). properties, methods, events and enumeration are
//   keywords only at the start of a statement in a file whose first
//   statement is classdef, and not when followed (after blanks) by a single
//   '=' or directly by '.'. arguments is a keyword only at the start of a
//   statement directly inside a function body before its other statements
//   (comments, blank lines, empty statements and earlier arguments blocks
//   may come first); Choice: the same '=' and '.' exclusions apply to it.
// - A keyword at the start of a statement that is followed (after blanks) by
//   a single '=' is preceded by the zero-length reserved-word marker. Choice:
//   such a keyword opens or closes no block.
// - "end" inside the parentheses or braces of an index or call, or in any
//   bracket nested inside one, is the index end (kIndexEnd); elsewhere it
//   closes a block. Choice: "end" as the name of a function in a function
//   header (directly after "function" or after the header's '=') is also
//   kIndexEnd, the form the grammar takes for an overloaded end method.
// - Numbers: digits are an integer; a '.' fraction, an exponent (e or E,
//   optional sign, digits) or an imaginary suffix (i, j, I, J) make a double.
//   A '.' after digits belongs to the number unless it starts an element-wise
//   operator (".*", "./", ".\", ".^", ".'") or a continuation "...", so
//   "2.^x" is 2 .^ x. A number that starts with '.' needs a digit after the
//   dot. An exponent without digits ("1e", "1e+") and a second fraction
//   ("1.2.3") are malformed (kMalformedNumber, the token covering the digits
//   and dots that belong to it). "0x"/"0X" and "0b"/"0B" start hexadecimal
//   and binary literals; the token runs over all letters, digits and
//   underscores that follow and is checked by lf::util::validateHexLiteral or
//   validateBinaryLiteral: valid gives kHex/kBinary, too many digits without
//   a width suffix gives kHexTooLong/kBinaryTooLong, anything else (bad
//   digits or suffix, too many digits for the suffix) kMalformedHexBinary.
// - Quotes: a "'" directly after (no blank, no continuation) an identifier,
//   a field name, a number, ')', ']', '}', the index end or a transpose is
//   the transpose; everywhere else it opens a character vector ('' inside is
//   one quote). '"' opens a string ("" inside is one quote). One not closed
//   before the line end is flagged (kUnterminatedCharVector,
//   kUnterminatedString) and runs to the line end.
// - Operators: + - * / \ ^ .* ./ .\ .^ ' .' & | && || < > <= >= == ~= = ~ :
//   @ ? . , ; ( ) [ ] { }. "!=" is the flagged not-equal. '!' at the start of
//   a statement makes the rest of the line one shell-escape token; '!'
//   elsewhere is an invalid character. ".(" is a '.' and a '(' (the code
//   kDotLeftParen is never produced).
// - Invalid characters (each one token; the scanner joins runs): control
//   characters (kInvalidControl), white space other than blanks, such as
//   vertical tab, next line, no-break space, the Unicode spaces, zero-width
//   space and the byte-order mark (kInvalidSpace), '!' (kInvalidBang),
//   other non-ASCII characters, a surrogate pair being one token of two
//   units (kInvalidNonAscii), and the ASCII characters that begin no token
//   such as '$', '#', '`' and '_' (kInvalidOther).
// - Brackets: inside [ ] and construction braces { } (not inside parentheses
//   or index braces nested in them) a zero-length comma separates two
//   elements: between a token that ends a value (identifier, field name,
//   number, character vector, string, ')', ']', '}', transpose, index end)
//   and one that begins a value (identifier, index end, number, quote, '(',
//   '[', '{', '@', '?', '~' not followed by '=', or '+'/'-' directly followed
//   by a character other than a blank or line end), separated by blanks or a
//   continuation. Choice: the ')' that closes the parameters of an anonymous
//   function ("@(x)") ends no value, so "{@(x) x+1}" is one element; a '(' or
//   '{' directly after a name, ')', ']' or '}' (or after blanks outside
//   [ ] and construction braces) is an index, and index braces behave like
//   parentheses. Line ends inside [ ] and construction braces are
//   row-separating line ends (kLineEndInBrackets); a line end ends every
//   parenthesis and index brace that is still open above them. A closing
//   bracket closes the innermost open bracket of its kind and everything
//   opened inside it; one without a matching opener closes nothing.
// - Command syntax: not inside a properties, events, enumeration or arguments
//   block. Elsewhere an identifier at the start of a statement, followed by
//   blanks and then a character that does not continue an expression, is a
//   command: every blank-separated word up to ',', ';', a '%' after a blank
//   or the line end is one kCommandWord token. What continues an expression:
//   '=' (not "=="), '(', "...", a binary operator followed by a blank or the
//   line end, and nothing at all (a command needs one word: ',', ';', '%',
//   the line end or the end of the text right after the blanks). Quotes
//   group characters inside a word; Choice: both "'" and '"' group (doubled
//   inside), and a word whose quote is not closed is flagged like an
//   unterminated character vector or string. Brackets group too: from an
//   opening bracket to its matching closer blanks and commas belong to the
//   word (a closer closes the innermost opener of its kind); a closer with
//   no opener of its kind makes the rest of the line, ';' and ',' included,
//   one word. A grouped word still ends before blanks followed by '%' or the
//   line end.
// - Statements start at the beginning of the text, after a line end, ';' or
//   ',' outside brackets, and after else, try and otherwise.
// - Blocks: if, for, parfor, while, switch, try, spmd, function, classdef,
//   properties, methods, events, enumeration and arguments open a block,
//   the block end closes one. Functions that are never closed by an end
//   (files without end after functions) do not pile up: a function keyword
//   met directly in a function replaces it until some function has been
//   closed by an end (or the file is a class file).
// - Limits, each abandoning the text (the tokenizer returns 0 afterwards):
//   a '(' or index '{' opening level kMaxBracketDepth + 1 (kParensTooDeep),
//   a '[' or construction '{' doing so (kMatrixTooDeep), a block comment
//   opening level kMaxBlockCommentDepth + 1 (kCommentsTooDeep, the opening
//   line), a keyword opening block level kMaxBlockDepth + 1 (kBlocksTooDeep,
//   the keyword) and a token longer than kMaxTokenLength (kTokenTooLong,
//   length 1 at the token's start).
// - A text whose last line has no line end gets a zero-length kFinalLineEnd,
//   unless it ends inside a block comment.
#pragma once

#include <cstdint>

namespace vtok {

// Token codes. Every code here maps to a node kind or to an internal code
// the scanner handles; the gaps of the 0..137 range are never produced.
enum Code : std::uint8_t {
    kFunction = 1,
    kIf = 3,
    kSwitch = 4,
    kTry = 5,
    kWhile = 6,
    kFor = 7,
    kEnd = 8,
    kElse = 9,
    kElseif = 10,
    kBreak = 11,
    kReturn = 12,
    kParfor = 13,
    kGlobal = 15,
    kPersistent = 16,
    kCatch = 20,
    kContinue = 21,
    kCase = 22,
    kOtherwise = 23,
    kClassdef = 25,
    kProperties = 28,
    kMethods = 30,
    kEvents = 31,
    kEnumeration = 32,
    kSpmd = 33,
    kArguments = 36,
    kIdentifier = 40,
    kIndexEnd = 41,
    kInteger = 42,
    kDouble = 43,
    kCharVector = 44,
    kCommandWord = 45,
    kShellEscape = 46,
    kQuestion = 47,
    kSemicolon = 50,
    kComma = 51,  // also the zero-length element separator
    kLeftParen = 52,
    kRightParen = 53,
    kLeftBracket = 54,
    kRightBracket = 55,
    kLeftBrace = 56,
    kRightBrace = 57,
    kDotLeftParen = 58,  // never produced
    kTranspose = 60,
    kDotTranspose = 61,
    kNot = 62,
    kAt = 63,
    kInvalidControl = 64,
    kInvalidSpace = 65,
    kInvalidBang = 66,
    kInvalidNonAscii = 67,
    kPlus = 70,
    kMinus = 71,
    kMul = 72,
    kDiv = 73,
    kLeftDiv = 74,
    kPower = 75,
    kColon = 76,
    kDot = 80,
    kDotMul = 81,
    kDotDiv = 82,
    kDotLeftDiv = 83,
    kDotPower = 84,
    kAnd = 85,
    kOr = 86,
    kAndAnd = 87,
    kOrOr = 88,
    kLess = 89,
    kGreater = 90,
    kLessEqual = 91,
    kGreaterEqual = 92,
    kEqualEqual = 93,
    kNotEqual = 94,
    kAssign = 95,
    kFlaggedNotEqual = 96,  // "!="
    kLineEnd = 100,
    kLineEndInBrackets = 101,
    kContinuationLineEnd = 102,
    kFinalLineEnd = 103,  // zero length
    kComment = 105,
    kBlockCommentOpen = 106,
    kBlockCommentLine = 107,
    kBlockCommentClose = 108,
    kCellMarker = 109,
    kPragmaComment = 110,
    kContinuation = 111,  // "..."
    kDoubleDot = 112,     // ".."
    kParensTooDeep = 113,
    kBlocksTooDeep = 114,
    kBlanks = 116,
    // 118, 119, 120, 127 and 128 are skipped tokens the scanner accepts; this
    // tokenizer makes none of them.
    kSkipReserved1 = 118,
    kSkipReserved2 = 119,
    kSkipReserved3 = 120,
    kUnterminatedCharVector = 121,
    kInvalidOther = 122,
    kMatrixTooDeep = 123,
    kMalformedNumber = 124,
    kReservedWordMarker = 125,  // zero length
    kCommentsTooDeep = 126,
    kSkipReserved4 = 127,
    kSkipReserved5 = 128,
    kString = 129,
    kUnterminatedString = 130,
    kHex = 132,
    kBinary = 133,
    kMalformedHexBinary = 134,
    kHexTooLong = 135,
    kBinaryTooLong = 136,
    kTokenTooLong = 137,
};

constexpr unsigned kCodeCount = 138;  // codes 0..137 have a scanner table entry
constexpr std::uint32_t kMaxTokenLength = 0xFFFFFF;
constexpr unsigned kMaxBracketDepth = 256;
constexpr unsigned kMaxBlockDepth = 256;
constexpr unsigned kMaxBlockCommentDepth = 64;

constexpr std::uint32_t makeWord(std::uint8_t code, std::uint32_t length) {
    return static_cast<std::uint32_t>(code) | (length << 8);
}
constexpr std::uint8_t wordCode(std::uint32_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
constexpr std::uint32_t wordLength(std::uint32_t word) { return word >> 8; }

// True for the codes this tokenizer can produce.
bool isProducedCode(unsigned code);
// A short narrow name of a code ("ID", "EOL", ...), "?" for others; for
// traces and tests.
const char* codeName(unsigned code);

}  // namespace vtok

template <class CharT>
class VTOK_T;

template <>
class VTOK_T<char16_t> {
public:
    // Kinds of open brackets.
    enum Bracket : std::uint8_t { Paren, IndexParen, AnonParen, Square, Brace, IndexBrace };
    // Kinds of open blocks.
    enum Block : std::uint8_t { OtherBlock, FunctionBlock, ClassdefBlock, DeclarationBlock, ArgumentsBlock };
    // What the last significant token was, for quotes, indexes and commas.
    enum Prev : std::uint8_t { PrevNone, PrevName, PrevNumber, PrevText, PrevClose, PrevAnonClose, PrevTranspose, PrevAt };

    // The whole state of a scan.
    struct State {
        std::uint32_t pos = 0;  // 0-based index of the next character
        std::uint32_t pending = 0;  // a word to hand out before reading on
        // The four fields of the rare states, together so that one read
        // tests them all.
        std::uint8_t blockCommentDepth = 0;
        bool finished = false;        // an abandoning token was handed out
        bool continuationComment = false;  // the rest of a continued line is next
        bool inCommand = false;
        std::uint16_t bracketDepth = 0;
        std::uint16_t indexDepth = 0;  // open IndexParen and IndexBrace entries
        // The eight fields most tokens set, side by side, so that their
        // stores merge.
        Prev prev = PrevNone;
        bool separated = false;       // blanks or a continuation since the last significant token
        bool afterDot = false;        // the last significant token was '.'
        bool statementStart = true;
        bool lineStart = true;        // only blanks since the last line end
        bool firstStatementSeen = false;
        bool functionNamePosition = false;  // the next word may be the function's name
        bool functionBodyStart = false;
        std::uint16_t blockDepth = 0;
        bool continuation = false;    // between "..." and its line end
        bool classFile = false;
        bool functionHeader = false;  // after "function", before the header ends
        bool functionsClosedByEnd = false;
        bool wholeFile = true;
        bool finalTokensDone = false;
        std::uint8_t brackets[vtok::kMaxBracketDepth];
        std::uint8_t blocks[vtok::kMaxBlockDepth];
    };

    VTOK_T() = default;
    ~VTOK_T() = default;
    VTOK_T(const VTOK_T&) = delete;
    VTOK_T& operator=(const VTOK_T&) = delete;

    // Starts a scan of text[0, length). With wholeFile the text is a whole
    // file (its first statement decides the class-file rule); otherwise it is
    // a fragment in which properties, methods, events and enumeration are
    // never keywords. The text must stay alive during the scan.
    void initialize(const char16_t* text, std::uint32_t length, bool wholeFile);

    // The next token word; 0 at the end of the text and after an abandoning
    // token.
    std::uint32_t next_token();
    // next_token, but a blanks word that comes next may be passed over:
    // skipped gets its length (else 0) and the word after it is returned.
    // One not passed over is returned as by next_token.
    std::uint32_t next_token_after_blanks(std::uint32_t& skipped);

    // Advances line and column over the characters of the token word that
    // starts at the 1-based position positionBase + positionOffset, and
    // positionOffset by its length. A line end (LF, CR, CRLF) moves to the
    // next line, column 1; every other code unit is one column.
    void update_lc(std::uint32_t& line, std::uint32_t& column, std::uint32_t& positionBase,
                   std::uint32_t& positionOffset, std::uint32_t word) const {
        const std::uint32_t length = vtok::wordLength(word);
        const std::uint64_t start = static_cast<std::uint64_t>(positionBase) + positionOffset;  // 1-based
        positionOffset += length;
        // Only line ends and block comment lines can hold a line end.
        const std::uint8_t code = vtok::wordCode(word);
        const bool mayHoldLineEnd = (code >= vtok::kLineEnd && code <= vtok::kContinuationLineEnd) ||
                                    (code >= vtok::kBlockCommentOpen && code <= vtok::kBlockCommentClose);
        if (!mayHoldLineEnd || start == 0) [[likely]] {
            column += length;
            return;
        }
        countLines(line, column, start, length);
    }

    // True when the scan (state null: the current one) is inside a block
    // comment.
    bool in_block_comment(const State* state) const;

    const State& state() const { return s_; }

private:
    void countLines(std::uint32_t& line, std::uint32_t& column, std::uint64_t start, std::uint32_t length) const;
    bool inCommonState() const;
    std::uint32_t dispatch(char16_t c);
    std::uint32_t nextTokenSlow();
    std::uint32_t lexBlanks();
    std::uint32_t lexNumberToken();
    std::uint32_t lexLineInBlockComment();
    std::uint32_t lexCommandWord();
    std::uint32_t lexComment(std::uint32_t start);
    std::uint32_t lexWord();
    std::uint32_t lexName(std::uint8_t code, std::uint32_t q, std::uint32_t n);
    std::uint32_t lexKeyword(std::uint8_t kw, std::uint32_t q, std::uint32_t n);
    std::uint32_t lexNumber();
    std::uint32_t lexQuoted(char16_t quote, std::uint8_t code, std::uint8_t badCode);
    std::uint32_t lexOperator(char16_t c);
    std::uint32_t lexOperatorAny(char16_t c);
    std::uint32_t lexLineEnd();
    std::uint32_t finishText();
    std::uint32_t emit(std::uint8_t code, std::uint32_t start);
    std::uint32_t abandon(std::uint8_t code, std::uint32_t length);
    std::uint32_t openBracket(Bracket kind, std::uint8_t code);
    void closeBracket(std::uint8_t code);
    bool openBlock(Block kind);
    void closeBlock();
    bool keywordAllowedHere(std::uint32_t afterWord) const;
    bool followedByAssign(std::uint32_t from) const;
    bool startsCommand(std::uint32_t afterWord) const;
    bool inConstructionBracket() const;
    bool inDeclarationBlock() const;
    void markSignificant();
    std::uint32_t withElementComma(std::uint32_t word, bool beginsValue);

    const char16_t* text_ = nullptr;
    std::uint32_t length_ = 0;
    // The last unit continues no identifier: a run of them needs no test
    // of the end.
    bool identifiersEndInside_ = false;
    State s_;
};

using VTOK = VTOK_T<char16_t>;
