/*
 * Translates a single use of an identifier into a clue and into two sets of classification flags,
 * and merges clues. fromIdUse and combine read constant tables, while the two set functions are
 * switches over the same uses. Nothing here keeps state, so a caller gathers evidence by
 * converting each use and combining its clue with the result so far. A new use needs an entry in
 * the clue table and a look at both switches.
 */
#include "nameresolution/Clues.hpp"

#include <array>
#include <cstdint>

namespace ca::core::clue {

namespace {

// Its row and column hold nothing but Err, so combine can be given this value and still index the
// table.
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

// Ties the literal 12 to the enumeration: another clue stops the build here until X and the table
// are adapted.
static_assert(X == kClueCount);

// Indexed by the value of the use, so the entries must stand in the enumeration's order; the names
// beside them are just comments. Surplus entries fail to compile, but missing ones at the end
// silently become zero.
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

}  // namespace

// Err with anything stays Err, and Amb yields to any other clue. Swapping the two arguments
// changes nothing, but the order of three clues can: Du, Vu, Ev gives Vu and then Ev, whereas Vu,
// Ev, Du gives Ev and then Err. Values beyond the table give Err.
Clue combine(Clue current, Clue further) {
    if (current >= kCombinedClueCount || further >= kCombinedClueCount) return Err;
    return static_cast<Clue>(kCombination[current][further]);
}

Clue fromIdUse(ca::core::idUse::IdUse use) {
    return use < kClueOfUse.size() ? static_cast<Clue>(kClueOfUse[use]) : Err;
}

}  // namespace ca::core::clue

namespace ca::nameresolution {

using ca::core::IdClassification;
using ca::core::IdClassificationSet;
using ca::core::VcosClassification;
using ca::core::VcosClassificationSet;
namespace u = ca::core::idUse;

// Flags add up, so a use may be both set and used. There is no default branch: a value without a
// case returns the empty set, which differs from Unclassified.
IdClassificationSet idUseToIdClassification(u::IdUse use) {
    IdClassificationSet s;
    switch (use) {
    case u::None:
    case u::VarClear:
        // Clearing a variable counts neither as setting nor as using it.
        s.insert(IdClassification::Unclassified);
        break;
    case u::FunDef:
    case u::VarAsgDot:
    case u::FunUseAt:
    case u::FunUseDual:
    case u::EventDef:
    case u::EnumDef:
    case u::VarAsgIdxDot:
        // FunDef counts as used by its definition alone, whereas SubfunDef and NestDef below are
        // just set and need a use elsewhere.
        s.insert(IdClassification::IsUsed).insert(IdClassification::IsSet);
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
        s.insert(IdClassification::IsSet);
        break;
    case u::InVar:
        s.insert(IdClassification::IsSet).insert(IdClassification::IN);
        break;
    case u::OutVar:
        // The mirror of InVar: an input begins as set but not yet used, an output as used but not
        // yet set.
        s.insert(IdClassification::IsUsed).insert(IdClassification::OUT);
        break;
    case u::Global:
        // The declaration alone does not count as a set or a use; the same holds for Pers.
        s.insert(IdClassification::GLO);
        break;
    case u::Pers:
        s.insert(IdClassification::PER);
        break;
    case u::VarIxCol:
    case u::VarDot:
    case u::VarUse:
    case u::VarUseIx:
    case u::VarUseCell:
    case u::VarSave:
    case u::ClassRef:
    case u::ValidatorDec:
        s.insert(IdClassification::IsUsed);
        break;
    case u::ArgumentSignature:
        s.insert(IdClassification::ArgumentValidation);
        break;
    case u::StaticImport:
        s.insert(IdClassification::IsUsed).insert(IdClassification::StaticImport);
        break;
    }
    return s;
}

// Picks out the uses tied to classes and their members. A reference to a class gets the same flag
// as a definition, so the result alone can't tell them apart.
VcosClassificationSet idUseToVcosClassification(u::IdUse use) {
    VcosClassificationSet s;
    switch (use) {
    case u::ClassDef:
    case u::ClassSubDef:
    case u::NestClassDef:
    case u::ClassRef:
        s.insert(VcosClassification::Class);
        break;
    case u::PropDef:
        s.insert(VcosClassification::Property);
        break;
    case u::MethDef:
        s.insert(VcosClassification::Method);
        break;
    case u::EventDef:
        s.insert(VcosClassification::Event);
        break;
    case u::EnumDef:
        s.insert(VcosClassification::Enum);
        break;
    default:
        // Other uses, such as plain variables and functions, give the empty set.
        break;
    }
    return s;
}

}  // namespace ca::nameresolution
