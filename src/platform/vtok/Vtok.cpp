/*
 * Cuts source text into a stream of words, each packing a token code and a length; the words hold
 * no position, so a caller sums the lengths. After initialize, each next_token call looks at the
 * next character and jumps to one lexer, which moves the position and updates the shared state for
 * later calls. That state settles what the characters alone cannot: whether a quote transposes,
 * whether a blank separates matrix elements, whether a word is a keyword. A word held back by the
 * previous call and the rare states go through nextTokenSlow, and a word of 0 marks the end.
 */
#include "platform/vtok/Vtok.hpp"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/lfutil/LiteralValidation.hpp"

using namespace vtok;

namespace {

// Character classes of the ASCII range.
enum : std::uint8_t { kClsLetter = 1, kClsDigit = 2, kClsUnderscore = 4, kClsBlank = 8, kClsLineEnd = 16 };

// Filled at compile time. The classes are separate bits, so one lookup and one mask can test for
// several of them, as isIdentChar does; a character not set here keeps 0 and belongs to no class.
struct ClassTable {
    std::uint8_t c[128] = {};
    constexpr ClassTable() {
        for (int i = 'a'; i <= 'z'; ++i) c[i] = kClsLetter;
        for (int i = 'A'; i <= 'Z'; ++i) c[i] = kClsLetter;
        for (int i = '0'; i <= '9'; ++i) c[i] = kClsDigit;
        c[static_cast<int>('_')] = kClsUnderscore;
        c[static_cast<int>(' ')] = kClsBlank;
        c[static_cast<int>('\t')] = kClsBlank;
        c[static_cast<int>('\f')] = kClsBlank;
        c[static_cast<int>('\n')] = kClsLineEnd;
        c[static_cast<int>('\r')] = kClsLineEnd;
    }
};
constexpr ClassTable kClasses;

// What next_token does with an ASCII character: kActOperator + i for the
// i-th character of kOperatorChars.
enum : std::uint8_t { kActOther, kActBlank, kActLineEnd, kActLetter, kActDigit, kActPercent, kActDot, kActOperator };
// The order is part of the contract with dispatch, whose case labels are indices into this string:
// '=' is the character at index 19, so its action is kActOperator + 19. Moving or inserting a
// character means renumbering those cases.
constexpr char kOperatorChars[] = "(){}[]'\"+-*/\\^:&|<>=~@?,;!";
// Derived from kClasses first, then refined for single characters. The underscore has a class but
// no action of its own: it may continue an identifier but not start one, so it ends up as
// kActOther.
struct ActionTable {
    std::uint8_t a[128] = {};
    constexpr ActionTable() {
        for (int i = 0; i < 128; ++i) {
            const std::uint8_t k = kClasses.c[i];
            a[i] = k == kClsBlank      ? kActBlank
                   : k == kClsLineEnd  ? kActLineEnd
                   : k == kClsLetter   ? kActLetter
                   : k == kClsDigit    ? kActDigit
                                       : kActOther;
        }
        // These entries come after the loop because the loop has already written kActOther for the
        // same characters.
        a[static_cast<int>('%')] = kActPercent;
        a[static_cast<int>('.')] = kActDot;
        for (int i = 0; kOperatorChars[i] != 0; ++i) a[static_cast<int>(kOperatorChars[i])] = static_cast<std::uint8_t>(kActOperator + i);
    }
};
constexpr ActionTable kActions;

// The range test comes first because the table has 128 entries; a character beyond ASCII has no
// class, so it is neither a letter nor part of an identifier.
inline std::uint8_t cls(char16_t ch) { return ch < 128 ? kClasses.c[ch] : 0; }
// Space, tab and form feed, in one test of a bit mask.
inline bool isBlank(char16_t ch) {
    // The comparison with the blank, code 32, also keeps the shift count below 64, where the shift
    // is defined.
    constexpr std::uint64_t kBlankBits = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') | (std::uint64_t{1} << '\f');
    return ch <= u' ' && ((kBlankBits >> ch) & 1) != 0;
}
inline bool isLineEnd(char16_t ch) { return ch == u'\n' || ch == u'\r'; }
inline bool isLetter(char16_t ch) { return (cls(ch) & kClsLetter) != 0; }
inline bool isDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
inline bool isIdentChar(char16_t ch) { return (cls(ch) & (kClsLetter | kClsDigit | kClsUnderscore)) != 0; }

// The first line end (LF or CR) at or after p, or end.
inline const char16_t* findLineEnd(const char16_t* p, const char16_t* const end) {
#if defined(__SSE2__)
    // Compares eight UTF-16 units at once. The byte mask has two bits for each unit, hence the
    // halving: a line end in unit 3 sets bits 6 and 7, the lowest set bit is 6, and 6 >> 1 gives
    // 3. The loop runs while eight units are left, so no load reaches past end; the plain loop
    // below takes the remainder.
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\n')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\r')));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) return p + (__builtin_ctz(mask) >> 1);
        p += 8;
    }
#endif
    while (p < end && !isLineEnd(*p)) ++p;
    return p;
}

// The first quote or line end at or after p, or end.
inline const char16_t* findQuoteOrLineEnd(const char16_t* p, const char16_t* const end, char16_t quote) {
#if defined(__SSE2__)
    // The quote is spread over the vector once, before the loop. A line end stops the search as
    // well, because quoted text does not continue on the next line.
    const __m128i q = _mm_set1_epi16(static_cast<short>(quote));
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\n')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\r')));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lineEnd, _mm_cmpeq_epi16(v, q))));
        if (mask != 0) return p + (__builtin_ctz(mask) >> 1);
        p += 8;
    }
#endif
    while (p < end && *p != quote && !isLineEnd(*p)) ++p;
    return p;
}

// True when the n characters are the whole of w, not just its beginning. The caller passes a w of
// at least n characters; keywordCode picks its candidate by length, so the index stays within the
// literal.
bool equals(const char16_t* p, std::uint32_t n, const char* w) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (p[i] != static_cast<char16_t>(w[i])) return false;
    }
    return w[n] == 0;
}

// The keyword code of a word, 0 when it is none. First letter, length and
// last letter tell the keywords apart, so at most one comparison is made.
std::uint8_t keywordCode(const char16_t* p, std::uint32_t n) {
    // The shortest keyword has 2 letters and the longest 11. The test also keeps n - 1 from
    // wrapping for an empty word.
    if (n < 2 || n > 11) return 0;
    const char16_t last = p[n - 1];
    const char* word = nullptr;
    std::uint8_t code = 0;
    switch (p[0]) {
        case u'a':
            if (n == 9) word = "arguments", code = kArguments;
            break;
        case u'b':
            if (n == 5) word = "break", code = kBreak;
            break;
        case u'c':
            if (n == 4) {
                word = "case", code = kCase;
            } else if (n == 5) {
                word = "catch", code = kCatch;
            } else if (n == 8) {
                // Two keywords share this first letter and length, so the last letter picks the
                // candidate. Picking is not accepting: any other 8-letter word starting with c
                // becomes a candidate for "continue" and is turned down by the comparison at the
                // end.
                if (last == u'f') {
                    word = "classdef", code = kClassdef;
                } else {
                    word = "continue", code = kContinue;
                }
            }
            break;
        case u'e':
            if (n == 3) {
                word = "end", code = kEnd;
            } else if (n == 4) {
                word = "else", code = kElse;
            } else if (n == 6) {
                if (last == u'f') {
                    word = "elseif", code = kElseif;
                } else {
                    word = "events", code = kEvents;
                }
            } else if (n == 11) {
                word = "enumeration", code = kEnumeration;
            }
            break;
        case u'f':
            if (n == 3) {
                word = "for", code = kFor;
            } else if (n == 8) {
                word = "function", code = kFunction;
            }
            break;
        case u'g':
            if (n == 6) word = "global", code = kGlobal;
            break;
        case u'i':
            if (n == 2) word = "if", code = kIf;
            break;
        case u'm':
            if (n == 7) word = "methods", code = kMethods;
            break;
        case u'o':
            if (n == 9) word = "otherwise", code = kOtherwise;
            break;
        case u'p':
            if (n == 6) {
                word = "parfor", code = kParfor;
            } else if (n == 10) {
                if (last == u't') {
                    word = "persistent", code = kPersistent;
                } else {
                    word = "properties", code = kProperties;
                }
            }
            break;
        case u'r':
            if (n == 6) word = "return", code = kReturn;
            break;
        case u's':
            if (n == 4) {
                word = "spmd", code = kSpmd;
            } else if (n == 6) {
                word = "switch", code = kSwitch;
            }
            break;
        case u't':
            if (n == 3) word = "try", code = kTry;
            break;
        case u'w':
            if (n == 5) word = "while", code = kWhile;
            break;
        default:
            break;
    }
    return word != nullptr && equals(p, n, word) ? code : 0;
}

// Bit n of the entry of a letter: some keyword of length n starts with it.
struct KeywordStarts {
    // The entry of 'c' has bits 4, 5 and 8 set for its four keywords, which is 16 + 32 + 256 =
    // 304. lexWord asks this table before keywordCode, so a keyword known to keywordCode but
    // absent from the list here would come out as a plain identifier.
    std::uint16_t lengths[26] = {};
    constexpr KeywordStarts() {
        const char* const words[] = {"arguments", "break",   "case",      "catch",    "classdef",   "continue",
                                     "end",       "else",    "elseif",    "events",   "enumeration", "for",
                                     "function",  "global",  "if",        "methods",  "otherwise",  "parfor",
                                     "persistent", "properties", "return", "spmd",     "switch",     "try",
                                     "while"};
        for (const char* w : words) {
            unsigned n = 0;
            while (w[n] != 0) ++n;
            lengths[w[0] - 'a'] |= static_cast<std::uint16_t>(1u << n);
        }
    }
};
constexpr KeywordStarts kKeywordStarts;

// False when no keyword starts with c and has length n.
inline bool mayBeKeyword(char16_t c, std::uint32_t n) {
    // The unsigned subtraction wraps for characters below 'a', so the one comparison with 26
    // refuses both sides of the range. The limit on n keeps the shift inside the 16 bits of an
    // entry.
    const unsigned i = static_cast<unsigned>(c) - u'a';
    return i < 26 && n < 16 && ((kKeywordStarts.lengths[i] >> n) & 1) != 0;
}

// True when the previous token completed a value. Inside a matrix or cell, a blank after such a
// token separates elements. PrevAnonClose is left out on purpose of the rule: in "{@(x) x+1}" the
// blank after the parameter list does not start a second element.
bool isValueEnd(VTOK::Prev p) {
    return p == VTOK::PrevName || p == VTOK::PrevNumber || p == VTOK::PrevText || p == VTOK::PrevClose ||
           p == VTOK::PrevTranspose;
}

// Differs from isValueEnd by leaving out PrevText: a quote right after quoted text opens new text
// instead of transposing.
bool allowsTranspose(VTOK::Prev p) {
    return p == VTOK::PrevName || p == VTOK::PrevNumber || p == VTOK::PrevClose || p == VTOK::PrevTranspose;
}

}  // namespace

namespace vtok {

// kDotLeftParen has a name in codeName, yet ".(" comes out as a kDot and a kLeftParen, so it has
// to be excluded by hand. Every other code counts as produced when it lies below kCodeCount and
// has a name.
bool isProducedCode(unsigned code) {
    switch (code) {
        case kDotLeftParen:
        case kSkipReserved1:
        case kSkipReserved2:
        case kSkipReserved3:
        case kSkipReserved4:
        case kSkipReserved5:
            return false;
        default:
            return code < kCodeCount && codeName(code)[0] != '?';
    }
}

// The "?" of the default case is also a signal: isProducedCode looks at the first character, so a
// code added without a name here is reported as not produced.
const char* codeName(unsigned code) {
    switch (code) {
        case kFunction: return "FUNCTION";
        case kIf: return "IF";
        case kSwitch: return "SWITCH";
        case kTry: return "TRY";
        case kWhile: return "WHILE";
        case kFor: return "FOR";
        case kEnd: return "END";
        case kElse: return "ELSE";
        case kElseif: return "ELSEIF";
        case kBreak: return "BREAK";
        case kReturn: return "RETURN";
        case kParfor: return "PARFOR";
        case kGlobal: return "GLOBAL";
        case kPersistent: return "PERSISTENT";
        case kCatch: return "CATCH";
        case kContinue: return "CONTINUE";
        case kCase: return "CASE";
        case kOtherwise: return "OTHERWISE";
        case kClassdef: return "CLASSDEF";
        case kProperties: return "PROPERTIES";
        case kMethods: return "METHODS";
        case kEvents: return "EVENTS";
        case kEnumeration: return "ENUMERATION";
        case kSpmd: return "SPMD";
        case kArguments: return "ARGUMENTS";
        case kIdentifier: return "ID";
        case kIndexEnd: return "EEND";
        case kInteger: return "INT";
        case kDouble: return "DOUBLE";
        case kCharVector: return "CHARVECTOR";
        case kCommandWord: return "DUAL";
        case kShellEscape: return "BANG";
        case kQuestion: return "QUEST";
        case kSemicolon: return "SEMI";
        case kComma: return "COMMA";
        case kLeftParen: return "LP";
        case kRightParen: return "RP";
        case kLeftBracket: return "LB";
        case kRightBracket: return "RB";
        case kLeftBrace: return "LC";
        case kRightBrace: return "RC";
        case kDotLeftParen: return "DOTLP";
        case kTranspose: return "TRANS";
        case kDotTranspose: return "DOTTRANS";
        case kNot: return "NOT";
        case kAt: return "AT";
        case kInvalidControl: return "BADCONTROL";
        case kInvalidSpace: return "BADSPACE";
        case kInvalidBang: return "BADBANG";
        case kInvalidNonAscii: return "BADNONASCII";
        case kPlus: return "PLUS";
        case kMinus: return "MINUS";
        case kMul: return "MUL";
        case kDiv: return "DIV";
        case kLeftDiv: return "LDIV";
        case kPower: return "EXP";
        case kColon: return "COLON";
        case kDot: return "DOT";
        case kDotMul: return "DOTMUL";
        case kDotDiv: return "DOTDIV";
        case kDotLeftDiv: return "DOTLDIV";
        case kDotPower: return "DOTEXP";
        case kAnd: return "AND";
        case kOr: return "OR";
        case kAndAnd: return "ANDAND";
        case kOrOr: return "OROR";
        case kLess: return "LT";
        case kGreater: return "GT";
        case kLessEqual: return "LE";
        case kGreaterEqual: return "GE";
        case kEqualEqual: return "EQ";
        case kNotEqual: return "NE";
        case kAssign: return "EQUALS";
        case kFlaggedNotEqual: return "BANGEQ";
        case kLineEnd: return "EOL";
        case kLineEndInBrackets: return "EOLROW";
        case kContinuationLineEnd: return "EOLCONT";
        case kFinalLineEnd: return "EOLFINAL";
        case kComment: return "COMMENT";
        case kBlockCommentOpen: return "BLKCOM";
        case kBlockCommentLine: return "BLKLINE";
        case kBlockCommentClose: return "BLKEND";
        case kCellMarker: return "CELLMARK";
        case kPragmaComment: return "PRAGMA";
        case kContinuation: return "CONT";
        case kDoubleDot: return "DOTDOT";
        case kParensTooDeep: return "DEEPPARENS";
        case kBlocksTooDeep: return "DEEPBLOCKS";
        case kBlanks: return "BLANKS";
        case kUnterminatedCharVector: return "BADCHARVECTOR";
        case kInvalidOther: return "BADCHAR";
        case kMatrixTooDeep: return "DEEPMATRIX";
        case kMalformedNumber: return "BADNUMBER";
        case kReservedWordMarker: return "RESERVED";
        case kCommentsTooDeep: return "DEEPCOMMENTS";
        case kString: return "STRING";
        case kUnterminatedString: return "BADSTRING";
        case kHex: return "HEX";
        case kBinary: return "BINARY";
        case kMalformedHexBinary: return "BADHEXBIN";
        case kHexTooLong: return "LONGHEX";
        case kBinaryTooLong: return "LONGBINARY";
        case kTokenTooLong: return "LONGTOKEN";
        default: return "?";
    }
}

}  // namespace vtok

// Keeps the pointer and does not copy, so the text must stay alive and unchanged while tokens are
// drawn. A null text counts as empty whatever the length says. All state is reset, so one object
// can lex several texts in turn.
void VTOK::initialize(const char16_t* text, std::uint32_t length, bool wholeFile) {
    text_ = text;
    length_ = text == nullptr ? 0 : length;
    // When the last character of the text cannot belong to an identifier, a scan over identifier
    // characters stops by itself before the end. lexWord uses this to drop the bounds check from
    // its loop.
    identifiersEndInside_ = length_ > 0 && !isIdentChar(text_[length_ - 1]);
    s_ = State{};
    // Must follow the reset, which would otherwise wipe it. Without wholeFile a leading classdef
    // does not switch on the rules for class files.
    s_.wholeFile = wholeFile;
}

// A null state asks about the lexer's own current state; otherwise a state kept by the caller is
// examined.
bool VTOK::in_block_comment(const State* state) const {
    return (state != nullptr ? state : &s_)->blockCommentDepth > 0;
}

void VTOK::countLines(std::uint32_t& line, std::uint32_t& column, std::uint64_t start, std::uint32_t length) const {
    for (std::uint64_t i = start - 1; i < start - 1 + length; ++i) {
        // Positions past the text still advance the column, so the text is not read there.
        if (i >= length_) {
            ++column;
            continue;
        }
        const char16_t ch = text_[i];
        if (ch == u'\n' || (ch == u'\r' && !(i + 1 < length_ && text_[i + 1] == u'\n'))) {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// --- helpers ---------------------------------------------------------------

inline std::uint32_t VTOK::abandon(std::uint8_t code, std::uint32_t length) {
    // Makes this word the last one: from now on nextTokenSlow returns 0. The pending word is
    // dropped because nextTokenSlow looks at it before it looks at finished, and would still hand
    // it out.
    s_.finished = true;
    s_.pending = 0;
    return makeWord(code, length);
}

// The token text[start, pos).
inline std::uint32_t VTOK::emit(std::uint8_t code, std::uint32_t start) {
    const std::uint32_t n = s_.pos - start;
    // A token longer than a word can describe ends the whole lexing, reported as kTokenTooLong of
    // length 1, rather than being cut. Blanks are the exception, since lexBlanks splits them
    // itself.
    if (n > kMaxTokenLength) return abandon(kTokenTooLong, 1);
    return makeWord(code, n);
}

// Looks at the innermost bracket alone: in "[f(1 2)]" the blank lies in a parenthesis, so it
// separates no elements although a matrix is open further out.
inline bool VTOK::inConstructionBracket() const {
    if (s_.bracketDepth == 0) return false;
    const std::uint8_t top = s_.brackets[s_.bracketDepth - 1];
    return top == Square || top == Brace;
}

// A line in such a block, for instance a name followed by a type name, has the shape of a command.
// lexName asks here first so that it does not treat the line as one.
inline bool VTOK::inDeclarationBlock() const {
    if (s_.blockDepth == 0) return false;
    const std::uint8_t top = s_.blocks[s_.blockDepth - 1];
    return top == DeclarationBlock || top == ArgumentsBlock;
}

// Called for tokens that count as code. Blanks and comments do not call it, so an indented "%{"
// may still open a block comment, and a classdef after leading comments is still the first
// statement. A caller that needs the old firstStatementSeen must read it before this call.
inline void VTOK::markSignificant() {
    s_.firstStatementSeen = true;
    s_.lineStart = false;
}

// Puts a zero-length comma before the token when it begins an element.
inline std::uint32_t VTOK::withElementComma(std::uint32_t word, bool comma) {
    // The token has been lexed and the position already stands behind it; the word waits in
    // pending for the next call. "[1 2]" gives lengths 1, 1, 1, 0, 1, 1, where the 0 is the
    // inserted comma, so the lengths still add up to 5. After an abandoned token no comma is put
    // in, because the error must be the last word.
    if (!comma || vtok::wordCode(word) == kTokenTooLong || s_.finished) return word;
    s_.pending = word;
    return makeWord(kComma, 0);
}

// Pushes the bracket, or ends the lexing when the stack is full; the error code tells matrix and
// cell brackets from the others. indexDepth counts the open index brackets, which lets lexKeyword
// decide about "end" without searching the stack.
inline std::uint32_t VTOK::openBracket(Bracket kind, std::uint8_t code) {
    if (s_.bracketDepth >= kMaxBracketDepth) {
        const bool matrix = kind == Square || kind == Brace;
        return abandon(matrix ? kMatrixTooDeep : kParensTooDeep, 1);
    }
    s_.brackets[s_.bracketDepth++] = kind;
    if (kind == IndexParen || kind == IndexBrace) ++s_.indexDepth;
    return makeWord(code, 1);
}

// Looks down the stack for the nearest opener of the fitting kind and pops it with whatever was
// opened after it, so in "([)" the parenthesis also removes the square bracket. With no fitting
// opener the stack stays as it is. A closer cannot tell a grouping bracket from an index bracket,
// so either kind matches.
inline void VTOK::closeBracket(std::uint8_t code) {
    s_.prev = PrevClose;
    for (int i = static_cast<int>(s_.bracketDepth) - 1; i >= 0; --i) {
        const std::uint8_t k = s_.brackets[i];
        const bool match = code == kRightParen ? (k == Paren || k == IndexParen || k == AnonParen)
                           : code == kRightBracket ? k == Square
                                                   : (k == Brace || k == IndexBrace);
        if (!match) continue;
        // Leaves bracketDepth equal to i, so the matching entry is popped too. indexDepth has to
        // follow each popped index bracket, or a later "end" would be read as an index.
        while (static_cast<int>(s_.bracketDepth) > i) {
            const std::uint8_t popped = s_.brackets[--s_.bracketDepth];
            if (popped == IndexParen || popped == IndexBrace) --s_.indexDepth;
        }
        // The parameter list of an anonymous function is not a value, so it gets its own mark: a
        // blank or a quote after it must not be taken for an element separator or a transpose.
        if (k == AnonParen) s_.prev = PrevAnonClose;
        return;
    }
}

inline bool VTOK::openBlock(Block kind) {
    // Without closing ends, each new function would nest one level deeper. As long as no function
    // has been closed by an end, a function directly on top of another shares its entry, so a file
    // with many such functions does not reach kMaxBlockDepth. False is returned just for a full
    // stack.
    if (kind == FunctionBlock && s_.blockDepth > 0 && s_.blocks[s_.blockDepth - 1] == FunctionBlock &&
        !s_.functionsClosedByEnd && !s_.classFile) {
        return true;  // a sibling in a file whose functions have no end
    }
    if (s_.blockDepth >= kMaxBlockDepth) return false;
    s_.blocks[s_.blockDepth++] = kind;
    return true;
}

inline void VTOK::closeBlock() {
    // A surplus end is ignored, so the depth does not wrap below zero.
    if (s_.blockDepth == 0) return;
    const std::uint8_t k = s_.blocks[--s_.blockDepth];
    if (k == FunctionBlock) s_.functionsClosedByEnd = true;
    // Another arguments block may follow directly after this one, so the body counts as starting
    // again.
    if (k == ArgumentsBlock) s_.functionBodyStart = true;
}

// After blanks: a single '=' follows.
inline bool VTOK::followedByAssign(std::uint32_t from) const {
    std::uint32_t q = from;
    while (q < length_ && isBlank(text_[q])) ++q;
    // "x = 1" qualifies and "x == 1" does not; an '=' that is the last character of the text
    // qualifies.
    return q < length_ && text_[q] == u'=' && !(q + 1 < length_ && text_[q + 1] == u'=');
}

// For the contextual keywords: not followed by a single '=' (after blanks)
// nor directly by a '.' that does not start a continuation.
inline bool VTOK::keywordAllowedHere(std::uint32_t afterWord) const {
    // "methods.x" uses the word as a name, while "methods..." is the keyword followed by a
    // continuation.
    if (afterWord < length_ && text_[afterWord] == u'.') {
        const bool continuation =
            afterWord + 2 < length_ && text_[afterWord + 1] == u'.' && text_[afterWord + 2] == u'.';
        if (!continuation) return false;
    }
    return !followedByAssign(afterWord);
}

// Decides whether a name at the start of a statement begins a command whose words are plain text.
// At least one blank must follow the name, and then the spacing of an operator decides: "x - 1" is
// an expression, "x -1" is a command. An opening parenthesis or a single '=' makes it an
// expression in either spacing, and so does a separator, a comment or the line end.
bool VTOK::startsCommand(std::uint32_t afterWord) const {
    std::uint32_t q = afterWord;
    if (q >= length_ || !isBlank(text_[q])) return false;
    while (q < length_ && isBlank(text_[q])) ++q;
    if (q >= length_) return false;
    const char16_t c = text_[q];
    // Looking ahead past the text yields a NUL, which matches none of the characters tested, so
    // the tests below need no bounds checks.
    auto at = [&](std::uint32_t i) -> char16_t { return i < length_ ? text_[i] : u'\0'; };
    // An operator followed by a blank, a line end or the end of the text stands between operands
    // and so speaks against a command.
    auto endsOperator = [&](std::uint32_t i) {
        return i >= length_ || isBlank(text_[i]) || isLineEnd(text_[i]);
    };
    switch (c) {
        case u'\n':
        case u'\r':
        case u',':
        case u';':
        case u'%':
        case u'(':
            return false;
        case u'=':
            if (at(q + 1) != u'=') return false;
            return !endsOperator(q + 2);  // "=="
        default:
            break;
    }
    if (c == u'.' && at(q + 1) == u'.' && at(q + 2) == u'.') return false;
    // Binary operators, two characters first.
    const char16_t d = at(q + 1);
    // Pairs have to be tested before single characters: in "a && b" the first '&' is followed by a
    // '&' and not by a blank, so the single-character rule would take the line for a command.
    const bool twoChar = (c == u'.' && (d == u'*' || d == u'/' || d == u'\\' || d == u'^')) ||
                         (c == u'&' && d == u'&') || (c == u'|' && d == u'|') || (c == u'<' && d == u'=') ||
                         (c == u'>' && d == u'=') || (c == u'~' && d == u'=') || (c == u'!' && d == u'=');
    if (twoChar) return !endsOperator(q + 2);
    switch (c) {
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'\\':
        case u'^':
        case u'&':
        case u'|':
        case u'<':
        case u'>':
        case u':':
            return !endsOperator(q + 1);
        default:
            return true;
    }
}

// --- lexers ------------------------------------------------------------------

std::uint32_t VTOK::finishText() {
    // An unclosed block comment gets no closing token; the caller can ask in_block_comment after
    // the 0.
    if (s_.blockCommentDepth > 0 || s_.finalTokensDone) return 0;
    // A text that ends after "..." still gets the line end that belongs to the continuation, with
    // length 0. The next call comes back here and may add the final line end: "x..." ends with
    // kContinuation, kContinuationLineEnd, kFinalLineEnd and then 0.
    if (s_.continuation) {
        s_.continuation = false;
        s_.continuationComment = false;
        return makeWord(kContinuationLineEnd, 0);
    }
    // Set before returning, so that the zero-length final token is handed out once and later calls
    // return 0. An empty text gets no final token.
    s_.finalTokensDone = true;
    if (length_ > 0 && !isLineEnd(text_[length_ - 1])) return makeWord(kFinalLineEnd, 0);
    return 0;
}

// Takes one whole line, its line end included, as a single token. A marker counts when it stands
// alone between blanks: "  %}  " closes a level, while "%} x" is an ordinary comment line.
std::uint32_t VTOK::lexLineInBlockComment() {
    const std::uint32_t start = s_.pos;
    std::uint32_t q = static_cast<std::uint32_t>(findLineEnd(text_ + start, text_ + length_) - text_);
    // What the line holds, without blanks around it.
    std::uint32_t a = start;
    std::uint32_t b = q;
    while (a < b && isBlank(text_[a])) ++a;
    while (b > a && isBlank(text_[b - 1])) --b;
    std::uint8_t code = kBlockCommentLine;
    if (b - a == 2 && text_[a] == u'%' && (text_[a + 1] == u'{' || text_[a + 1] == u'}')) {
        code = text_[a + 1] == u'{' ? kBlockCommentOpen : kBlockCommentClose;
    }
    // Takes a CR LF pair as one line end; when the text ends here nothing is added.
    if (q < length_) q += (text_[q] == u'\r' && q + 1 < length_ && text_[q + 1] == u'\n') ? 2 : 1;
    s_.pos = q;
    s_.lineStart = true;
    if (code == kBlockCommentOpen) {
        // Tested before the increment, so the depth does not pass its limit. The error covers the
        // line, or one character when the line is longer than a token may be.
        if (s_.blockCommentDepth >= kMaxBlockCommentDepth) {
            const std::uint32_t n = q - start;
            return abandon(kCommentsTooDeep, n > kMaxTokenLength ? 1 : n);
        }
        ++s_.blockCommentDepth;
    } else if (code == kBlockCommentClose) {
        // The depth is at least 1 here, since nextTokenSlow comes here just for an open block
        // comment. When it drops to 0, the next line is lexed normally.
        --s_.blockCommentDepth;
    }
    return emit(code, start);
}

// A comment starting at '%' (start == pos), or the rest of a continued line.
std::uint32_t VTOK::lexComment(std::uint32_t start) {
    std::uint32_t q = static_cast<std::uint32_t>(findLineEnd(text_ + start, text_ + length_) - text_);
    auto at = [&](std::uint32_t i) -> char16_t { return i < length_ ? text_[i] : u'\0'; };
    // Remembered before it is cleared, because "%{" and "%%" have their special meaning solely
    // when no other token but blanks comes before them on the line.
    const bool lineStart = s_.lineStart;
    s_.lineStart = false;
    s_.pos = q;
    if (lineStart && at(start + 1) == u'{') {
        // With other text behind it, as in "%{ note", the line is an ordinary comment. Otherwise
        // the token includes the line end, unlike the comments below, which leave it for the next
        // call.
        std::uint32_t k = start + 2;
        while (k < q && isBlank(text_[k])) ++k;
        if (k == q) {
            if (q < length_) q += (text_[q] == u'\r' && q + 1 < length_ && text_[q + 1] == u'\n') ? 2 : 1;
            s_.pos = q;
            s_.lineStart = true;
            s_.blockCommentDepth = 1;
            return emit(kBlockCommentOpen, start);
        }
    }
    // "%%" needs a blank, a line end or the end of the text after it; "%%x" falls through to a
    // plain comment.
    if (lineStart && at(start + 1) == u'%') {
        const char16_t after = at(start + 2);
        if (start + 2 >= length_ || isBlank(after) || isLineEnd(after)) return emit(kCellMarker, start);
    }
    // The same test as in parsePragma, so a token with this code is one that parsePragma accepts.
    if (at(start + 1) == u'#' && isLetter(at(start + 2))) return emit(kPragmaComment, start);
    return emit(kComment, start);
}

std::uint32_t VTOK::lexLineEnd() {
    const std::uint32_t start = s_.pos;
    s_.pos += (text_[start] == u'\r' && start + 1 < length_ && text_[start + 1] == u'\n') ? 2 : 1;
    s_.lineStart = true;
    // The statement goes on, so brackets, command mode and the previous token are kept. The line
    // break does count as a separation: "[1 ..." with "2]" on the next line still gets a comma
    // before the 2.
    if (s_.continuation) {
        s_.continuation = false;
        s_.separated = true;
        return makeWord(kContinuationLineEnd, s_.pos - start);
    }
    s_.inCommand = false;
    // Parentheses and index braces left open do not survive the line end, whereas a matrix or cell
    // does. In "[f(1" the parenthesis is dropped, the square bracket stays, and the line end
    // becomes the end of a row.
    while (s_.bracketDepth > 0) {
        const std::uint8_t top = s_.brackets[s_.bracketDepth - 1];
        if (top == Square || top == Brace) break;
        --s_.bracketDepth;
        if (top == IndexParen || top == IndexBrace) --s_.indexDepth;
    }
    // Forgetting the previous token keeps a comma from being put before the first element of the
    // next row.
    s_.prev = PrevNone;
    s_.separated = false;
    s_.afterDot = false;
    if (s_.bracketDepth > 0) return makeWord(kLineEndInBrackets, s_.pos - start);
    s_.statementStart = true;
    // The header ends with its line. From here until the first token that clears the flag,
    // "arguments" may be read as a keyword; line ends and comments do not clear it.
    if (s_.functionHeader) {
        s_.functionHeader = false;
        s_.functionNamePosition = false;
        s_.functionBodyStart = true;
    }
    return makeWord(kLineEnd, s_.pos - start);
}

// Lexes one piece of a command line, where words are plain text and not expressions. Blanks and
// line ends have been taken by nextTokenSlow and the separators and '%' are handled first, so the
// word below has at least one character.
std::uint32_t VTOK::lexCommandWord() {
    const std::uint32_t start = s_.pos;
    const char16_t c = text_[start];
    markSignificant();
    if (c == u',' || c == u';') {
        s_.inCommand = false;
        s_.statementStart = true;
        s_.prev = PrevNone;
        s_.separated = false;
        s_.pos = start + 1;
        return makeWord(c == u',' ? kComma : kSemicolon, 1);
    }
    if (c == u'%') {
        s_.inCommand = false;
        return lexComment(start);
    }
    std::uint32_t q = start;
    char16_t quote = 0;
    // Closing brackets still expected; a closer with no opener of its kind
    // makes the rest of the line, up to a comment, part of the word.
    std::u16string open;
    bool restOfLine = false;
    while (q < length_) {
        const char16_t ch = text_[q];
        if (isLineEnd(ch)) break;
        // Inside quotes blanks, brackets and separators lose their meaning. A doubled quote stays
        // in the quoted part, so both characters are passed over together.
        if (quote != 0) {
            if (ch == quote) {
                if (q + 1 < length_ && text_[q + 1] == quote) {
                    q += 2;
                    continue;
                }
                quote = 0;
            }
            ++q;
            continue;
        }
        if (isBlank(ch)) {
            // Brackets hold a word together: "foo a(1, 2) b" has the words "a(1, 2)" and "b".
            if (open.empty() && !restOfLine) break;
            // Inside a group blanks belong to the word, unless a comment or
            // the line end follows them.
            std::uint32_t r = q;
            while (r < length_ && isBlank(text_[r])) ++r;
            if (r >= length_ || isLineEnd(text_[r]) || text_[r] == u'%') break;
            q = r;
            continue;
        }
        if (!restOfLine) {
            // A semicolon ends the word even inside a group, a comma just outside of one. The
            // separator itself is left for the next call.
            if (ch == u';' || (ch == u',' && open.empty())) break;
            if (ch == u'(' || ch == u'[' || ch == u'{') {
                open.push_back(ch == u'(' ? u')' : ch == u'[' ? u']' : u'}');
            } else if (ch == u')' || ch == u']' || ch == u'}') {
                // Closes the nearest opener of the same kind and forgets those opened after it,
                // much as closeBracket does for expressions.
                const std::size_t k = open.rfind(ch);
                if (k == std::u16string::npos)
                    restOfLine = true;
                else
                    open.resize(k);
            }
        }
        if (ch == u'\'' || ch == u'"') quote = ch;
        ++q;
    }
    s_.pos = q;
    // A quote still open means that the line ended inside it; its character selects which of the
    // two error codes is used.
    const std::uint8_t code = quote == 0 ? kCommandWord : quote == u'\'' ? kUnterminatedCharVector : kUnterminatedString;
    return emit(code, start);
}

// The token includes both quotes: 'it''s' is a single token of 7 characters. Without a closing
// quote it stops before the line end, which then becomes a token of its own. The callers set the
// context beforehand; this method just moves the position.
std::uint32_t VTOK::lexQuoted(char16_t quote, std::uint8_t code, std::uint8_t badCode) {
    const std::uint32_t start = s_.pos;
    const char16_t* const end = text_ + length_;
    const char16_t* p = text_ + start + 1;
    for (;;) {
        p = findQuoteOrLineEnd(p, end, quote);
        if (p == end || *p != quote) break;
        // A doubled quote is one quote of the text.
        if (p + 1 < end && p[1] == quote) {
            p += 2;
            continue;
        }
        s_.pos = static_cast<std::uint32_t>(p + 1 - text_);
        return emit(code, start);
    }
    s_.pos = static_cast<std::uint32_t>(p - text_);
    return emit(badCode, start);
}

// Starts at a digit, or at a '.' with a digit after it. dispatch checks this, and so text_[q] can
// be read without a test below.
std::uint32_t VTOK::lexNumber() {
    const std::uint32_t start = s_.pos;
    auto at = [&](std::uint32_t i) -> char16_t { return i < length_ ? text_[i] : u'\0'; };
    std::uint32_t q = start;
    std::uint8_t code = kInteger;
    // Most numbers are digits followed by a unit that continues no number.
    while (q < length_ && isDigit(text_[q])) ++q;
    if (q > start) {
        const unsigned next = at(q);
        // Setting bit 0x20 turns an upper-case letter into its lower-case form, so one comparison
        // covers both cases. Anything that could continue the number sends the scan back to the
        // start for the full rules.
        const unsigned lower = next | 0x20;
        const bool continues =
            next == u'.' || lower == u'b' || lower == u'e' || lower == u'i' || lower == u'j' || lower == u'x';
        if (!continues) {
            s_.pos = q;
            return emit(kInteger, start);
        }
        q = start;
    }
    // The literal takes in every identifier character after the prefix, so a wrong digit or a
    // suffix is part of the token and the validator judges the whole: "0b12" becomes one faulty
    // token and not a number followed by another.
    if (text_[q] == u'0' && ((at(q + 1) | 0x20) == u'x' || (at(q + 1) | 0x20) == u'b') && at(q + 1) < 128) {
        const bool hex = (at(q + 1) | 0x20) == u'x';
        q += 2;
        while (q < length_ && isIdentChar(text_[q])) ++q;
        s_.pos = q;
        // emit would refuse the same length, but this comes first so that an overlong literal is
        // not validated.
        if (q - start > kMaxTokenLength) return abandon(kTokenTooLong, 1);
        const std::u16string_view literal(text_ + start, q - start);
        const auto result = hex ? lf::util::validateHexLiteral(literal) : lf::util::validateBinaryLiteral(literal);
        if (result == lf::astapi::internal::Valid) {
            code = hex ? kHex : kBinary;
        } else if (result == lf::astapi::internal::TooManyDigits) {
            code = hex ? kHexTooLong : kBinaryTooLong;
        } else {
            code = kMalformedHexBinary;
        }
        return emit(code, start);
    }
    auto skipDigits = [&] {
        while (q < length_ && isDigit(text_[q])) ++q;
    };
    if (text_[q] == u'.') {
        ++q;
        code = kDouble;
        skipDigits();
    } else {
        skipDigits();
        if (q < length_ && text_[q] == u'.') {
            const char16_t d = at(q + 1);
            // The dot may belong to an operator: "2.*x" is 2, ".*" and x, and "1..." is 1 and a
            // continuation. In other cases it belongs to the number, so "1." is a kDouble.
            const bool operatorDot = d == u'*' || d == u'/' || d == u'\\' || d == u'^' || d == u'\'' ||
                                     (d == u'.' && at(q + 2) == u'.');
            if (!operatorDot) {
                ++q;
                code = kDouble;
                skipDigits();
            }
        }
    }
    bool malformed = false;
    if (q < length_ && (text_[q] == u'e' || text_[q] == u'E')) {
        std::uint32_t r = q + 1;
        // The sign is taken into the token even if no digit follows, so "1e+" is one malformed
        // number of three characters.
        if (at(r) == u'+' || at(r) == u'-') ++r;
        if (isDigit(at(r))) {
            q = r;
            skipDigits();
            code = kDouble;
        } else {
            malformed = true;
            q = r;
        }
    }
    if (!malformed) {
        const char16_t ch = at(q);
        if (ch == u'i' || ch == u'j' || ch == u'I' || ch == u'J') {
            // An imaginary unit makes the token a kDouble even after plain digits, as in "3i".
            ++q;
            code = kDouble;
        } else if (ch == u'.' && isDigit(at(q + 1))) {
            malformed = true;
            // A second decimal point spoils the number, and the rest is taken with it: "1.2.3" is
            // one malformed token. The scan halts before three dots, so that a continuation after
            // it is still recognised.
            while (q < length_ && (isDigit(text_[q]) || (text_[q] == u'.' && !(at(q + 1) == u'.' && at(q + 2) == u'.')))) {
                ++q;
            }
        }
    }
    s_.pos = q;
    return emit(malformed ? static_cast<std::uint8_t>(kMalformedNumber) : code, start);
}

// dispatch calls this with a constant character, and inlining then leaves just the branch for that
// character. Most branches fill in code, n, next and beginsValue and meet at the common end; those
// that need other context changes return early.
[[gnu::always_inline]] inline std::uint32_t VTOK::lexOperator(char16_t c) {
    const std::uint32_t start = s_.pos;
    auto at = [&](std::uint32_t i) -> char16_t { return i < length_ ? text_[i] : u'\0'; };
    const char16_t d = at(start + 1);
    const bool statementStart = s_.statementStart;
    // The context is read here because the branches overwrite it. A comma is due when blanks
    // precede the token, the previous token completed a value and the innermost bracket is a
    // matrix or cell.
    const bool comma0 = s_.separated && isValueEnd(s_.prev) && inConstructionBracket();
    const Prev prev = s_.prev;
    const bool separated = s_.separated;

    // Continuation: changes nothing but the separation.
    if (c == u'.' && d == u'.' && at(start + 2) == u'.') {
        s_.pos = start + 3;
        // Two flags with different lifetimes: continuationComment makes the rest of this line a
        // comment and is cleared by the next call, while continuation lasts until the line end and
        // changes the code that lexLineEnd gives it.
        s_.continuation = true;
        s_.continuationComment = true;
        s_.separated = true;
        return makeWord(kContinuation, 3);
    }

    std::uint8_t code = 0;
    std::uint32_t n = 1;
    bool beginsValue = false;
    Prev next = PrevNone;
    bool keepsStatementStart = false;

    // Invalid characters leave the context as it was.
    auto invalid = [&](std::uint8_t badCode, std::uint32_t len) {
        s_.pos = start + len;
        s_.lineStart = false;
        return makeWord(badCode, len);
    };

    switch (c) {
        case u'(': {
            const bool comma = comma0;
            Bracket kind = Paren;
            // After '@' the parenthesis opens a parameter list. After a name or a closed bracket
            // it is an index, unless a blank in a matrix makes it a new element: "[a(1)]" has one
            // element, "[a (1)]" has two. The kind matters later, since "end" is an index value
            // inside an index bracket.
            if (prev == PrevAt) {
                kind = AnonParen;
            } else if ((prev == PrevName || prev == PrevClose) && !comma) {
                kind = IndexParen;
            }
            markSignificant();
            s_.pos = start + 1;
            s_.statementStart = false;
            s_.functionBodyStart = false;
            s_.functionNamePosition = false;
            s_.afterDot = false;
            s_.separated = false;
            s_.prev = PrevNone;
            return withElementComma(openBracket(kind, kLeftParen), comma);
        }
        case u'[':
        case u'{': {
            const bool comma = comma0;
            Bracket kind = Square;
            // A brace follows the same index rule as the parenthesis, so "c{1}" indexes and "[c
            // {1}]" starts a cell. A square bracket has no index form.
            if (c == u'{') kind = ((prev == PrevName || prev == PrevClose) && !comma) ? IndexBrace : Brace;
            markSignificant();
            s_.pos = start + 1;
            s_.statementStart = false;
            s_.functionBodyStart = false;
            s_.functionNamePosition = false;
            s_.afterDot = false;
            s_.separated = false;
            s_.prev = PrevNone;
            return withElementComma(openBracket(kind, c == u'[' ? kLeftBracket : kLeftBrace), comma);
        }
        case u')':
        case u']':
        case u'}': {
            markSignificant();
            s_.pos = start + 1;
            s_.statementStart = false;
            s_.functionBodyStart = false;
            s_.functionNamePosition = false;
            s_.afterDot = false;
            s_.separated = false;
            code = c == u')' ? kRightParen : c == u']' ? kRightBracket : kRightBrace;
            // closeBracket sets prev itself, as the value depends on the kind of opener it finds.
            closeBracket(code);
            return makeWord(code, 1);
        }
        case u'\'':
            // With no blank before it, a quote after a value transposes: "a'" is a name and a
            // transpose, "[a 'b']" holds a name and a text. The result is again a value, so "a''"
            // transposes twice.
            if (!separated && allowsTranspose(prev)) {
                code = kTranspose;
                next = PrevTranspose;
            } else {
                markSignificant();
                s_.statementStart = false;
                s_.functionBodyStart = false;
                s_.functionNamePosition = false;
                s_.afterDot = false;
                s_.separated = false;
                s_.prev = PrevText;
                return withElementComma(lexQuoted(u'\'', kCharVector, kUnterminatedCharVector), comma0);
            }
            break;
        case u'"':
            markSignificant();
            s_.statementStart = false;
            s_.functionBodyStart = false;
            s_.functionNamePosition = false;
            s_.afterDot = false;
            s_.separated = false;
            s_.prev = PrevText;
            return withElementComma(lexQuoted(u'"', kString, kUnterminatedString), comma0);
        case u'.':
            if (d == u'*') {
                code = kDotMul, n = 2;
            } else if (d == u'/') {
                code = kDotDiv, n = 2;
            } else if (d == u'\\') {
                code = kDotLeftDiv, n = 2;
            } else if (d == u'^') {
                code = kDotPower, n = 2;
            } else if (d == u'\'') {
                code = kDotTranspose, n = 2;
                next = PrevTranspose;
            } else if (d == u'.') {
                code = kDoubleDot, n = 2;
            } else {
                code = kDot;
            }
            break;
        case u'+':
            code = kPlus;
            // In a matrix the spacing decides: "[a -b]" has two elements because the sign touches
            // b, while "[a - b]" is one subtraction.
            beginsValue = !(start + 1 >= length_ || isBlank(d) || isLineEnd(d));
            break;
        case u'-':
            code = kMinus;
            beginsValue = !(start + 1 >= length_ || isBlank(d) || isLineEnd(d));
            break;
        case u'*':
            code = kMul;
            break;
        case u'/':
            code = kDiv;
            break;
        case u'\\':
            code = kLeftDiv;
            break;
        case u'^':
            code = kPower;
            break;
        case u':':
            code = kColon;
            break;
        case u'&':
            if (d == u'&') {
                code = kAndAnd, n = 2;
            } else {
                code = kAnd;
            }
            break;
        case u'|':
            if (d == u'|') {
                code = kOrOr, n = 2;
            } else {
                code = kOr;
            }
            break;
        case u'<':
            if (d == u'=') {
                code = kLessEqual, n = 2;
            } else {
                code = kLess;
            }
            break;
        case u'>':
            if (d == u'=') {
                code = kGreaterEqual, n = 2;
            } else {
                code = kGreater;
            }
            break;
        case u'=':
            if (d == u'=') {
                code = kEqualEqual, n = 2;
            } else {
                code = kAssign;
            }
            break;
        case u'~':
            if (d == u'=') {
                code = kNotEqual, n = 2;
            } else {
                code = kNot;
                beginsValue = true;
            }
            break;
        case u'@':
            code = kAt;
            beginsValue = true;
            // Lets the next '(' see that it opens the parameters of an anonymous function.
            next = PrevAt;
            break;
        case u'?':
            code = kQuestion;
            beginsValue = true;
            break;
        case u',':
        case u';':
            code = c == u',' ? kComma : kSemicolon;
            // Inside brackets these characters separate elements or rows and so do not start a new
            // statement.
            keepsStatementStart = s_.bracketDepth == 0;
            break;
        case u'!':
            // At the start of a statement the rest of the line belongs to the shell escape, even a
            // '%' in it. Elsewhere '!' has a meaning just before '='.
            if (statementStart) {
                std::uint32_t q = start;
                while (q < length_ && !isLineEnd(text_[q])) ++q;
                markSignificant();
                s_.pos = q;
                s_.statementStart = false;
                s_.functionBodyStart = false;
                s_.prev = PrevNone;
                s_.separated = false;
                s_.afterDot = false;
                return emit(kShellEscape, start);
            }
            if (d == u'=') {
                code = kFlaggedNotEqual, n = 2;
                break;
            }
            return invalid(kInvalidBang, 1);
        default:
            // The vertical tab, 0x0B, counts as a wrong kind of space and not as a control
            // character. Tab, form feed and the line ends do not arrive here, because dispatch
            // sends them to other lexers.
            if (c < 0x20 || c == 0x7F) return invalid(static_cast<std::uint8_t>(c == 0x0B ? kInvalidSpace : kInvalidControl), 1);
            if (c < 0x80) return invalid(kInvalidOther, 1);
            if (lf::util::isInvalidWhitespace(c)) return invalid(kInvalidSpace, 1);
            // A surrogate pair is one character to the reader, so it becomes one token of length
            // 2; a lone surrogate has length 1.
            if (c >= 0xD800 && c <= 0xDBFF && d >= 0xDC00 && d <= 0xDFFF && start + 1 < length_) {
                return invalid(kInvalidNonAscii, 2);
            }
            return invalid(kInvalidNonAscii, 1);
    }

    const bool comma = beginsValue && comma0;
    markSignificant();
    s_.pos = start + n;
    // A word right after a dot is a field name, so lexWord skips the keyword test for it: in
    // "s.end" the second word is an identifier.
    s_.afterDot = code == kDot;
    s_.separated = false;
    s_.prev = next;
    if (keepsStatementStart) {
        // A statement separator outside brackets.
        s_.statementStart = true;
        s_.inCommand = false;
        // A separator ends a function header as a line end does, so an arguments block may follow
        // on the same line.
        if (s_.functionHeader) {
            s_.functionHeader = false;
            s_.functionBodyStart = true;
        }
        s_.functionNamePosition = false;
    } else {
        s_.statementStart = false;
        if (code != kComma && code != kSemicolon) s_.functionBodyStart = false;
        // After the '=' of a header such as "function y = f" the function's name comes next.
        // lexKeyword uses this to keep an "end" in that place from closing a block.
        s_.functionNamePosition = code == kAssign && s_.functionHeader && s_.bracketDepth == 0;
    }
    return withElementComma(makeWord(code, n), comma);
}

// An identifier or keyword.
std::uint32_t VTOK::lexWord() {
    const std::uint32_t start = s_.pos;
    const char16_t* p = text_ + start + 1;
    // The check made once in initialize pays off here: the last character of the text ends the
    // loop, so no bounds test is needed for each character.
    if (identifiersEndInside_) [[likely]] {
        while (isIdentChar(*p)) ++p;
    } else {
        const char16_t* const end = text_ + length_;
        while (p < end && isIdentChar(*p)) ++p;
    }
    const auto q = static_cast<std::uint32_t>(p - text_);
    s_.pos = q;
    const std::uint32_t n = q - start;
    if (n > kMaxTokenLength) return abandon(kTokenTooLong, 1);
    // The cheap table test comes first, so most names do not reach the comparison in keywordCode.
    // lexKeyword may still decide that the word is a name in its context.
    if (!s_.afterDot && mayBeKeyword(text_[start], n)) {
        const std::uint8_t kw = keywordCode(text_ + start, n);
        if (kw != 0) return lexKeyword(kw, q, n);
    }
    return lexName(kIdentifier, q, n);
}

// An identifier or the index end of length n that ends before q.
inline std::uint32_t VTOK::lexName(std::uint8_t code, std::uint32_t q, std::uint32_t n) {
    // Read before it is cleared below, as the command test needs the old value. The comma test
    // likewise has to come before separated and prev are overwritten.
    const bool statementStart = s_.statementStart;
    markSignificant();
    s_.afterDot = false;
    s_.statementStart = false;
    s_.functionNamePosition = false;
    const bool comma = s_.separated && isValueEnd(s_.prev) && inConstructionBracket();
    s_.separated = false;
    s_.prev = PrevName;
    s_.functionBodyStart = false;
    // Once set, inCommand takes the lexer off the common path, and the following calls reach
    // lexCommandWord until a separator, a comment or the line end. The index end does not start a
    // command.
    if (code == kIdentifier && statementStart && !inDeclarationBlock() && startsCommand(q)) s_.inCommand = true;
    return withElementComma(makeWord(code, n), comma);
}

// A word whose text is the keyword kw, of length n, ending before q.
std::uint32_t VTOK::lexKeyword(std::uint8_t kw, std::uint32_t q, std::uint32_t n) {
    // Both values are taken before markSignificant and the resets change them. A contextual
    // keyword in the wrong place goes back to lexName while the state is still untouched, so it is
    // treated exactly like any other name.
    const bool statementStart = s_.statementStart;
    const bool firstStatement = !s_.firstStatementSeen;
    switch (kw) {
        case kProperties:
        case kMethods:
        case kEvents:
        case kEnumeration:
            // These words are keywords at the start of a statement in a class file and ordinary
            // names elsewhere, so "events = 3" assigns to a variable.
            if (!(statementStart && s_.classFile && keywordAllowedHere(q))) kw = 0;
            break;
        case kArguments:
            if (!(statementStart && s_.functionBodyStart && keywordAllowedHere(q))) kw = 0;
            break;
        case kEnd:
            // indexDepth counts index brackets at any level, so the "end" in "x([1 end])" is an
            // index value too, although a matrix is the innermost bracket.
            if (s_.indexDepth > 0 || (s_.functionHeader && s_.functionNamePosition)) kw = kIndexEnd;
            break;
        default:
            break;
    }
    if (kw == 0 || kw == kIndexEnd) return lexName(kw == 0 ? kIdentifier : kIndexEnd, q, n);
    markSignificant();
    s_.afterDot = false;
    s_.statementStart = false;
    s_.functionNamePosition = false;
    s_.separated = false;
    s_.prev = PrevNone;
    if (statementStart && followedByAssign(q)) {
        // A keyword used as a name: marked, and it opens or closes nothing.
        s_.functionBodyStart = false;
        // The marker of length 0 comes first and the keyword follows on the next call. For "end =
        // 3" no block is closed, so the block stack keeps its depth.
        s_.pending = makeWord(kw, n);
        return makeWord(kReservedWordMarker, 0);
    }
    // classFile is set just for a classdef that is the first statement of a whole file. It enables
    // the class keywords and makes openBlock nest each function.
    if (firstStatement && kw == kClassdef) s_.classFile = s_.wholeFile;
    if (kw != kEnd) s_.functionBodyStart = false;
    bool opened = true;
    switch (kw) {
        case kFunction:
            opened = openBlock(FunctionBlock);
            s_.functionHeader = true;
            s_.functionNamePosition = true;
            break;
        case kClassdef:
            opened = openBlock(ClassdefBlock);
            break;
        case kIf:
        case kFor:
        case kParfor:
        case kWhile:
        case kSwitch:
        case kTry:
        case kSpmd:
        case kMethods:
            // A methods block holds functions and not declarations, so it is an ordinary block to
            // inDeclarationBlock.
            opened = openBlock(OtherBlock);
            break;
        case kProperties:
        case kEvents:
        case kEnumeration:
            opened = openBlock(DeclarationBlock);
            break;
        case kArguments:
            opened = openBlock(ArgumentsBlock);
            break;
        case kEnd:
            // Has to come before closeBlock, which sets the flag again when the end closes an
            // arguments block.
            s_.functionBodyStart = false;
            closeBlock();
            break;
        default:
            break;
    }
    if (!opened) return abandon(kBlocksTooDeep, n);
    // A statement can follow these three words on the same line, as in "else hold on", so the next
    // name may begin a command. After words such as "if" an expression comes, and the flag stays
    // off.
    if (kw == kElse || kw == kTry || kw == kOtherwise) s_.statementStart = true;
    return makeWord(kw, n);
}

[[gnu::always_inline]] inline std::uint32_t VTOK::lexBlanks() {
    const std::uint32_t start = s_.pos;
    const char16_t* p = text_ + start + 1;
    const char16_t* const end = text_ + length_;
    // The lexers that follow use this to tell "a'" from "a 'b'" and "[a(1)]" from "[a (1)]"; the
    // next significant token clears it.
    s_.separated = true;
    // Most runs are one blank.
    if (p == end || !isBlank(*p)) {
        s_.pos = start + 1;
        return makeWord(kBlanks, 1);
    }
    // Indentation four spaces at a time.
    constexpr std::uint64_t kFourSpaces = 0x0020002000200020u;
    // Copies four characters into an integer, which avoids an unaligned or wrongly typed read. The
    // four units are equal, so their order in the integer does not matter. Tabs and shorter
    // remainders are left to the loop below.
    while (end - p >= 4) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if (w != kFourSpaces) break;
        p += 4;
    }
    while (p < end && isBlank(*p)) ++p;
    // A longer run is split into tokens of the longest length.
    std::uint32_t n = static_cast<std::uint32_t>(p - text_) - start;
    if (n > kMaxTokenLength) [[unlikely]]
        n = kMaxTokenLength;
    // A cut run leaves the position inside the blanks, and the next call carries on with the rest
    // as another kBlanks token.
    s_.pos = start + n;
    return makeWord(kBlanks, n);
}

// No pending word, none of the rare states and text left: the state in
// which next_token dispatches on the next character.
[[gnu::always_inline]] inline bool VTOK::inCommonState() const {
    // The pending word and the rare states in one test of eight bytes.
    static_assert(offsetof(State, blockCommentDepth) == offsetof(State, pending) + 4 &&
                  offsetof(State, finished) == offsetof(State, pending) + 5 &&
                  offsetof(State, continuationComment) == offsetof(State, pending) + 6 &&
                  offsetof(State, inCommand) == offsetof(State, pending) + 7);
    // The eight bytes are the pending word and the four flags behind it, in the layout asserted
    // above. They are zero exactly when there is no held word, no block comment, no finished
    // lexing, no comment after a continuation and no command.
    std::uint64_t rare;
    std::memcpy(&rare, reinterpret_cast<const unsigned char*>(&s_) + offsetof(State, pending), sizeof rare);
    return rare == 0 && s_.pos < length_;
}

// The word that starts with c, the character at pos, in the common state;
// inlined into both entries.
[[gnu::always_inline]] inline std::uint32_t VTOK::dispatch(char16_t c) {
    // The action table has 128 entries, so other characters must leave before the lookup.
    if (c >= 128) return lexOperatorAny(c);
    // One jump through the action of the character; each operator gets its
    // own copy of the operator lexer, specialised for it.
    switch (kActions.a[c]) {
        case kActBlank:
            return lexBlanks();
        case kActLineEnd:
            return lexLineEnd();
        case kActLetter:
            return lexWord();
        case kActDigit:
            return lexNumberToken();
        case kActPercent:
            return lexComment(s_.pos);
        case kActDot:
            // ".5" is a number, while a dot without a digit behind it is an operator or a field
            // access.
            if (s_.pos + 1 < length_ && isDigit(text_[s_.pos + 1])) return lexNumberToken();
            return lexOperator(u'.');
        case kActOperator + 0:
            return lexOperator(u'(');
        case kActOperator + 1:
            return lexOperator(u')');
        case kActOperator + 2:
            return lexOperator(u'{');
        case kActOperator + 3:
            return lexOperator(u'}');
        case kActOperator + 4:
            return lexOperator(u'[');
        case kActOperator + 5:
            return lexOperator(u']');
        case kActOperator + 6:
            return lexOperator(u'\'');
        case kActOperator + 7:
            return lexOperator(u'"');
        case kActOperator + 8:
            return lexOperator(u'+');
        case kActOperator + 9:
            return lexOperator(u'-');
        case kActOperator + 10:
            return lexOperator(u'*');
        case kActOperator + 11:
            return lexOperator(u'/');
        case kActOperator + 12:
            return lexOperator(u'\\');
        case kActOperator + 13:
            return lexOperator(u'^');
        case kActOperator + 14:
            return lexOperator(u':');
        case kActOperator + 15:
            return lexOperator(u'&');
        case kActOperator + 16:
            return lexOperator(u'|');
        case kActOperator + 17:
            return lexOperator(u'<');
        case kActOperator + 18:
            return lexOperator(u'>');
        case kActOperator + 19:
            return lexOperator(u'=');
        case kActOperator + 20:
            return lexOperator(u'~');
        case kActOperator + 21:
            return lexOperator(u'@');
        case kActOperator + 22:
            return lexOperator(u'?');
        case kActOperator + 23:
            return lexOperator(u',');
        case kActOperator + 24:
            return lexOperator(u';');
        case kActOperator + 25:
            return lexOperator(u'!');
        case kActOther:
            // Characters without a lexer of their own, such as '_', '#' and the control
            // characters, end in the default branch of lexOperator as invalid tokens.
            return lexOperatorAny(c);
        default:
            // The cases cover each value that ActionTable can hold: the seven fixed actions and
            // the 26 operator characters. A 27th character in kOperatorChars without a case here
            // would run into undefined behaviour.
            __builtin_unreachable();
    }
}

std::uint32_t VTOK::next_token() {
    if (!inCommonState()) [[unlikely]]
        return nextTokenSlow();
    return dispatch(text_[s_.pos]);
}

// Like next_token, but saves a call for the usual run of blanks: its length goes into skipped and
// the token after it is returned. The caller has to add skipped to its position before the length
// of the token. A kBlanks word can still come back, from the slow path or as the rest of a run
// longer than one token.
std::uint32_t VTOK::next_token_after_blanks(std::uint32_t& skipped) {
    skipped = 0;
    if (!inCommonState()) [[unlikely]]
        return nextTokenSlow();
    char16_t c = text_[s_.pos];
    // Blanks on the common path; elsewhere a blanks word is handed out as by
    // next_token.
    if (isBlank(c)) {
        // The run is consumed but not handed out as a word; separated stays set, so the token that
        // follows sees the blank before it.
        skipped = wordLength(lexBlanks());
        // Blanks change nothing but the position and the separation.
        if (s_.pos >= length_) [[unlikely]]
            return nextTokenSlow();
        c = text_[s_.pos];
    }
    return dispatch(c);
}

// One copy that takes the character at run time, for those with no specialised copy in dispatch.
std::uint32_t VTOK::lexOperatorAny(char16_t c) { return lexOperator(c); }

std::uint32_t VTOK::nextTokenSlow() {
    // The order of these tests matters. The held word was lexed by the previous call and goes out
    // first; the end of the text is tested before text_ is read; and an open block comment is
    // handled before blanks and line ends, which belong to its line tokens.
    if (s_.pending != 0) {
        const std::uint32_t w = s_.pending;
        s_.pending = 0;
        return w;
    }
    if (s_.finished) return 0;
    if (s_.pos >= length_) return finishText();
    if (s_.blockCommentDepth > 0) return lexLineInBlockComment();
    const char16_t c = text_[s_.pos];
    if (s_.continuationComment) {
        // Cleared even when the line end follows "..." directly; in that case there is no comment
        // token and the line end is lexed below.
        s_.continuationComment = false;
        if (!isLineEnd(c)) {
            // The rest of a continued line, blanks included.
            std::uint32_t k = s_.pos;
            while (k < length_ && isBlank(text_[k])) ++k;
            const std::uint32_t start = s_.pos;
            std::uint32_t q = start;
            while (q < length_ && !isLineEnd(text_[q])) ++q;
            s_.pos = q;
            s_.lineStart = false;
            // Blanks before the '%' are allowed, as in parsePragma, and the token still starts at
            // those blanks so that the lengths add up.
            const bool pragma = k + 2 < length_ && k + 2 < q && text_[k] == u'%' && text_[k + 1] == u'#' &&
                                isLetter(text_[k + 2]);
            return emit(pragma ? kPragmaComment : kComment, start);
        }
    }
    if (isBlank(c)) return lexBlanks();
    if (isLineEnd(c)) return lexLineEnd();
    // Reached after blanks and line ends have been dealt with, so a command word starts with some
    // other character.
    if (s_.inCommand) return lexCommandWord();
    // The rare states are cleared or handled by now and text is left, so next_token takes its fast
    // path and does not come back here.
    return next_token();
}


inline std::uint32_t VTOK::lexNumberToken() {
    // Evaluated before the resets: for the 2 in "[1 2]" it needs the blank and the PrevNumber left
    // by the 1. A malformed number also counts as a value for the token after it.
    const bool comma = s_.separated && isValueEnd(s_.prev) && inConstructionBracket();
    markSignificant();
    s_.statementStart = false;
    s_.functionBodyStart = false;
    s_.functionNamePosition = false;
    s_.afterDot = false;
    s_.separated = false;
    s_.prev = PrevNumber;
    return withElementComma(lexNumber(), comma);
}
