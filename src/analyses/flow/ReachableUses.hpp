// The use flags of reached identifiers: UP for a name shared with nested
// functions, FULL for a use that takes the whole value.
#pragma once

#include <cstdint>

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"
#include "nameresolution/CoreSymbolTable.hpp"

namespace ca::reachability {

class ReachabilityAnalysis;

// Marks the identifiers of the list from node, up to stop, and of the lists
// below it, passing over what the analysis (may be null) holds unreached.
void markReachableUses(ca::core::SymbolTable const& symbols, ReachabilityAnalysis const* reachability,
                       ca::core::TreeNode* node, ca::core::TreeNode* stop);

namespace uses {

// Which children the marking enters below a node of this kind.
enum class Descent : std::uint8_t { Both, RightOnly, None, Methods, Identifier };

constexpr Descent descentByKind(ca::core::TKIND kind) {
    using ca::core::TKIND;
    switch (kind) {
        case TKIND::ID:
            return Descent::Identifier;
        case TKIND::ANON:
            return Descent::RightOnly;
        case TKIND::METHODS:
            return Descent::Methods;
        case TKIND::IF:
        case TKIND::ELSE:
        case TKIND::ELSEIF:
        case TKIND::SWITCH:
        case TKIND::WHILE:
        case TKIND::BREAK:
        case TKIND::RETURN:
        case TKIND::GLOBAL:
        case TKIND::PERSISTENT:
        case TKIND::TRY:
        case TKIND::CATCH:
        case TKIND::CONTINUE:
        case TKIND::FUNCTION:
        case TKIND::FOR:
        case TKIND::PARFOR:
        case TKIND::LP:
        case TKIND::LB:
        case TKIND::LC:
        case TKIND::AT:
        case TKIND::DOTLP:
        case TKIND::CASE:
        case TKIND::OTHERWISE:
        case TKIND::TRANS:
        case TKIND::DOTTRANS:
        case TKIND::NOT:
        case TKIND::INT:
        case TKIND::DOUBLE:
        case TKIND::CHARVECTOR:
        case TKIND::BANG:
        case TKIND::EQUALS:
        case TKIND::CLASSDEF:
        case TKIND::QUEST:
        case TKIND::CELL:
        case TKIND::SUBSCR:
        case TKIND::CALL:
        case TKIND::EXPR:
        case TKIND::PRINT:
        case TKIND::ANONID:
        case TKIND::DCALL:
        case TKIND::UMINUS:
        case TKIND::UPLUS:
        case TKIND::ATBASE:
        case TKIND::ROW:
        case TKIND::ETC:
        case TKIND::PARENS:
        case TKIND::IFHEAD:
        case TKIND::SPMD:
        case TKIND::HEX:
        case TKIND::BINARY:
            return Descent::Both;
        default:
            // The binary operators PLUS ... NE, COLON and DOT among them.
            if (kind >= TKIND::PLUS && kind <= TKIND::NE) return Descent::Both;
            return Descent::None;
    }
}

// One entry per kind, so a walk decides with one load.
struct DescentTable {
    Descent byKind[ca::core::kKindCount];
    constexpr DescentTable() : byKind() {
        for (unsigned k = 0; k < ca::core::kKindCount; ++k) byKind[k] = descentByKind(static_cast<ca::core::TKIND>(k));
    }
};
inline constexpr DescentTable kDescent;

inline Descent descentOf(ca::core::TKIND kind) {
    auto const k = static_cast<unsigned>(kind);
    return k < ca::core::kKindCount ? kDescent.byKind[k] : Descent::None;
}

inline bool isWholeValueUse(ca::core::idUse::IdUse use) {
    namespace idUse = ca::core::idUse;
    switch (use) {
        case idUse::InVar:
        case idUse::Global:
        case idUse::Pers:
        case idUse::VarAsg:
        case idUse::VarFor:
        case idUse::VarDefInFcn:
        case idUse::CatchDef:
            return true;
        default:
            return false;
    }
}

// The flags of one reached identifier.
inline void markIdentifier(ca::core::SymbolTable const& symbols, ca::core::TreeNode* id) {
    std::uint32_t const k = id->getValue();
    if (k < symbols.getRecordCount()) {
        auto const& c = symbols.getRecord(k).idClassification;
        if (c.test(ca::core::IdClassification::CHUsed) || c.test(ca::core::IdClassification::CHSet))
            id->addUseFlags(ca::core::useFlag::UP);
    }
    if (isWholeValueUse(id->getIdUse())) id->addUseFlags(ca::core::useFlag::FULL);
}

}  // namespace uses
}  // namespace ca::reachability
