// What an identifier use says about its symbol: the Clue of each use, how
// Clues combine over the occurrences of a record, and the classification
// flags each use adds to a record.
#pragma once

#include <array>
#include <cstdint>

#include "core/NodeEnums.hpp"

namespace ca::core::clue {

// Rows and columns of the combination table: the twelve Clues and a
// thirteenth value that combines to Err with everything.
constexpr unsigned kCombinedClueCount = 13;

namespace detail {
constexpr std::uint8_t X = 12;  // the value without a use

using Row = std::array<std::uint8_t, kCombinedClueCount>;

// Row: the current Clue; column: the further one.
constexpr std::array<Row, kCombinedClueCount> kCombination{{
    //  Err Fd  Fu  Vd  Va  Vu  Du  Amb Cd  Cu  Ev  En  12
    {Err, Err, Err, Err, Err, Err, Err, Err, Err, Err, Err, Err, Err},  // Err
    {Err, Err, Fd, Err, Err, Err, Fd, Fd, Err, Err, Err, Err, Err},     // Fd
    {Err, Fd, Fu, Err, Err, Err, Fu, Fu, Cd, Cu, Err, Err, Err},        // Fu
    {Err, Err, Err, Vd, Vd, Vd, Vd, Vd, Err, Err, Err, Err, Err},       // Vd
    {Err, Err, Err, Vd, Va, Va, Va, Va, Err, Err, Err, Err, Err},       // Va
    {Err, Err, Err, Vd, Va, Vu, Vu, Vu, Err, Err, Ev, En, Err},         // Vu
    {Err, Fd, Fu, Vd, Va, Vu, Du, Du, Cd, Cu, Err, Err, Err},           // Du
    {Err, Fd, Fu, Vd, Va, Vu, Du, Amb, Cd, Cu, Ev, En, Err},            // Amb
    {Err, Err, Cd, Err, Err, Err, Cd, Cd, Err, Cd, Err, Err, Err},      // Cd
    {Err, Err, Cu, Err, Err, Err, Cu, Cu, Cd, Cu, Err, Err, Err},       // Cu
    {Err, Err, Err, Err, Err, Ev, Err, Ev, Err, Err, Err, Err, Err},    // Ev
    {Err, Err, Err, Err, Err, En, Err, En, Err, Err, Err, Err, Err},    // En
    {Err, Err, Err, Err, Err, Err, Err, Err, Err, Err, Err, Err, Err},  // 12
}};

static_assert(X == kClueCount);

constexpr std::array<std::uint8_t, ca::core::idUse::kIdUseCount> kClueOfUse{
    Err,  // None
    Fd,   // FunDef
    Fd,   // SubfunDef
    Fd,   // NestDef
    Vd,   // InVar
    Vd,   // OutVar
    Vd,   // Global
    Vd,   // Pers
    Va,   // VarAsg
    Va,   // VarFor
    Va,   // VarAsgCell
    Va,   // VarAsgIx
    Va,   // VarAsgIxCol
    Vu,   // VarIxCol
    Va,   // VarAsgDot
    Du,   // VarDot
    Amb,  // VarUse
    Amb,  // VarUseIx
    Vu,   // VarUseCell
    Fu,   // FunUseAt
    Fu,   // FunUseDual
    Va,   // VarDefInFcn
    Vu,   // VarSave
    Amb,  // VarClear
    Cd,   // ClassDef
    Cd,   // ClassSubDef
    Cd,   // NestClassDef
    Cu,   // ClassRef
    Vd,   // PropDef
    Fd,   // MethDef
    Ev,   // EventDef
    En,   // EnumDef
    Va,   // CatchDef
    Va,   // VarAsgIdxDot
    Fu,   // ValidatorDec
    Va,   // ArgumentSignature
    Fu,   // StaticImport
};

}  // namespace detail

// The Clue of a record whose Clue is `current` after a further occurrence of
// Clue `further`. Symmetric; Amb is the identity; Err means the uses conflict.
inline Clue combine(Clue current, Clue further) {
    if (current >= kCombinedClueCount || further >= kCombinedClueCount) return Err;
    return static_cast<Clue>(detail::kCombination[current][further]);
}

// The Clue a use by itself gives its record.
inline Clue fromIdUse(ca::core::idUse::IdUse use) {
    return use < detail::kClueOfUse.size() ? static_cast<Clue>(detail::kClueOfUse[use]) : Err;
}

}  // namespace ca::core::clue

namespace ca::nameresolution {

namespace detail {

using ca::core::IdClassification;
using ca::core::VcosClassification;
namespace u = ca::core::idUse;

template <class E>
constexpr std::uint32_t bit(E e) {
    return 1u << static_cast<std::uint32_t>(e);
}

constexpr std::uint32_t idClassificationBits(u::IdUse use) {
    std::uint32_t s = 0;
    switch (use) {
    case u::None:
    case u::VarClear:
        s = bit(IdClassification::Unclassified);
        break;
    case u::FunDef:
    case u::VarAsgDot:
    case u::FunUseAt:
    case u::FunUseDual:
    case u::EventDef:
    case u::EnumDef:
    case u::VarAsgIdxDot:
        s = bit(IdClassification::IsUsed) | bit(IdClassification::IsSet);
        break;
    case u::SubfunDef:
    case u::NestDef:
    case u::VarAsg:
    case u::VarFor:
    case u::VarAsgCell:
    case u::VarAsgIx:
    case u::VarAsgIxCol:
    case u::VarDefInFcn:
    case u::ClassDef:
    case u::ClassSubDef:
    case u::NestClassDef:
    case u::PropDef:
    case u::MethDef:
    case u::CatchDef:
        s = bit(IdClassification::IsSet);
        break;
    case u::InVar:
        s = bit(IdClassification::IsSet) | bit(IdClassification::IN);
        break;
    case u::OutVar:
        s = bit(IdClassification::IsUsed) | bit(IdClassification::OUT);
        break;
    case u::Global:
        s = bit(IdClassification::GLO);
        break;
    case u::Pers:
        s = bit(IdClassification::PER);
        break;
    case u::VarIxCol:
    case u::VarDot:
    case u::VarUse:
    case u::VarUseIx:
    case u::VarUseCell:
    case u::VarSave:
    case u::ClassRef:
    case u::ValidatorDec:
        s = bit(IdClassification::IsUsed);
        break;
    case u::ArgumentSignature:
        s = bit(IdClassification::ArgumentValidation);
        break;
    case u::StaticImport:
        s = bit(IdClassification::IsUsed) | bit(IdClassification::StaticImport);
        break;
    }
    return s;
}

constexpr std::uint32_t vcosClassificationBits(u::IdUse use) {
    std::uint32_t s = 0;
    switch (use) {
    case u::ClassDef:
    case u::ClassSubDef:
    case u::NestClassDef:
    case u::ClassRef:
        s = bit(VcosClassification::Class);
        break;
    case u::PropDef:
        s = bit(VcosClassification::Property);
        break;
    case u::MethDef:
        s = bit(VcosClassification::Method);
        break;
    case u::EventDef:
        s = bit(VcosClassification::Event);
        break;
    case u::EnumDef:
        s = bit(VcosClassification::Enum);
        break;
    default:
        break;
    }
    return s;
}

}  // namespace detail

// The identifier flags a use adds to its record (the empty set beyond the
// known uses).
inline ca::core::IdClassificationSet idUseToIdClassification(ca::core::idUse::IdUse use) {
    return ca::core::IdClassificationSet(detail::idClassificationBits(use));
}
// The class-system flags a use adds to its record.
inline ca::core::VcosClassificationSet idUseToVcosClassification(ca::core::idUse::IdUse use) {
    return ca::core::VcosClassificationSet(detail::vcosClassificationBits(use));
}

}  // namespace ca::nameresolution
