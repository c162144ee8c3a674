// The scanner's table from tokenizer codes (platform/vtok/Vtok.hpp) to node
// kinds (values below 200) or internal codes (201..224).
#pragma once

#include <array>
#include <cstdint>

#include "core/TreeKind.hpp"

namespace ca::core {

// Internal codes: what the scanner does with a token that is no plain kind.
enum LexerInternalCode : std::uint16_t {
    kLexSkip = 201,               // blanks and other skipped tokens
    kLexPragma = 202,             // pragma comment
    kLexUnterminatedChar = 203,   // character vector not closed (STRIN)
    kLexInvalidChar = 204,        // one character of an invalid run
    kLexSkip205 = 205,
    kLexSkip206 = 206,
    kLexBadNumber = 207,          // malformed decimal literal (BADFP)
    kLexReservedMarker = 208,     // the keyword after it is used as a name
    kLexMatrixTooDeep = 209,      // abandons (MDEEP)
    kLexNotAccepted = 210,        // no token the scanner accepts
    kLexDoubleDot = 212,          // ".." (BADOT)
    kLexFlaggedNotEqual = 213,    // "!=" (BADNE), becomes NE
    kLexCommentsTooDeep = 215,    // abandons (DEEPC)
    kLexParensTooDeep = 216,      // abandons (DEEPN)
    kLexBlocksTooDeep = 217,      // abandons (DEEPS)
    kLexUnterminatedString = 218, // string not closed (DOUQT)
    kLexContinuation = 219,       // "...": continuation comment follows
    kLexContinuationEnd = 220,    // line end of a continued line
    kLexBadHexBinary = 221,       // malformed hexadecimal or binary literal
    kLexHexTooLong = 222,         // stays HEX (HEXTOOLONG)
    kLexBinaryTooLong = 223,      // stays BINARY (BINARYTOOLONG)
    kLexTokenTooLong = 224,       // abandons (TEXTL)
};

constexpr unsigned kTokenCodeCount = 138;

namespace detail {
constexpr std::uint16_t k(TKIND t) { return static_cast<std::uint16_t>(t); }
constexpr std::array<std::uint16_t, kTokenCodeCount> makeTokenCodeMap() {
    std::array<std::uint16_t, kTokenCodeCount> m{};
    for (auto& v : m) v = kLexNotAccepted;
    m[1] = k(TKIND::FUNCTION);
    const TKIND a[] = {TKIND::IF,   TKIND::SWITCH, TKIND::TRY,   TKIND::WHILE,  TKIND::FOR,   TKIND::END,
                       TKIND::ELSE, TKIND::ELSEIF, TKIND::BREAK, TKIND::RETURN, TKIND::PARFOR};
    for (unsigned i = 0; i < 11; ++i) m[3 + i] = k(a[i]);
    m[15] = k(TKIND::GLOBAL);
    m[16] = k(TKIND::PERSISTENT);
    m[20] = k(TKIND::CATCH);
    m[21] = k(TKIND::CONTINUE);
    m[22] = k(TKIND::CASE);
    m[23] = k(TKIND::OTHERWISE);
    m[25] = k(TKIND::CLASSDEF);
    m[28] = k(TKIND::PROPERTIES);
    m[30] = k(TKIND::METHODS);
    m[31] = k(TKIND::EVENTS);
    m[32] = k(TKIND::ENUMERATION);
    m[33] = k(TKIND::SPMD);
    m[36] = k(TKIND::ARGUMENTS);
    const TKIND b[] = {TKIND::ID,         TKIND::EEND, TKIND::INT,  TKIND::DOUBLE,
                       TKIND::CHARVECTOR, TKIND::DUAL, TKIND::BANG, TKIND::QUEST};
    for (unsigned i = 0; i < 8; ++i) m[40 + i] = k(b[i]);
    const TKIND c[] = {TKIND::SEMI, TKIND::COMMA, TKIND::LP, TKIND::RP,   TKIND::LB,
                       TKIND::RB,   TKIND::LC,    TKIND::RC, TKIND::DOTLP};
    for (unsigned i = 0; i < 9; ++i) m[50 + i] = k(c[i]);
    m[60] = k(TKIND::TRANS);
    m[61] = k(TKIND::DOTTRANS);
    m[62] = k(TKIND::NOT);
    m[63] = k(TKIND::AT);
    for (unsigned i = 64; i <= 67; ++i) m[i] = kLexInvalidChar;
    const TKIND d[] = {TKIND::PLUS, TKIND::MINUS, TKIND::MUL, TKIND::DIV, TKIND::LDIV, TKIND::EXP, TKIND::COLON};
    for (unsigned i = 0; i < 7; ++i) m[70 + i] = k(d[i]);
    const TKIND e[] = {TKIND::DOT, TKIND::DOTMUL, TKIND::DOTDIV, TKIND::DOTLDIV, TKIND::DOTEXP, TKIND::AND,
                       TKIND::OR,  TKIND::ANDAND, TKIND::OROR,   TKIND::LT,      TKIND::GT,     TKIND::LE,
                       TKIND::GE,  TKIND::EQ,     TKIND::NE,     TKIND::EQUALS};
    for (unsigned i = 0; i < 16; ++i) m[80 + i] = k(e[i]);
    m[96] = kLexFlaggedNotEqual;
    m[100] = k(TKIND::EOL);
    m[101] = k(TKIND::EOL);
    m[102] = kLexContinuationEnd;
    m[103] = k(TKIND::EOL);
    m[105] = k(TKIND::COMMENT);
    m[106] = k(TKIND::BLKCOM);
    m[107] = k(TKIND::COMMENT);
    m[108] = k(TKIND::BLKEND);
    m[109] = k(TKIND::CELLMARK);
    m[110] = kLexPragma;
    m[111] = kLexContinuation;
    m[112] = kLexDoubleDot;
    m[113] = kLexParensTooDeep;
    m[114] = kLexBlocksTooDeep;
    m[116] = kLexSkip;
    m[127] = kLexSkip;
    m[128] = kLexSkip;
    m[118] = kLexSkip205;
    m[119] = kLexSkip206;
    m[120] = kLexSkip206;
    m[121] = kLexUnterminatedChar;
    m[122] = kLexInvalidChar;
    m[123] = kLexMatrixTooDeep;
    m[124] = kLexBadNumber;
    m[125] = kLexReservedMarker;
    m[126] = kLexCommentsTooDeep;
    m[129] = k(TKIND::STRING);
    m[130] = kLexUnterminatedString;
    m[132] = k(TKIND::HEX);
    m[133] = k(TKIND::BINARY);
    m[134] = kLexBadHexBinary;
    m[135] = kLexHexTooLong;
    m[136] = kLexBinaryTooLong;
    m[137] = kLexTokenTooLong;
    return m;
}
}  // namespace detail

// Index: tokenizer code 0..137.
inline constexpr std::array<std::uint16_t, kTokenCodeCount> kTokenCodeMap = detail::makeTokenCodeMap();

// The table value of a tokenizer code; codes beyond the table are not
// accepted.
constexpr std::uint16_t mapTokenCode(unsigned code) {
    return code < kTokenCodeCount ? kTokenCodeMap[code] : static_cast<std::uint16_t>(kLexNotAccepted);
}

}  // namespace ca::core
