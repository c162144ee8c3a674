// Which identifier uses give their variable a value.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::lint {

// Inputs, outputs, globals and persistents, every assignment form, loop
// variables, definitions in a nested function and catch identifiers.
inline bool isDefinitionUse(ca::core::idUse::IdUse u) {
    namespace idUse = ca::core::idUse;
    switch (u) {
        case idUse::InVar:
        case idUse::OutVar:
        case idUse::Global:
        case idUse::Pers:
        case idUse::VarAsg:
        case idUse::VarFor:
        case idUse::VarAsgCell:
        case idUse::VarAsgIx:
        case idUse::VarAsgIxCol:
        case idUse::VarAsgDot:
        case idUse::VarDefInFcn:
        case idUse::CatchDef:
        case idUse::VarAsgIdxDot:
            return true;
        default:
            return false;
    }
}

}  // namespace ca::lint
