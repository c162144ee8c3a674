// Type combination, operator, class-name and literal rules, and the table of
// known functions.
#include "analyses/flow/TypeRules.hpp"

#include <array>
#include <type_traits>
#include <variant>

namespace ca::types {

using ca::core::TKIND;
namespace {

constexpr DataType UNK = ca::core::DT_UNK;
constexpr DataType UNKNOWN = ca::core::DT_UNKNOWN;

bool isDistributedType(DataType t) { return t == ca::core::DT_CODISTRIBUTED || t == ca::core::DT_DISTRIBUTED; }

// Compares enumerator values, so it depends on the order of DataType. Two ranges are needed
// because the numbering is interrupted after INT8: by the bounds of isConcreteDataType, INT8 is 11
// and the next definite type, SPARSE, is 14.
bool isNumericType(DataType t) {
    return (t >= ca::core::DT_DOUBLE && t <= ca::core::DT_INT8) || (t >= ca::core::DT_UINT16 && t <= ca::core::DT_UINT8);
}

// Looks only at the kind of the node itself. A variable that holds a number does not count, so
// binaryOperationType treats S * 2 and S * x differently.
bool isNumberLiteral(const TreeNode* n) {
    return n->is(TKIND::INT) || n->is(TKIND::DOUBLE) || n->is(TKIND::HEX) || n->is(TKIND::BINARY);
}

}  // namespace

// Decides by the new element e first and then by the accumulated type a, so the order of the tests
// matters: the special types are handled before the numeric ones, and the last line serves what is
// left. UNK as the accumulated type is not final, because a later element can still fix the
// result: UNK followed by CELL gives CELL, whereas UNK followed by INT8 stays UNK.
DataType combineElementTypes(DataType a, DataType e) {
    using namespace ca::core;
    // Captures a by value and tests it against a short list; a itself is not changed anywhere in
    // this function.
    auto in = [a](std::initializer_list<DataType> set) {
        for (DataType t : set)
            if (a == t) return true;
        return false;
    };
    // An element of type UNK discards whatever was accumulated, even a distributed type, so this
    // test has to come before the branches that keep a.
    if (e == DT_UNK) return DT_UNK;
    // A cell takes over from the earlier elements unless they are distributed or string: INT8 then
    // CELL gives CELL, but STRING then CELL stays STRING.
    if (e == DT_CELL) return in({DT_CODISTRIBUTED, DT_DISTRIBUTED, DT_STRING}) ? a : DT_CELL;
    if (e == DT_CHAR || e == DT_SPARSE) {
        if (in({DT_CELL, DT_CODISTRIBUTED, DT_DISTRIBUTED})) return a;
        // CHAR and SPARSE do not mix: CHAR then SPARSE gives UNK, while SPARSE then SPARSE stays
        // SPARSE. Earlier types not named in these two tests, such as INT8, give way to e.
        if (in({DT_CHAR, DT_SPARSE})) return a == e ? a : DT_UNK;
        return e;
    }
    // The first distributed type wins, so CODISTRIBUTED then DISTRIBUTED stays CODISTRIBUTED.
    if (isDistributedType(e)) return isDistributedType(a) ? a : e;
    if (isNumericType(e)) {
        if (in({DT_CELL, DT_CHAR, DT_CODISTRIBUTED, DT_DISTRIBUTED, DT_SPARSE})) return a;
        if (a == DT_DOUBLE || (a == DT_FLINT && e == DT_DOUBLE)) return DT_DOUBLE;
        // FLINT yields to a more specific numeric type: FLINT then INT8 gives INT8.
        if (a == DT_FLINT) return e;
        // Two different integer types have no combined type here: INT8 then UINT8 gives UNK.
        return a == e ? a : DT_UNK;
    }
    if (e == DT_STRING) return isDistributedType(a) ? a : DT_STRING;
    // Unlike UNK, UNKNOWN is ignored by updatedType, so a list that ends in an element without a
    // type leaves the receiving node's type as it was.
    if (e == DT_UNKNOWN) return DT_UNKNOWN;
    // vException, parallel_pool_Constant, struct
    if (isDistributedType(a)) return a;
    return a == e ? a : DT_UNK;
}

// Folds the list from left to right, with the first element's type as the start value; a list of
// one element returns that type uncombined. For FLINT, INT8, CHAR the running type goes FLINT,
// INT8, CHAR. The fold must not stop early at UNK, since a later element can replace it.
DataType combineListTypes(const TreeNode* first) {
    DataType a = first->getDataType();
    // The type is read before this test, so first must point to a node object even for an empty
    // list; the result is then whatever type that null node reports.
    if (first->isNull()) return a;
    for (const TreeNode* n = first->getNext(); !n->isNull(); n = n->getNext()) a = combineElementTypes(a, n->getDataType());
    return a;
}

namespace {

// Filled at compile time by calling operatorRule for each kind number, so this table and
// isTypedBinaryOperator share one source. A new operator is added in operatorRule, not here.
constexpr std::array<OperatorRule, ca::core::kKindCount> kOperatorRules = [] {
    std::array<OperatorRule, ca::core::kKindCount> r{};
    for (unsigned k = 0; k < r.size(); ++k) r[k] = operatorRule(static_cast<TKIND>(k));
    return r;
}();

}  // namespace

// Works in two stages: the operand types give a combined type d, then the operator's rule may
// withdraw a SPARSE result. A distributed operand decides d whatever the other one is, with the
// left taking precedence. Two plain numeric operands give UNK, not their own type, since only
// distributed, sparse and string results are derived here.
DataType binaryOperationType(TKIND op, const TreeNode* left, const TreeNode* right) {
    using namespace ca::core;
    DataType l = left->getDataType();
    DataType r = right->getDataType();
    DataType d = DT_UNK;
    bool distributed = true;
    if (isDistributedType(l)) {
        d = l;
    } else if (isDistributedType(r)) {
        d = r;
    } else {
        distributed = false;
        // From here on d is SPARSE exactly when at least one operand is sparse and neither is
        // distributed; the rules below test whether that one operand is enough.
        d = (l == DT_SPARSE || r == DT_SPARSE) ? DT_SPARSE : DT_UNK;
    }
    // A number literal next to a sparse operand counts as sparse, so it does not spoil the result:
    // for S * 2, r becomes SPARSE and the BothSparse rule keeps SPARSE, while S * x with a DOUBLE
    // variable x gives UNK. With a distributed operand d is already settled, and the sparse tests
    // below do not apply to it.
    if (!distributed) {
        if (r == DT_SPARSE && isNumberLiteral(left)) l = DT_SPARSE;
        if (l == DT_SPARSE && isNumberLiteral(right)) r = DT_SPARSE;
    }
    auto const k = static_cast<unsigned>(op);
    // A kind number beyond the table is treated as an untyped operator instead of being used as an
    // index.
    switch (k < kOperatorRules.size() ? kOperatorRules[k] : OperatorRule::None) {
        case OperatorRule::Elementwise:
            return d;
        case OperatorRule::LeftSparse:
            // Only a SPARSE result is questioned; a distributed d passes through unchanged. A
            // DOUBLE variable on the left of DOTDIV with a sparse right operand gives UNK.
            return d == DT_SPARSE && l != DT_SPARSE ? DT_UNK : d;
        case OperatorRule::RightSparse:
            return d == DT_SPARSE && r != DT_SPARSE ? DT_UNK : d;
        case OperatorRule::Plus:
            // Needs its own test because d is UNK for two strings. Every other pair of operands is
            // judged by the BothSparse rule below.
            if (l == DT_STRING && r == DT_STRING) return DT_STRING;
            [[fallthrough]];
        case OperatorRule::BothSparse:
            return d == DT_SPARSE && !(l == DT_SPARSE && r == DT_SPARSE) ? DT_UNK : d;
        case OperatorRule::None:
            // UNKNOWN rather than UNK: passed to updatedType it changes nothing, whereas UNK would
            // erase a type the node already has.
            return DT_UNKNOWN;
    }
    return DT_UNKNOWN;
}

// Only a plain identifier can name a class here; other node kinds, and identifiers without a case
// below, give UNK. The match is on the identifier's key, so no text is compared.
DataType dataTypeOfClassName(const TreeNode* name) {
    using namespace ca::core;
    if (!name->is(TKIND::ID)) return DT_UNK;
    switch (name->getIdKey()) {
        case IdKey::K_struct: return DT_STRUCT;
        case IdKey::K_cell: return DT_CELL;
        case IdKey::K_string: return DT_STRING;
        case IdKey::K_char: return DT_CHAR;
        case IdKey::K_double: return DT_DOUBLE;
        case IdKey::K_int8: return DT_INT8;
        case IdKey::K_uint8: return DT_UINT8;
        case IdKey::K_int16: return DT_INT16;
        case IdKey::K_uint16: return DT_UINT16;
        case IdKey::K_int32: return DT_INT32;
        case IdKey::K_uint32: return DT_UINT32;
        case IdKey::K_int64: return DT_INT64;
        case IdKey::K_uint64: return DT_UINT64;
        default: return DT_UNK;
    }
}

DataType dataTypeOfNumericValue(const ca::core::LiteralValue& value) {
    using namespace ca::core;
    // The alternative held by the value decides, not its magnitude: a 3 stored as double gives
    // DOUBLE, not FLINT. The decay is needed because v arrives as a const reference, which would
    // match none of the types. An alternative added to the variant later would end in the final
    // branch without a compile error.
    return std::visit(
        [](const auto& v) -> DataType {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) return DT_DOUBLE;
            else if constexpr (std::is_same_v<T, std::uint8_t>) return DT_UINT8;
            else if constexpr (std::is_same_v<T, std::uint16_t>) return DT_UINT16;
            else if constexpr (std::is_same_v<T, std::uint32_t>) return DT_UINT32;
            else if constexpr (std::is_same_v<T, std::uint64_t>) return DT_UINT64;
            else if constexpr (std::is_same_v<T, std::int8_t>) return DT_INT8;
            else if constexpr (std::is_same_v<T, std::int16_t>) return DT_INT16;
            else if constexpr (std::is_same_v<T, std::int32_t>) return DT_INT32;
            else if constexpr (std::is_same_v<T, std::int64_t>) return DT_INT64;
            else return DT_UNKNOWN;  // imaginary
        },
        value.variant());
}

// Depends on enumerator order, like isNumericType: a type inserted into the enumeration can move
// into or out of these ranges. UNK, which is 0, lies below the first range.
bool isConcreteDataType(DataType t) {
    return (t >= ca::core::DT_CELL && t <= ca::core::DT_INT8) || (t >= ca::core::DT_SPARSE && t <= ca::core::DT_UINT8);
}

namespace {

// One source row of the call table; makeCallTable moves rule and type to the slot numbered by key,
// so the order of rows has no meaning.
struct CallRow {
    IdKey key;
    CallRule rule;
    // UNKNOWN in rows whose type comes from the arguments, such as those with FirstArgument or
    // Concatenate. The spdiags, eig and accumarray rows carry SPARSE although their rules are
    // conditional.
    DataType type;
};

using namespace ca::core;
// The known functions whose results type inference knows.
constexpr CallRow kCallRows[] = {
    {IdKey::K_num2cell, CallRule::Give, DT_CELL},
    {IdKey::K_struct2cell, CallRule::Give, DT_CELL},
    {IdKey::K_table2cell, CallRule::Give, DT_CELL},
    {IdKey::K_cellstr, CallRule::Give, DT_CELL},
    {IdKey::K_mat2cell, CallRule::Give, DT_CELL},
    {IdKey::K_distributed, CallRule::Give, DT_DISTRIBUTED},
    {IdKey::K_codistributed, CallRule::Give, DT_CODISTRIBUTED},
    {IdKey::K_isdistributed, CallRule::Nothing, DT_UNKNOWN},
    {IdKey::K_iscodistributed, CallRule::Nothing, DT_UNKNOWN},
    {IdKey::K_isreplicated, CallRule::Nothing, DT_UNKNOWN},
    {IdKey::K_gather, CallRule::Give, DT_UNKNOWN},
    {IdKey::K_getLocalPart, CallRule::Give, DT_UNKNOWN},
    {IdKey::K_labindex, CallRule::Give, DT_FLINT},
    {IdKey::K_numel, CallRule::Give, DT_FLINT},
    {IdKey::K_ndims, CallRule::Give, DT_FLINT},
    {IdKey::K_length, CallRule::Give, DT_FLINT},
    {IdKey::K_size, CallRule::GiveAll, DT_FLINT},
    {IdKey::K_rand, CallRule::Give, DT_DOUBLE},
    {IdKey::K_randn, CallRule::Give, DT_DOUBLE},
    {IdKey::K_norm, CallRule::Give, DT_DOUBLE},
    // elementwise functions
    {IdKey::K_sin, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_sinh, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_asin, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_asinh, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_cos, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_cosh, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_acos, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_acosh, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_tan, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_tanh, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_atan, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_atanh, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_sec, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_sech, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_asec, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_asech, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_csc, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_csch, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_acsc, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_acsch, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_cot, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_coth, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_acot, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_acoth, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_exp, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_expm1, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_log, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_log1p, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_log10, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_sqrt, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_abs, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_fix, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_round, CallRule::FirstArgument, DT_UNKNOWN},
    // reductions
    {IdKey::K_min, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_max, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_sum, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_prod, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_sort, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_median, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_cumsum, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_cumprod, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_nansum, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_nanmean, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_nanmedian, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_nanstd, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_nanmin, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_nanmax, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_nanvar, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_diff, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_std, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_mean, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_var, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_trapz, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_cumtrapz, CallRule::FirstArgument, DT_UNKNOWN},
    {IdKey::K_cat, CallRule::Concatenate, DT_UNKNOWN},
    {IdKey::K_horzcat, CallRule::Concatenate, DT_UNKNOWN},
    {IdKey::K_vertcat, CallRule::Concatenate, DT_UNKNOWN},
    {IdKey::K_zeros, CallRule::Give, DT_FLINT},
    {IdKey::K_ones, CallRule::Give, DT_FLINT},
    {IdKey::K_sparse, CallRule::Give, DT_SPARSE},
    {IdKey::K_spalloc, CallRule::Give, DT_SPARSE},
    {IdKey::K_speye, CallRule::Give, DT_SPARSE},
    {IdKey::K_spones, CallRule::Give, DT_SPARSE},
    {IdKey::K_sprand, CallRule::Give, DT_SPARSE},
    {IdKey::K_sprandn, CallRule::Give, DT_SPARSE},
    {IdKey::K_sprandsym, CallRule::Give, DT_SPARSE},
    {IdKey::K_spdiags, CallRule::SpDiags, DT_SPARSE},
    {IdKey::K_eig, CallRule::Eig, DT_SPARSE},
    {IdKey::K_accumarray, CallRule::AccumArray, DT_SPARSE},
    {IdKey::K_lu, CallRule::Lu, DT_UNKNOWN},
    {IdKey::K_chol, CallRule::Chol, DT_UNKNOWN},
    {IdKey::K_ldl, CallRule::Ldl, DT_UNKNOWN},
};

// Rows indexed by key number, built at compile time.
constexpr std::array<KnownCall, kIdKeyCount> makeCallTable() {
    std::array<KnownCall, kIdKeyCount> rows{};
    // Must run before the rows are copied in: it marks every key as not known, and the next loop
    // overwrites only the listed ones.
    for (KnownCall& r : rows) r = {CallRule::Other, DT_UNK};
    // If a key were listed twice, the later row would win silently. A key number outside the table
    // would stop compilation, because the function is evaluated at compile time.
    for (CallRow const& row : kCallRows) rows[static_cast<std::uint16_t>(row.key)] = {row.rule, row.type};
    return rows;
}
constexpr std::array<KnownCall, kIdKeyCount> kCallTable = makeCallTable();

}  // namespace

// A single array access, returned by value. K_size gives GiveAll with FLINT; an identifier without
// a row gives Other with UNK, the same answer as a key number past the end of the table.
KnownCall knownCallRule(IdKey key) {
    auto const i = static_cast<std::uint16_t>(key);
    return i < kIdKeyCount ? kCallTable[i] : KnownCall{CallRule::Other, DT_UNK};
}

}  // namespace ca::types
