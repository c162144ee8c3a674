// Value types stored in core nodes and symbol records by later stages.
#pragma once

#include <cstdint>

#include "core/EnumSet.hpp"

namespace ca::core {

// The syntactic contexts of a node, written by the context analysis.
enum Context : std::uint32_t {
    CX_FHEAD = 0,
    CX_FBODY,
    CX_SUBSCR,
    CX_TOPSUB,
    CX_EFF,
    CX_LOOP,
    CX_DOWNLOOP,
    CX_SCALAR,
    CX_COND,
    CX_ANON,
    CX_TRY,
    CX_SWITCH,
    CX_SCRIPT,
    CX_CATCH,
    CX_PFOR,
    CX_PROTO,
    CX_SPMD,
    CX_SPMDF,
    CX_METHOD,
    CX_ARGUMENTS,
    CX_NESTED,
    CX_STATICWORKSPACE,
    CX_TRANSPARENCY,
};
constexpr unsigned kContextCount = 23;
using ContextSet = ca::utils::EnumSet<Context, kContextCount>;

// Data type of an expression; 21 (DT_UNKNOWN) means no analysis set one.
// One byte, as every core node holds one.
enum DataType : std::uint8_t {
    DT_UNK = 0,
    DT_CELL,
    DT_CHAR,
    DT_CODISTRIBUTED,
    DT_DISTRIBUTED,
    DT_DOUBLE,
    DT_FLINT,
    DT_FLOAT,
    DT_INT16,
    DT_INT32,
    DT_INT64,
    DT_INT8,
    DT_EXCEPTION,
    DT_PARALLEL_POOL_CONSTANT,
    DT_SPARSE,
    DT_STRING,
    DT_STRUCT,
    DT_UINT16,
    DT_UINT32,
    DT_UINT64,
    DT_UINT8,
    DT_UNKNOWN,
};
constexpr unsigned kDataTypeCount = 22;

namespace idUse {
// How an identifier occurrence is used, written by name linking.
enum IdUse : std::uint8_t {
    None = 0,
    FunDef,
    SubfunDef,
    NestDef,
    InVar,
    OutVar,
    Global,
    Pers,
    VarAsg,
    VarFor,
    VarAsgCell,
    VarAsgIx,
    VarAsgIxCol,
    VarIxCol,
    VarAsgDot,
    VarDot,
    VarUse,
    VarUseIx,
    VarUseCell,
    FunUseAt,
    FunUseDual,
    VarDefInFcn,
    VarSave,
    VarClear,
    ClassDef,
    ClassSubDef,
    NestClassDef,
    ClassRef,
    PropDef,
    MethDef,
    EventDef,
    EnumDef,
    CatchDef,
    VarAsgIdxDot,
    ValidatorDec,
    ArgumentSignature,
    StaticImport,
};
constexpr unsigned kIdUseCount = 37;
}  // namespace idUse

// Use markings of a node (the `useFlags` word).
namespace useFlag {
constexpr std::uint32_t USE1 = 1u << 0;  // "1USE"
constexpr std::uint32_t USE2 = 1u << 1;  // "2USE"
constexpr std::uint32_t FULL = 1u << 5;
constexpr std::uint32_t UP = 1u << 6;
}  // namespace useFlag

namespace clue {
// Coarse kind of a symbol record.
enum Clue : std::uint8_t { Err = 0, Fd, Fu, Vd, Va, Vu, Du, Amb, Cd, Cu, Ev, En };
constexpr unsigned kClueCount = 12;
}  // namespace clue

// Identifier classification bits of a symbol record (value 0 prints nothing).
enum class IdClassification : std::uint32_t {
    Unclassified = 0,
    CHUsed,
    CHSet,
    Redef,
    IsChild,
    IsUsed,
    IsSet,
    GLO,
    PER,
    IN,
    OUT,
    Amb,
    Param,
    Xtrin,
    Spmdf,
    HasChild,
    ArgumentValidation,
    StaticImport,
};
constexpr unsigned kIdClassificationCount = 18;
using IdClassificationSet = ca::utils::EnumSet<IdClassification, kIdClassificationCount>;

// Class-system classification bits of a symbol record.
enum class VcosClassification : std::uint32_t { Ctor = 0, Enum, Proto, Class, Method, Property, Event };
constexpr unsigned kVcosClassificationCount = 7;
using VcosClassificationSet = ca::utils::EnumSet<VcosClassification, kVcosClassificationCount>;

// Class-system annotations of a node.
enum VcosAnnotation : std::uint32_t {
    VA_OBJ = 0,
    VA_AllProp,
    VA_AllMeth,
    VA_Enum,
    VA_Static,
    VA_Abstract,
    VA_Dependent,
    VA_Transient,
    VA_Sealed,
    VA_Obsrv,
    VA_CtorOut,
    VA_SetPriv,
    VA_GetPriv,
    VA_SetProt,
    VA_GetProt,
    VA_SetPub,
    VA_GetPub,
    VA_SetImmutable,
    VA_WeakHandle,
    VA_HandleCompatible,
};
constexpr unsigned kVcosAnnotationCount = 20;
using VcosAnnotationSet = ca::utils::EnumSet<VcosAnnotation, kVcosAnnotationCount>;

}  // namespace ca::core

namespace ca::context {
using ca::core::Context;
}  // namespace ca::context
