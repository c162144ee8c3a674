// The node and token kinds of the core parse tree.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/WideStream.hpp"

// Kinds 0 to 106 have a name in the node-name table; EEND, IGNORED and
// NOKIND have none.
enum class TKIND : std::uint16_t {
    YYEOI = 0,
    ERROR = 1,
    IF = 2,
    ELSE = 3,
    ELSEIF = 4,
    SWITCH = 5,
    WHILE = 6,
    BREAK = 7,
    RETURN = 8,
    GLOBAL = 9,
    PERSISTENT = 10,
    TRY = 11,
    CATCH = 12,
    CONTINUE = 13,
    FUNCTION = 14,
    FOR = 15,
    PARFOR = 16,
    LP = 17,
    RP = 18,
    LB = 19,
    RB = 20,
    LC = 21,
    RC = 22,
    AT = 23,
    DOTLP = 24,
    PLUS = 25,
    MINUS = 26,
    MUL = 27,
    DIV = 28,
    LDIV = 29,
    EXP = 30,
    COLON = 31,
    DOT = 32,
    DOTMUL = 33,
    DOTDIV = 34,
    DOTLDIV = 35,
    DOTEXP = 36,
    AND = 37,
    OR = 38,
    ANDAND = 39,
    OROR = 40,
    LT = 41,
    GT = 42,
    LE = 43,
    GE = 44,
    EQ = 45,
    NE = 46,
    CASE = 47,
    OTHERWISE = 48,
    DUAL = 49,
    TRANS = 50,
    DOTTRANS = 51,
    NOT = 52,
    ID = 53,
    INT = 54,
    DOUBLE = 55,
    CHARVECTOR = 56,
    SEMI = 57,
    COMMA = 58,
    EOL = 59,
    BANG = 60,
    END = 61,
    EQUALS = 62,
    CLASSDEF = 63,
    PROPERTIES = 64,
    METHODS = 65,
    EVENTS = 66,
    QUEST = 67,
    ENUMERATION = 68,
    ERR = 69,
    CELL = 70,
    SUBSCR = 71,
    CALL = 72,
    EXPR = 73,
    PRINT = 74,
    ANON = 75,
    ANONID = 76,
    DCALL = 77,
    JOIN = 78,
    LIST = 79,
    EVENT = 80,
    FIELD = 81,
    UMINUS = 82,
    UPLUS = 83,
    ATBASE = 84,
    CEXPR = 85,
    ROW = 86,
    ATTR = 87,
    ETC = 88,
    DISTFOR = 89,
    CELLMARK = 90,
    COMMENT = 91,
    BLKCOM = 92,
    BLKEND = 93,
    OLDFUN = 94,
    PARENS = 95,
    IFHEAD = 96,
    PROTO = 97,
    ATTRIBUTES = 98,
    SPMD = 99,
    PROPTYPEDECL = 100,
    STRING = 101,
    HEX = 102,
    BINARY = 103,
    ARGUMENTS = 104,
    ARGUMENT = 105,
    NAMEVALUE = 106,
    EEND = 107,
    IGNORED = 108,
    NOKIND = 109,
};

namespace ca::core {

// Also reachable as ca::core::TKIND.
using TKIND = ::TKIND;

constexpr unsigned kNamedKindCount = 107;
constexpr unsigned kKindCount = 110;

constexpr unsigned kindIndex(TKIND k) { return static_cast<unsigned>(k); }

// The 107 narrow kind names, index = kind (the legacy node-name table).
extern const char* const kNodeKindNames[kNamedKindCount];

// The name of a kind; "" for a kind without a table entry.
const char* nodeKindName(TKIND k);

// The text that messages use to spell a kind: "NUL" for kind 0, "????" for a
// kind without a display row.
std::u16string_view nodeKindDisplayText(TKIND k);

// Writes nodeKindDisplayText(k).
WideStream& nodeKindDisplayText(WideStream& out, TKIND k);

}  // namespace ca::core
