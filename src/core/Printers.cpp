/*
 * Writes core nodes and their enum values as text. Enum values index name tables, flag words go
 * through such tables bit by bit, and the node printers build on both. Two walks cover a whole
 * subtree with a stack of their own, so a deep tree costs heap memory and not call stack. One
 * dumps the nodes it reaches in two lines apiece; the other lists functions, anonymous functions
 * and calls with their depth, line and column. Both push first what must come out last.
 */
#include "core/Printers.hpp"

#include <span>
#include <string_view>
#include <vector>

#include "core/IdKey.hpp"
#include "core/TreeUtils.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::text::Align;
using ca::utils::FatalInternalException;

namespace {

// The enum value is the index, so a table must follow its enum's order without gaps. A value past
// the end prints nothing.
WideStream& printFrom(WideStream& out, std::span<const char16_t* const> table, std::uint32_t v) {
    if (v < table.size()) out << table[v];
    return out;
}

const char16_t* const kClueNames[] = {u"Err", u"Fd", u"Fu", u"Vd", u"Va", u"Vu",
                                      u"Du",  u"Amb", u"Cd", u"Cu", u"Ev", u"En"};

// Entries 0 (unk) and 21 (unknown) are different values: the node dump leaves out only the second,
// so a data type of 0 still shows.
const char16_t* const kDataTypeNames[] = {
    u"unk",    u"cell",   u"char",       u"codistributed", u"distributed", u"double", u"flint", u"float",
    u"int16",  u"int32",  u"int64",      u"int8",          u"vException",  u"parallel_pool_Constant",
    u"sparse", u"string", u"struct",     u"uint16",        u"uint32",      u"uint64", u"uint8", u"unknown",
};

// Entry 0 is empty, so bit 0 of a set leaves no trace. The other names bring their own leading
// blank, which lets printBits write them one after another without a separator.
const char16_t* const kIdClassificationNames[] = {
    u"",      u" CHUsed", u" CHSet", u" Redef", u" IsChild", u" IsUsed",   u" IsSet",     u" GLO",
    u" PER",  u" IN",     u" OUT",   u" Amb",   u" Param",   u" Xtrin",    u" Spmdf",     u" HasChild",
    u" ArgumentValidation", u" StaticImport",
};

const char16_t* const kIdUseNames[] = {
    u"",           u"FunDef",      u"SubfunDef",    u"NestDef",    u"InVar",        u"OutVar",
    u"Global",     u"Pers",        u"VarAsg",       u"VarFor",     u"VarAsgCell",   u"VarAsgIx",
    u"VarAsgIxCol", u"VarIxCol",   u"VarAsgDot",    u"VarDot",     u"VarUse",       u"VarUseIx",
    u"VarUseCell", u"FunUseAt",    u"FunUseDual",   u"VarDefInFcn", u"VarSave",     u"VarClear",
    u"ClassDef",   u"ClassSubDef", u"NestClassDef", u"ClassRef",   u"PropDef",      u"MethDef",
    u"EventDef",   u"EnumDef",     u"CatchDef",     u"VarAsgIdxDot", u"ValidatorDec", u"ArgumentSignature",
    u" StaticImport",
};

const char16_t* const kVcosAnnotationNames[] = {
    u" OBJ",      u" AllProp",  u" AllMeth",  u" Enum",    u" Static",    u" Abstract",      u" Dependent",
    u" Transient", u" Sealed",  u" Obsrv",    u" CtorOut", u" Set/Priv",  u" Get/Priv",      u" Set/Prot",
    u" Get/Prot", u" Set/Pub",  u" Get/Pub",  u" Set/Immutable", u" WeakHandle", u" HandleCompatible",
};

const char16_t* const kVcosClassificationNames[] = {u" Ctor",   u" Enum",     u" Proto", u" Class",
                                                    u" Method", u" Property", u" Event"};

const char16_t* const kNodeFlagNames[] = {
    u" Pragma",  u" ContinuationComment", u" OuterVariable", u" ClosedFunction", u" NoComma",
    u" TypeErr", u" Mock",                u" EndIndex",      u" NonTrivialStmtInList",
    u" ErrorOnFirstLineOfList",           u" ErrorInList",
};

const char16_t* const kContextNames[] = {
    u" CX_FHEAD", u" CX_FBODY", u" CX_SUBSCR", u" CX_TOPSUB",    u" CX_EFF",      u" CX_LOOP",
    u" CX_DOWNLOOP", u" CX_SCALAR", u" CX_COND", u" CX_ANON",    u" CX_TRY",      u" CX_SWITCH",
    u" CX_SCRIPT", u" CX_CATCH", u" CX_PFOR",  u" CX_PROTO",     u" CX_SPMD",     u" CX_SPMDF",
    u" CX_METHOD", u" CX_ARGUMENTS", u" CX_NESTED", u" CX_STATICWORKSPACE", u" CX_TRANSPARENCY",
};

// Bit b selects entry b: 0x21 with kContextNames prints CX_FHEAD and CX_LOOP, entries 0 and 5.
// Bits beyond the table are passed over, and the bound of 32 keeps the shift within the word.
WideStream& printBits(WideStream& out, std::uint32_t bits, std::span<const char16_t* const> table) {
    for (std::uint32_t b = 0; b < table.size() && b < 32; ++b)
        if ((bits >> b) & 1u) printFrom(out, table, b);
    return out;
}

void endLine(WideStream& out) {
    out << u'\n';
    out.flush();
}

// Sets a node's second line under its first, where 4+2+3+1+2+1+4+2+15+1 = 35 characters come
// before the bar after the kind, if no field outgrows its width. Change those widths and this must
// change too.
constexpr std::u16string_view kIndent = u"                                   | ";  // 35 blanks, bar

// Keeps three cases apart: a null pointer, a link to the null node, and a real node, shown by its
// serial. The pointer test must come first, as isNull is called through the pointer.
void printLink(WideStream& out, const TreeNode* link) {
    out << u' ';
    if (link == nullptr) out << u"!0!";
    else if (link->isNull()) out << u" - ";
    else out.builder().appendDecimal(static_cast<std::int32_t>(link->serial), 3);
    out << u" |";
}

void printAnalysisSets(WideStream& out, const TreeNode* n) {
    printContextSet(out, n->contextSet);
    printNodeFlags(out, n->nodeFlags);
    printUseFlags(out, n->getUseFlags());
}

}  // namespace

WideStream& operator<<(WideStream& out, clue::Clue v) { return printFrom(out, kClueNames, v); }
WideStream& operator<<(WideStream& out, DataType v) { return printFrom(out, kDataTypeNames, v); }
WideStream& operator<<(WideStream& out, IdClassification v) {
    return printFrom(out, kIdClassificationNames, static_cast<std::uint32_t>(v));
}
// Set right-aligned in 12 characters, unlike the other enums: FunDef gets 6 blanks in front.
WideStream& operator<<(WideStream& out, idUse::IdUse v) {
    if (v < std::size(kIdUseNames)) out.builder().appendPadded(kIdUseNames[v], 12, Align::Right);
    return out;
}
WideStream& operator<<(WideStream& out, VcosAnnotation v) { return printFrom(out, kVcosAnnotationNames, v); }
WideStream& operator<<(WideStream& out, VcosClassification v) {
    return printFrom(out, kVcosClassificationNames, static_cast<std::uint32_t>(v));
}
WideStream& operator<<(WideStream& out, NodeFlag v) {
    return printFrom(out, kNodeFlagNames, static_cast<std::uint32_t>(v));
}
WideStream& operator<<(WideStream& out, Context v) { return printFrom(out, kContextNames, v); }
// Uses unformatted output, so the stream's width and fill settings have no effect on the name.
std::basic_ostream<char16_t>& operator<<(std::basic_ostream<char16_t>& out, Context v) {
    if (v < std::size(kContextNames)) {
        std::u16string_view const name(kContextNames[v]);
        out.write(name.data(), static_cast<std::streamsize>(name.size()));
    }
    return out;
}

WideStream& printContextSet(WideStream& out, ContextSet set) {
    return printBits(out, set.bits(), kContextNames);
}
WideStream& printNodeFlags(WideStream& out, NodeFlags flags) {
    return printBits(out, flags.bits(), kNodeFlagNames);
}
WideStream& printIdClassifications(WideStream& out, IdClassificationSet set) {
    return printBits(out, set.bits(), kIdClassificationNames);
}
WideStream& printVcosClassifications(WideStream& out, VcosClassificationSet set) {
    return printBits(out, set.bits(), kVcosClassificationNames);
}
WideStream& printVcosAnnotations(WideStream& out, VcosAnnotationSet set) {
    return printBits(out, set.bits(), kVcosAnnotationNames);
}

// Tests the flags one by one because their bits have gaps: 0x21 prints 1USE and FULL, while bits 2
// to 4 print nothing.
WideStream& printUseFlags(WideStream& out, std::uint32_t useFlags) {
    if (useFlags & useFlag::USE1) out << u" 1USE";
    if (useFlags & useFlag::USE2) out << u" 2USE";
    if (useFlags & useFlag::FULL) out << u" FULL";
    if (useFlags & useFlag::UP) out << u" UP";
    return out;
}

// For these kinds the printers show the node's own text, for the rest the kind's display text. The
// answer also picks the layout of the detailed dump, so a change here reaches all three node
// printers.
bool isLeafKind(TKIND kind) {
    switch (kind) {
        case TKIND::DUAL:
        case TKIND::ID:
        case TKIND::INT:
        case TKIND::DOUBLE:
        case TKIND::CHARVECTOR:
        case TKIND::BANG:
        case TKIND::ANONID:
        case TKIND::FIELD:
        case TKIND::CELLMARK:
        case TKIND::COMMENT:
        case TKIND::BLKCOM:
        case TKIND::STRING:
        case TKIND::HEX:
        case TKIND::BINARY:
            return true;
        default:
            return false;
    }
}

WideStream& printNodeText(WideStream& out, const TreeNode* node) {
    if (node->isNull()) return out << u"<VOID>";
    if (isLeafKind(node->kind)) return out << node->text.get();
    return nodeKindDisplayText(out, node->kind);
}

WideStream& printNodeRef(WideStream& out, const TreeNode* node) {
    if (node->isNull()) return out << u"<NullNode>";
    out << u'<';
    out.builder().appendUnsigned(node->serial);
    out << u"> ";
    if (isLeafKind(node->kind)) {
        out << node->text.get() << u' ' << node->idUse << u" (";
        out.builder().appendUnsigned(node->value);
        return out << u')';
    }
    nodeKindDisplayText(out, node->kind);
    return out << u' ';
}

WideStream& operator<<(WideStream& out, TreeNodePrinter::Details d) {
    const TreeNode* n = d.node;
    if (n == nullptr) {
        out << u"TreeNodePrinter::Details ZERO POINTER!!!!!";
        endLine(out);
        return out;
    }
    if (n->isNull()) {
        out << u"TreeNodePrinter::Details Null Node!";
        endLine(out);
        return out;
    }
    const NodePosition pos = n->position;
    // Tested before the first character goes out: getLine would throw without a map as well, but
    // only after the serial had been written.
    if (!pos.hasMap()) throw FatalInternalException();
    auto& b = out.builder();
    b.appendUnsigned(n->serial, 4);
    out << u": ";
    b.appendUnsigned(pos.getLine(), 3);
    out << u'/';
    b.appendUnsigned(pos.getColumn(), 2);
    out << u' ';
    b.appendUnsigned(pos.getPosition(), 4);
    out << u"| ";
    b.appendPadded(nodeKindDisplayText(n->kind), 15, Align::Right);
    out << u" |";
    for (const TreeNode* link : {n->left, n->right, n->next, n->backLink, n->nextOccurrence, n->definition})
        printLink(out, link);

    if (isLeafKind(n->kind)) {
        out << u' ' << n->text.get();
        endLine(out);
        out << kIndent;
        // Value 0 hides the whole group, the use included. Otherwise it holds the value, the
        // text's length in code units and the use. The cast prints 0xFFFFFFFF as -1.
        if (n->value != 0) {
            out << u'#';
            b.appendDecimal(static_cast<std::int32_t>(n->value));
            out << u' ';
            b.appendDecimal(static_cast<std::int32_t>(static_cast<std::uint32_t>(n->text.size())));
            out << u' ' << n->idUse;
        }
        if (n->idKey != IdKey::NO_MATCH) out << u" DOPE " << n->idKey << u' ';
        if (n->dataType != DT_UNKNOWN) out << u" TYPE " << n->dataType << u' ';
        printAnalysisSets(out, n);
        endLine(out);
        return out;
    }
    // Shows its value even when that is 0, on the second line, and leaves the data type out.
    if (n->kind == TKIND::DCALL) {
        endLine(out);
        out << kIndent << u"V=";
        b.appendDecimal(static_cast<std::int32_t>(n->value));
        out << u", ";
        printAnalysisSets(out, n);
        endLine(out);
        return out;
    }
    // A class definition shows its value even when it is 0; the other kinds that get here drop a
    // 0.
    if (n->kind == TKIND::CLASSDEF || n->value != 0) {
        out << u"V=";
        b.appendDecimal(static_cast<std::int32_t>(n->value));
    }
    endLine(out);
    out << kIndent;
    if (n->dataType != DT_UNKNOWN) out << u" TYPE " << n->dataType;
    printAnalysisSets(out, n);
    endLine(out);
    return out;
}

WideStream& printSubtreeNodes(WideStream& out, const TreeNode* node) {
    // Each entry starts a list walk; the order is that of the recursive
    // definition: a definition JOIN, the left list, the right list, then next.
    std::vector<const TreeNode*> stack{node};
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->isNull()) continue;
        out << TreeNodePrinter::Details{n};
        // A JOIN leads on only to children that are JOINs themselves, left before right. Its next
        // link and its other children are not followed.
        if (n->kind == TKIND::JOIN) {
            if (n->right->kind == TKIND::JOIN) stack.push_back(n->right);
            if (n->left->kind == TKIND::JOIN) stack.push_back(n->left);
            continue;
        }
        // Pushed first, so it comes out after everything below this node. It may be the null node,
        // which the test at the top of the loop drops.
        stack.push_back(n->next);
        if (!n->right->isNull()) stack.push_back(n->right);
        if (!n->left->isNull()) stack.push_back(n->left);
        // No record is kept of the JOINs already printed, so one that defines several nodes is
        // printed again for each of them.
        if (n->definition->kind == TKIND::JOIN) stack.push_back(n->definition);
    }
    return out;
}

namespace {

void listingLine(WideStream& out, const CallListingContext& c, char16_t letter, std::uint32_t depth,
                 std::uint32_t position, std::u16string_view text) {
    auto& b = out.builder();
    out << letter;
    b.appendUnsigned(depth);
    out << u' ';
    b.appendUnsigned(c.lineMap ? c.lineMap->pos2line(position) : 0);
    out << u' ';
    b.appendUnsigned(c.lineMap ? c.lineMap->pos2char(position) : 0);
    out << u' ' << text << u'\n';
}

}  // namespace

WideStream& printSubtree(WideStream& out, const CallListingContext& c) {
    // One word for each symbol record; bit d means the symbol was already listed at depth d, so
    // repeated calls in one function body give one line.
    std::vector<std::uint32_t> seen(c.symbolCount, 0);
    struct Task {
        const TreeNode* node;
        std::uint32_t depth;
        bool clearAfterFunction;
    };
    std::vector<Task> stack;
    if (c.root != nullptr) stack.push_back({c.root, 0, false});
    while (!stack.empty()) {
        const Task t = stack.back();
        stack.pop_back();
        const std::uint32_t depth = t.depth;
        if (t.clearAfterFunction) {
            // Leaving a function forgets what its nested levels listed.
            const std::uint32_t keep = depth >= 31 ? ~0u : (2u << depth) - 1u;
            // Leaving a function at depth 1 gives keep = 4 - 1 = 3: the marks of depths 0 and 1
            // stay, those of its body at depth 2 go. From depth 31 on all bits are kept, which
            // also avoids a shift by 32 or more.
            for (std::uint32_t& w : seen) w &= keep;
            continue;
        }
        const TreeNode* n = t.node;
        if (n->isNull()) continue;
        // Done before the switch, so the branches that end in continue still reach the next
        // sibling.
        stack.push_back({n->next, depth, false});
        switch (n->kind) {
            case TKIND::FUNCTION: {
                // The function's left side is read only for this name and never walked; just the
                // right side is, one level deeper.
                const TreeNode* name = n->left->right->left;
                if (name->kind != TKIND::ID) throw FatalInternalException();
                const char16_t letter = depth > 0 ? u'N' : (name->value == 1 ? u'M' : u'S');
                listingLine(out, c, letter, depth, name->getPos(), name->text.view());
                // The function node's value serves as a source position here, whereas the name's
                // value is a record number.
                listingLine(out, c, u'E', depth, n->value, name->text.view());
                // Pushed before the body so that it comes out after it, once the deeper marks can
                // go. Its node is not read, because the flag is tested first.
                stack.push_back({nullNode(), depth, true});
                stack.push_back({n->right, depth + 1, false});
                continue;
            }
            case TKIND::ANON:
                // An anonymous function is not entered, so calls inside it are not listed.
                listingLine(out, c, u'A', depth, n->getPos(), u"");
                listingLine(out, c, u'E', depth, anonymousFunctionEndPosition(n), u"");
                continue;
            case TKIND::AT:
            case TKIND::CALL:
            case TKIND::DCALL: {
                const TreeNode* name = n->left;
                // For a listed name only the right side is walked, even if the name was marked
                // before. Any other name leaves the switch for the ordinary walk of both sides.
                if (c.listed(name)) {
                    const std::uint32_t bit = 1u << (depth % 32);
                    // A record index beyond the table is listed without being remembered.
                    std::uint32_t* word = name->value < seen.size() ? &seen[name->value] : nullptr;
                    if (word == nullptr || (*word & bit) == 0) {
                        if (word != nullptr) *word |= bit;
                        listingLine(out, c, u'U', depth, name->getPos(), name->text.view());
                    }
                    if (!n->right->isNull()) stack.push_back({n->right, depth, false});
                    continue;
                }
                break;
            }
            default:
                break;
        }
        // Right goes in before left, so the left side and all below it are finished first.
        if (!n->right->isNull()) stack.push_back({n->right, depth, false});
        if (!n->left->isNull()) stack.push_back({n->left, depth, false});
    }
    return out;
}

}  // namespace ca::core
