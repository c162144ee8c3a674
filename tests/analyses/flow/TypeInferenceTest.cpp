// Type inference: the rule tables row by row, and the types that parsed
// sources give their nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analyses/flow/FlowRun.hpp"
#include "analyses/flow/TypeInference.hpp"
#include "analyses/flow/TypeRules.hpp"
#include "stage/StageContext.hpp"

namespace {

using namespace ca::core;  // DataType codes
using ca::types::combineDefinitionTypes;
using ca::types::combineElementTypes;
using ca::types::updatedType;
using vlint_test::FlowRun;

// The tests that loop over this list cover 22 codes, so the update rule sees 22 * 22 = 484 pairs.
// Two of the codes are not ordinary types: DT_UNKNOWN means that nothing has been learned yet, and
// DT_UNK is the end state after a disagreement. A code missing from this list is skipped by those
// loops without any failure.
constexpr DataType kAll[] = {DT_UNK,    DT_CELL,   DT_CHAR,  DT_CODISTRIBUTED, DT_DISTRIBUTED,
                             DT_DOUBLE, DT_FLINT,  DT_FLOAT, DT_INT16,         DT_INT32,
                             DT_INT64,  DT_INT8,   DT_EXCEPTION, DT_PARALLEL_POOL_CONSTANT, DT_SPARSE,
                             DT_STRING, DT_STRUCT, DT_UINT16, DT_UINT32,       DT_UINT64,
                             DT_UINT8,  DT_UNKNOWN};

// A free-standing node of a kind and type, for the rules that read only
// kinds and types.
struct Node {
    TreeNode n;
    Node(TKIND kind, DataType type) {
        n.kind = kind;
        n.dataType = type;
    }
};

TEST(TypeRules, UpdateRule) {
    for (DataType now : kAll)
        for (DataType t : kAll) {
            // The first matching case decides. DT_CHAR given DT_UNKNOWN stays DT_CHAR, DT_UNKNOWN
            // given DT_CHAR becomes DT_CHAR, and DT_CHAR given DT_FLINT becomes DT_UNK. Under this
            // rule a type can change at most twice, from DT_UNKNOWN to some type and from there to
            // DT_UNK, and it never goes back.
            DataType const expected = t == DT_UNKNOWN || now == t || now == DT_UNK ? now
                                      : now == DT_UNKNOWN                        ? t
                                                                                 : DT_UNK;
            EXPECT_EQ(updatedType(now, t), expected) << now << " given " << t;
        }
}

TEST(TypeRules, SetTypeNotesTheFirstChangeOnly) {
    // The source is there only to provide an engine and its context; the nodes a and b below stand
    // outside its tree.
    FlowRun run("x = 1;\ny = 2;\n");
    ca::stage::StageContext context = run.engine.getStageContext();
    ca::types::TypeInference types(context);
    Node a(TKIND::ID, DT_UNKNOWN), b(TKIND::ID, DT_UNKNOWN);
    // setType writes a node here only while the entry is null, so the test clears it before each
    // step whose effect it wants to see. The empty state is the null node, tested with isNull.
    context.work.lastTypeChange = nullNode();
    types.setType(&a.n, DT_UNKNOWN);  // 21 changes nothing
    EXPECT_TRUE(isNull(context.work.lastTypeChange));
    types.setType(&a.n, DT_CHAR);
    EXPECT_EQ(a.n.dataType, DT_CHAR);
    EXPECT_EQ(context.work.lastTypeChange, &a.n);
    types.setType(&b.n, DT_CHAR);  // a later change keeps the first node
    EXPECT_EQ(context.work.lastTypeChange, &a.n);
    context.work.lastTypeChange = nullNode();
    types.setType(&a.n, DT_CHAR);  // the same type is no change
    EXPECT_TRUE(isNull(context.work.lastTypeChange));
    types.setType(&a.n, DT_FLINT);  // a disagreement ends at 0 and counts
    EXPECT_EQ(a.n.dataType, DT_UNK);
    EXPECT_EQ(context.work.lastTypeChange, &a.n);
    context.work.lastTypeChange = nullNode();
    types.setType(&a.n, DT_CELL);  // 0 absorbs
    EXPECT_EQ(a.n.dataType, DT_UNK);
    EXPECT_TRUE(isNull(context.work.lastTypeChange));
}

// DT_UNKNOWN is neutral on either side and DT_UNK absorbs on either side, so the order in which
// definitions are combined does not change these results. The rows agree with what updatedType
// gives for the same pairs.
TEST(TypeRules, CombinationOfDefinitions) {
    struct Row {
        DataType r, d, expected;
    } const rows[] = {
        {DT_UNKNOWN, DT_CHAR, DT_CHAR},  {DT_CHAR, DT_CHAR, DT_CHAR},     {DT_CHAR, DT_UNK, DT_UNK},
        {DT_CHAR, DT_UNKNOWN, DT_CHAR},  {DT_CHAR, DT_FLINT, DT_UNK},     {DT_UNK, DT_CHAR, DT_UNK},
        {DT_UNKNOWN, DT_UNKNOWN, DT_UNKNOWN}, {DT_UNKNOWN, DT_UNK, DT_UNK}, {DT_UNK, DT_UNKNOWN, DT_UNK},
    };
    for (Row const& row : rows) EXPECT_EQ(combineDefinitionTypes(row.r, row.d), row.expected) << row.r << ", " << row.d;
}

// Here order matters, unlike for definitions: a is the type so far and e that of the next element.
// DT_UNKNOWN is not neutral, as an untyped e turns DT_CHAR into DT_UNKNOWN, and DT_UNK does not
// absorb, as the same e turns it into DT_UNKNOWN as well. DT_DOUBLE followed by DT_INT8 stays
// DT_DOUBLE, while DT_INT16 followed by DT_DOUBLE gives DT_UNK.
TEST(TypeRules, EveryRowOfTheListCombination) {
    struct Row {
        DataType a, e, expected;
    } const rows[] = {
        // e unk
        {DT_CELL, DT_UNK, DT_UNK}, {DT_DISTRIBUTED, DT_UNK, DT_UNK},
        // e cell
        {DT_CODISTRIBUTED, DT_CELL, DT_CODISTRIBUTED}, {DT_DISTRIBUTED, DT_CELL, DT_DISTRIBUTED},
        {DT_STRING, DT_CELL, DT_STRING}, {DT_CHAR, DT_CELL, DT_CELL}, {DT_UNKNOWN, DT_CELL, DT_CELL},
        // e char or sparse
        {DT_CELL, DT_CHAR, DT_CELL}, {DT_DISTRIBUTED, DT_SPARSE, DT_DISTRIBUTED}, {DT_CHAR, DT_CHAR, DT_CHAR},
        {DT_SPARSE, DT_CHAR, DT_UNK}, {DT_SPARSE, DT_SPARSE, DT_SPARSE}, {DT_FLINT, DT_CHAR, DT_CHAR},
        {DT_STRUCT, DT_SPARSE, DT_SPARSE}, {DT_UNKNOWN, DT_CHAR, DT_CHAR},
        // e distributed
        {DT_CODISTRIBUTED, DT_DISTRIBUTED, DT_CODISTRIBUTED}, {DT_CELL, DT_DISTRIBUTED, DT_DISTRIBUTED},
        {DT_DOUBLE, DT_CODISTRIBUTED, DT_CODISTRIBUTED},
        // e numeric
        {DT_CELL, DT_INT8, DT_CELL}, {DT_CHAR, DT_DOUBLE, DT_CHAR}, {DT_SPARSE, DT_FLINT, DT_SPARSE},
        {DT_DISTRIBUTED, DT_UINT8, DT_DISTRIBUTED}, {DT_DOUBLE, DT_INT8, DT_DOUBLE}, {DT_FLINT, DT_DOUBLE, DT_DOUBLE},
        {DT_FLINT, DT_INT8, DT_INT8}, {DT_FLINT, DT_FLINT, DT_FLINT}, {DT_INT8, DT_INT8, DT_INT8},
        {DT_INT8, DT_UINT16, DT_UNK}, {DT_INT16, DT_DOUBLE, DT_UNK}, {DT_UNKNOWN, DT_FLINT, DT_UNK},
        {DT_FLOAT, DT_FLOAT, DT_FLOAT}, {DT_STRING, DT_DOUBLE, DT_UNK},
        // e string
        {DT_DISTRIBUTED, DT_STRING, DT_DISTRIBUTED}, {DT_CELL, DT_STRING, DT_STRING}, {DT_CHAR, DT_STRING, DT_STRING},
        // e unknown
        {DT_CHAR, DT_UNKNOWN, DT_UNKNOWN}, {DT_UNK, DT_UNKNOWN, DT_UNKNOWN},
        // e vException, pool constant, struct
        {DT_CODISTRIBUTED, DT_STRUCT, DT_CODISTRIBUTED}, {DT_STRUCT, DT_STRUCT, DT_STRUCT},
        {DT_CELL, DT_STRUCT, DT_UNK}, {DT_EXCEPTION, DT_EXCEPTION, DT_EXCEPTION},
        {DT_PARALLEL_POOL_CONSTANT, DT_EXCEPTION, DT_UNK}, {DT_DISTRIBUTED, DT_PARALLEL_POOL_CONSTANT, DT_DISTRIBUTED},
    };
    for (Row const& row : rows) EXPECT_EQ(combineElementTypes(row.a, row.e), row.expected) << row.a << ", " << row.e;
}

TEST(TypeRules, OperatorRule) {
    // The operand kinds are part of a row because a literal counts differently from a variable of
    // the same type. A sparse ID plus a DOUBLE literal stays DT_SPARSE, but a sparse ID divided by
    // an ID of type DT_DOUBLE gives DT_UNK.
    struct Row {
        TKIND op;
        TKIND leftKind;
        DataType l;
        TKIND rightKind;
        DataType r;
        DataType expected;
    } const rows[] = {
        // distributed operands dominate, left first
        {TKIND::PLUS, TKIND::ID, DT_DISTRIBUTED, TKIND::ID, DT_CODISTRIBUTED, DT_DISTRIBUTED},
        {TKIND::MUL, TKIND::ID, DT_SPARSE, TKIND::ID, DT_CODISTRIBUTED, DT_CODISTRIBUTED},
        {TKIND::DOTDIV, TKIND::INT, DT_FLINT, TKIND::ID, DT_DISTRIBUTED, DT_DISTRIBUTED},
        // sparse and the literal adjustment
        {TKIND::DOTMUL, TKIND::ID, DT_SPARSE, TKIND::INT, DT_FLINT, DT_SPARSE},
        {TKIND::DOTMUL, TKIND::ID, DT_CHAR, TKIND::ID, DT_SPARSE, DT_SPARSE},
        {TKIND::PLUS, TKIND::ID, DT_SPARSE, TKIND::DOUBLE, DT_DOUBLE, DT_SPARSE},
        {TKIND::PLUS, TKIND::HEX, DT_UINT8, TKIND::ID, DT_SPARSE, DT_SPARSE},
        {TKIND::PLUS, TKIND::ID, DT_SPARSE, TKIND::ID, DT_CHAR, DT_UNK},
        {TKIND::MINUS, TKIND::ID, DT_SPARSE, TKIND::ID, DT_SPARSE, DT_SPARSE},
        {TKIND::MINUS, TKIND::ID, DT_FLINT, TKIND::ID, DT_SPARSE, DT_UNK},
        {TKIND::MUL, TKIND::BINARY, DT_UINT8, TKIND::ID, DT_SPARSE, DT_SPARSE},
        {TKIND::DIV, TKIND::ID, DT_SPARSE, TKIND::ID, DT_DOUBLE, DT_UNK},
        {TKIND::LDIV, TKIND::ID, DT_SPARSE, TKIND::INT, DT_FLINT, DT_SPARSE},
        // DOTDIV and DOTEXP need a sparse left, DOTLDIV a sparse right
        {TKIND::DOTDIV, TKIND::ID, DT_SPARSE, TKIND::ID, DT_DOUBLE, DT_SPARSE},
        {TKIND::DOTDIV, TKIND::ID, DT_DOUBLE, TKIND::ID, DT_SPARSE, DT_UNK},
        {TKIND::DOTEXP, TKIND::ID, DT_FLINT, TKIND::ID, DT_SPARSE, DT_UNK},
        {TKIND::DOTEXP, TKIND::ID, DT_SPARSE, TKIND::ID, DT_FLINT, DT_SPARSE},
        {TKIND::DOTLDIV, TKIND::ID, DT_SPARSE, TKIND::ID, DT_FLINT, DT_UNK},
        {TKIND::DOTLDIV, TKIND::ID, DT_FLINT, TKIND::ID, DT_SPARSE, DT_SPARSE},
        {TKIND::DOTLDIV, TKIND::INT, DT_FLINT, TKIND::ID, DT_SPARSE, DT_SPARSE},
        // the comparisons and elementwise logic give the dominant type
        {TKIND::LT, TKIND::ID, DT_DOUBLE, TKIND::ID, DT_SPARSE, DT_SPARSE},
        {TKIND::EQ, TKIND::ID, DT_CHAR, TKIND::ID, DT_CHAR, DT_UNK},
        {TKIND::AND, TKIND::ID, DT_SPARSE, TKIND::ID, DT_CHAR, DT_SPARSE},
        {TKIND::NE, TKIND::ID, DT_CODISTRIBUTED, TKIND::ID, DT_CHAR, DT_CODISTRIBUTED},
        // strings join with PLUS only
        {TKIND::PLUS, TKIND::STRING, DT_STRING, TKIND::STRING, DT_STRING, DT_STRING},
        {TKIND::PLUS, TKIND::STRING, DT_STRING, TKIND::CHARVECTOR, DT_CHAR, DT_UNK},
        {TKIND::MINUS, TKIND::STRING, DT_STRING, TKIND::STRING, DT_STRING, DT_UNK},
        {TKIND::PLUS, TKIND::ID, DT_UNKNOWN, TKIND::ID, DT_UNKNOWN, DT_UNK},
    };
    for (Row const& row : rows) {
        Node l(row.leftKind, row.l), r(row.rightKind, row.r);
        EXPECT_EQ(ca::types::binaryOperationType(row.op, &l.n, &r.n), row.expected)
            << static_cast<int>(row.op) << " " << row.l << " " << row.r;
    }
    // These three are outside the rule, although their elementwise relatives DOTEXP and AND have
    // rows above.
    EXPECT_FALSE(ca::types::isTypedBinaryOperator(TKIND::EXP));
    EXPECT_FALSE(ca::types::isTypedBinaryOperator(TKIND::ANDAND));
    EXPECT_FALSE(ca::types::isTypedBinaryOperator(TKIND::OROR));
}

TEST(TypeRules, NumericValuesAndConcreteTypes) {
    using V = ca::core::LiteralValue;
    // Each value is built with its exact C++ type, since the type held by the literal decides the
    // result and not its size: the number 1 gives eight different answers below.
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(1.5)), DT_DOUBLE);
    // An imaginary literal stays untyped; it does not count as DT_DOUBLE.
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(lf::astapi::Imaginary{2.0})), DT_UNKNOWN);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::uint8_t{1})), DT_UINT8);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::uint16_t{1})), DT_UINT16);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::uint32_t{1})), DT_UINT32);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::uint64_t{1})), DT_UINT64);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::int8_t{1})), DT_INT8);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::int16_t{1})), DT_INT16);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::int32_t{1})), DT_INT32);
    EXPECT_EQ(ca::types::dataTypeOfNumericValue(V(std::int64_t{1})), DT_INT64);
    for (DataType t : kAll) {
        // Both special codes, the exception and the pool constant are not concrete; the other 18
        // codes are.
        bool const concrete = t != DT_UNK && t != DT_EXCEPTION && t != DT_PARALLEL_POOL_CONSTANT && t != DT_UNKNOWN;
        EXPECT_EQ(ca::types::isConcreteDataType(t), concrete) << t;
    }
}

// The second argument tells whether the reader stands inside spmd. A distributed value defined on
// one side of that border is seen from the other side as its counterpart, and a reader on the same
// side sees the type unchanged.
TEST(TypeRules, DefinitionTypeFlipsAtSpmd) {
    Node outside(TKIND::ID, DT_DISTRIBUTED), inside(TKIND::ID, DT_CODISTRIBUTED);
    // Membership of CX_SPMD in the context set is what places this definition inside spmd; its
    // type alone does not.
    inside.n.contextSet.insert(CX_SPMD);
    EXPECT_EQ(ca::types::definitionDataType(&outside.n, true), DT_CODISTRIBUTED);
    EXPECT_EQ(ca::types::definitionDataType(&outside.n, false), DT_DISTRIBUTED);
    EXPECT_EQ(ca::types::definitionDataType(&inside.n, false), DT_DISTRIBUTED);
    EXPECT_EQ(ca::types::definitionDataType(&inside.n, true), DT_CODISTRIBUTED);
    // A missing definition is answered with DT_UNKNOWN, so it is no error to ask for one.
    EXPECT_EQ(ca::types::definitionDataType(nullNode(), true), DT_UNKNOWN);
    // Through JOIN trees: the flipped leaves agree, an untyped leaf is passed.
    Node untyped(TKIND::ID, DT_UNKNOWN), text(TKIND::CHARVECTOR, DT_CHAR);
    Node inner(TKIND::JOIN, DT_UNKNOWN), outer(TKIND::JOIN, DT_UNKNOWN);
    // The tree links point at the local nodes themselves, so they must outlive the calls below.
    // The shape is outer(inner(outside, untyped), inside).
    inner.n.left = &outside.n;
    inner.n.right = &untyped.n;
    outer.n.left = &inner.n;
    outer.n.right = &inside.n;
    // Each leaf is flipped before the leaves are combined. For a reader inside spmd, outside turns
    // from DT_DISTRIBUTED into DT_CODISTRIBUTED, untyped adds nothing, and inside is
    // DT_CODISTRIBUTED already. Combined without the flip, the two typed leaves would disagree and
    // give DT_UNK.
    EXPECT_EQ(ca::types::definitionDataType(&outer.n, true), DT_CODISTRIBUTED);
    EXPECT_EQ(ca::types::definitionDataType(&outer.n, false), DT_DISTRIBUTED);
    // A typed leaf that disagrees, unlike the untyped one it replaces, spoils the result for the
    // whole tree.
    inner.n.right = &text.n;
    EXPECT_EQ(ca::types::definitionDataType(&outer.n, true), DT_UNK);
}

// The type of the k-th core ID named `name` after a run.
DataType typeOf(FlowRun const& run, std::u16string_view name, std::size_t k = 0) {
    // k counts from 0 and includes definitions as well as reads: after "a = 'abc'; b = a;" k = 1
    // is the a on the right of the second statement.
    return run.core(TKIND::ID, name, k)->getDataType();
}

// The two kinds of missing answer differ. A call from the table in a form that it gives no type
// for, such as spdiags with two arguments or sum() with none, leaves DT_UNKNOWN, which can still
// be refined. A name outside the table gives DT_UNK, which is final.
TEST(TypeCallResults, EveryRow) {
    struct Row {
        // Options depend on their position and may come through a variable. For lu, 'vector' as
        // second argument makes the third target DT_FLINT, also when v holds the text, but as
        // third argument it changes nothing. chol and ldl do accept it as third. For accumarray
        // the sixth argument must be true; a true in fifth place has no effect.
        char const* source;
        std::vector<DataType> targets;  // of a, b, c, ... (first occurrences)
    } const rows[] = {
        {"s = sparse(2);\n[a, b, c, d, e] = lu(s);\n", {DT_SPARSE, DT_SPARSE, DT_SPARSE, DT_SPARSE, DT_SPARSE}},
        {"s = sparse(2);\n[a, b, c, d, e] = lu(s, 'vector');\n", {DT_SPARSE, DT_SPARSE, DT_FLINT, DT_FLINT, DT_SPARSE}},
        {"s = sparse(2);\nv = 'vector';\n[a, b, c] = lu(s, v);\n", {DT_SPARSE, DT_SPARSE, DT_FLINT}},
        {"s = sparse(2);\n[a, b, c] = lu(s, 0, 'vector');\n", {DT_SPARSE, DT_SPARSE, DT_SPARSE}},
        {"s = 'x';\n[a, b, c] = lu(s);\n", {DT_CHAR, DT_CHAR, DT_FLINT}},
        {"[a, b, c] = lu();\n", {DT_UNKNOWN, DT_UNKNOWN, DT_UNKNOWN}},
        {"s = sparse(2);\n[a, b, c] = chol(s);\n", {DT_SPARSE, DT_FLINT, DT_SPARSE}},
        {"s = sparse(2);\n[a, b, c] = chol(s, 'lower', 'vector');\n", {DT_SPARSE, DT_FLINT, DT_FLINT}},
        {"s = 1.5;\n[a, b, c] = chol(s);\n", {DT_DOUBLE, DT_FLINT, DT_FLINT}},
        {"s = sparse(2);\n[a, b, c, d] = ldl(s);\n", {DT_SPARSE, DT_SPARSE, DT_SPARSE, DT_SPARSE}},
        {"s = sparse(2);\n[a, b, c, d] = ldl(s, 'vector');\n", {DT_SPARSE, DT_SPARSE, DT_FLINT, DT_SPARSE}},
        {"s = sparse(2);\n[a, b, c, d] = ldl(s, 'upper', 'vector');\n", {DT_SPARSE, DT_SPARSE, DT_FLINT, DT_SPARSE}},
        {"a = spdiags(1, 2, 3);\n", {DT_SPARSE}},
        {"a = spdiags(1, 2);\n", {DT_UNKNOWN}},
        {"s = sparse(2);\na = eig(s);\n", {DT_SPARSE}},
        {"s = sparse(2);\n[a, b] = eig(s);\n", {DT_UNKNOWN, DT_UNKNOWN}},
        {"a = eig(1);\n", {DT_UNKNOWN}},
        {"a = accumarray(1, 2, 3, 4, 5, true);\n", {DT_SPARSE}},
        {"t = true;\na = accumarray(1, 2, 3, 4, 5, t);\n", {DT_SPARSE}},
        {"a = accumarray(1, 2, 3, 4, 5, 0);\n", {DT_UNKNOWN}},
        {"a = accumarray(1, 2, 3, 4, true);\n", {DT_UNKNOWN}},
        {"a = num2cell(1);\nb = struct2cell(1);\nc = table2cell(1);\nd = cellstr(1);\ne = mat2cell(1);\n",
         {DT_CELL, DT_CELL, DT_CELL, DT_CELL, DT_CELL}},
        {"a = distributed(1);\nb = codistributed(1);\nc = isdistributed(1);\nd = gather(a);\n",
         {DT_DISTRIBUTED, DT_CODISTRIBUTED, DT_UNKNOWN, DT_UNKNOWN}},
        {"a = labindex;\nb = numel(1);\nc = ndims(1);\nd = length(1);\n", {DT_FLINT, DT_FLINT, DT_FLINT, DT_FLINT}},
        {"[a, b, c] = size(1);\n", {DT_FLINT, DT_FLINT, DT_FLINT}},
        {"[a, b] = zeros(1);\n", {DT_FLINT, DT_UNKNOWN}},
        {"a = rand;\nb = randn(2);\nc = norm(1);\n", {DT_DOUBLE, DT_DOUBLE, DT_DOUBLE}},
        {"a = sin('x');\nb = cumtrapz(sparse(1));\nc = sum();\n", {DT_CHAR, DT_SPARSE, DT_UNKNOWN}},
        {"a = horzcat(1.5, int8(1));\nb = cat({1}, 1);\nc = vertcat();\n", {DT_DOUBLE, DT_CELL, DT_UNKNOWN}},
        {"a = ones(3);\nb = speye(3);\nc = sprandsym(3);\nd = spones(1);\n", {DT_FLINT, DT_SPARSE, DT_SPARSE, DT_SPARSE}},
        // the class-name conversions
        {"a = int8(1);\nb = uint64(1);\nc = struct();\nd = cell(2);\ne = char(65);\n",
         {DT_INT8, DT_UINT64, DT_STRUCT, DT_CELL, DT_CHAR}},
        {"a = string(1);\nb = double(1);\nc = int16(1);\nd = uint16(1);\ne = int32(1);\n",
         {DT_STRING, DT_DOUBLE, DT_INT16, DT_UINT16, DT_INT32}},
        {"a = uint32(1);\nb = int64(1);\nc = uint8(1);\n", {DT_UINT32, DT_INT64, DT_UINT8}},
        // a known name outside the table, and an unknown one for all targets
        {"a = disp(1);\n", {DT_UNK}},
        {"[a, b, c] = myOwnFunction(1);\n", {DT_UNK, DT_UNK, DT_UNK}},
    };
    // Target i is looked up by names[i], so a row can list at most five types; a sixth would read
    // past this array.
    char16_t const* const names[] = {u"a", u"b", u"c", u"d", u"e"};
    for (Row const& row : rows) {
        FlowRun run(row.source);
        for (std::size_t i = 0; i < row.targets.size(); ++i)
            EXPECT_EQ(typeOf(run, names[i]), row.targets[i]) << row.source << "target " << i + 1;
    }
}

TEST(TypeCallResults, DottedConstructors) {
    FlowRun run(
        "a = distributed.zeros(3);\nb = codistributed.build(1, 2);\nc = parallel.pool.Constant(3);\n"
        "d = codistributed.sprandn(3);\ne = distributed.build(1);\n");
    EXPECT_EQ(typeOf(run, u"a"), DT_DISTRIBUTED);
    EXPECT_EQ(typeOf(run, u"b"), DT_CODISTRIBUTED);
    EXPECT_EQ(typeOf(run, u"c"), DT_PARALLEL_POOL_CONSTANT);
    // The part before the dot gives the type, so sprandn is DT_CODISTRIBUTED here and not
    // DT_SPARSE.
    EXPECT_EQ(typeOf(run, u"d"), DT_CODISTRIBUTED);
    // build is accepted after codistributed only, as b above shows.
    EXPECT_EQ(typeOf(run, u"e"), DT_UNKNOWN);
    FlowRun more("a = distributed.Constant(3);\nb = other.zeros(3);\nc = distributed.mine(1);\n");
    // Constant makes a pool constant only after parallel.pool; after distributed the prefix
    // decides. An unlisted prefix or an unlisted member name leaves the result untyped.
    EXPECT_EQ(typeOf(more, u"a"), DT_DISTRIBUTED);
    EXPECT_EQ(typeOf(more, u"b"), DT_UNKNOWN);
    EXPECT_EQ(typeOf(more, u"c"), DT_UNKNOWN);
    // The function requires a dotted name. Another kind of node, here a plain ID, is refused with
    // an exception and not with DT_UNKNOWN.
    Node notDot(TKIND::ID, DT_UNKNOWN);
    EXPECT_THROW(ca::types::dottedConstructorType(&notDot.n), ca::utils::FatalInternalException);
}

TEST(TypeGuards, ThroughParensNotAndAndAnd) {
    struct Row {
        char const* condition;
        DataType type;
        // 1 means that the type holds where the condition is true, 0 that it holds where the
        // condition is false. Each negation flips it, so "~(~isstruct(x))" is back at 1. The 3 is
        // a mark of this table and is never returned.
        std::uint32_t polarity;  // 3: no guard
    } const rows[] = {
        {"ischar(x)", DT_CHAR, 1},
        {"((iscell(x)))", DT_CELL, 1},
        {"~issparse(x)", DT_SPARSE, 0},
        {"~(~isstruct(x))", DT_STRUCT, 1},
        {"isdistributed(x)", DT_DISTRIBUTED, 1},
        {"~iscodistributed(x)", DT_CODISTRIBUTED, 0},
        {"isempty(x)", DT_UNKNOWN, 1},
        {"isempty(1) && ischar(x)", DT_CHAR, 1},
        {"ischar(x) && iscell(y)", DT_CHAR, 1},
        {"~(isempty(1) && iscell(x))", DT_CELL, 0},
        {"ischar(x) || iscell(x)", DT_UNKNOWN, 3},
        {"x", DT_UNKNOWN, 3},
        {"ischar(1)", DT_UNKNOWN, 3},
    };
    // Of two operands of && the first one that yields a guard wins: "isempty(1) && ischar(x)"
    // passes over the left side, since its argument is no variable, while "ischar(x) && iscell(y)"
    // guards x and ignores y. An || gives no guard. isempty(x) does name x, but with the type
    // DT_UNKNOWN.
    for (Row const& row : rows) {
        // x and y are parameters, so no assignment gives them a type before the test is reached.
        FlowRun run((std::string("function f(x, y)\nif ") + row.condition + "\nend\nend\n").c_str());
        ca::types::TypeGuard const g = ca::types::conditionTypeGuard(run.core(TKIND::IFHEAD)->getLeft());
        if (row.polarity == 3) {
            // Symbol 0 together with polarity 2 is how the function says that there is no guard.
            EXPECT_EQ(g.symbol, 0u) << row.condition;
            EXPECT_EQ(g.polarity, 2u) << row.condition;
            continue;
        }
        // The first x is the parameter in the function header. Its value must equal the symbol in
        // the guard, which ties the guard to the variable and not to one occurrence of it.
        EXPECT_EQ(g.symbol, run.core(TKIND::ID, u"x")->getValue()) << row.condition;
        EXPECT_EQ(g.type, row.type) << row.condition;
        EXPECT_EQ(g.polarity, row.polarity) << row.condition;
    }
    // A distributed operand gives no guard.
    FlowRun run("function f(y)\nx = distributed(y);\nif ischar(x)\nend\nend\n");
    EXPECT_EQ(ca::types::conditionTypeGuard(run.core(TKIND::IFHEAD)->getLeft()).symbol, 0u);
}

TEST(TypeInference, ThroughParsedSource) {
    FlowRun run(
        "function f(c, x, d0)\n"
        "a = 'abc';\nb = a;\n"
        "if c\n  e = 'a';\nelse\n  e = 1;\nend\ng = e;\n"
        "if ~ischar(x)\n  disp(x);\nelse\n  disp(x);\nend\n"
        "h = {1};\nh{2} = 3;\nk.f = 1;\n"
        "z = 1:2:9;\nw = 0.5:1:3;\nn = -sparse(1);\nm = 0x1Fs16;\nl = []; \n"
        "end\n");
    EXPECT_EQ(typeOf(run, u"b"), DT_CHAR);
    EXPECT_EQ(typeOf(run, u"a", 1), DT_CHAR);
    // e is DT_CHAR after one branch and DT_FLINT after the other, so the read after the if
    // combines both into DT_UNK.
    EXPECT_EQ(typeOf(run, u"g"), DT_UNK);
    // Occurrences 0 and 1 of x are the parameter and the one in the test itself. The guard has
    // polarity 0 because of the negation, so its type applies to the else part.
    EXPECT_EQ(typeOf(run, u"x", 2), DT_UNK);   // body of the negated test
    EXPECT_EQ(typeOf(run, u"x", 3), DT_CHAR);  // its else
    EXPECT_EQ(typeOf(run, u"h"), DT_CELL);
    // Assigning to an element keeps the container's type: h{2} = 3 does not make h a number.
    EXPECT_EQ(typeOf(run, u"h", 1), DT_CELL);
    // k is never assigned as a whole; the write to its field alone types it.
    EXPECT_EQ(typeOf(run, u"k"), DT_STRUCT);
    EXPECT_EQ(typeOf(run, u"z"), DT_FLINT);
    EXPECT_EQ(typeOf(run, u"w"), DT_UNKNOWN);  // a:b:c with a flint step but a double start
    EXPECT_EQ(typeOf(run, u"n"), DT_SPARSE);
    // The suffix s16 of the literal decides the type, not the value 0x1F, which would fit in eight
    // bits.
    EXPECT_EQ(typeOf(run, u"m"), DT_INT16);
    EXPECT_EQ(typeOf(run, u"l"), DT_UNKNOWN);
}

// The parts of a file settle one at a time, and a pass whose every read
// type was final ends them; the types and the pass count must be those of
// passes over the whole file until one changes nothing.
void expectPartsMatchWholeFile(FlowRun& run, std::string const& name, int leastPasses = 1) {
    ca::stage::StageContext context = run.engine.getStageContext();
    if (context.root == nullptr || isNull(context.root)) return;
    std::vector<TreeNode*> const nodes = run.engine.getNodeRange();
    auto types = [&] {
        std::vector<DataType> t;
        for (TreeNode const* n : nodes) t.push_back(n->dataType);
        return t;
    };
    auto reset = [&] {
        // This is needed before each run. Types never go back under the update rule, so a second
        // run that started from the results of the first would find nothing left to change and
        // stop with too low a pass count.
        for (TreeNode* n : nodes) n->dataType = DT_UNKNOWN;
    };
    reset();
    int const byPart = ca::types::TypeInference(context).inferTypes(context.root);
    std::vector<DataType> const partTypes = types();
    reset();
    ca::types::TypeInference whole(context);
    int passes = 0;
    do {
        // setType keeps the first changed node, so without this reset an entry from an earlier
        // pass would remain and the loop would run on to kMaxPasses.
        context.work.lastTypeChange = nullNode();
        // Passes are numbered from 1. The last pass, which changes nothing, is counted too, and
        // the count of inferTypes has to include it as well.
        whole.inferTypesPass(context.root, ++passes);
    } while (!isNull(context.work.lastTypeChange) && passes < ca::types::TypeInference::kMaxPasses);
    EXPECT_EQ(byPart, passes) << name;
    // A source that settled sooner than its test expects would leave the code for later passes
    // unrun, and the comparisons around this line would show little.
    EXPECT_GE(passes, leastPasses) << name;
    EXPECT_TRUE(partTypes == types()) << name;
}

TEST(TypeInference, PartsSettleAsWholeFilePasses) {
    FlowRun run(
        "x = 1;\nwhile true\n  y = x;\n  x = {};\n  z = -y;\nend\nq = 'a';\n"
        "function r = f(a)\n  r = 0;\n  for k = 1:a\n    if iscell(a)\n      r = a;\n    else\n"
        "      r = r + 1;\n    end\n  end\nend\n"
        "function g()\n  c = {};\n  for i = 1:3\n    d = c;\n    e = d;\n    c = 'txt';\n  end\n  disp(e);\nend\n"
        // The guard types the use of a after b = a has read it.
        "function h(a)\n  if iscell(a)\n    b = a;\n    disp(b);\n  end\nend\n");
    // In the loop of the script part y reads x before x = {} is reached, so the second definition
    // can affect y only in a later pass. The d and e of g depend on c = 'txt' in the same way.
    expectPartsMatchWholeFile(run, "inline", 3);
}

// A pass after the first is made again only where a read type differs:
// outputs, expression statements whose reads changed, and a full walk when
// a changed read lies outside any expression statement.
TEST(TypeInference, LaterPassesMatchWholeFilePasses) {
    struct Case {
        char const* name;
        char const* source;
        // In "chain" the text given to a reaches b one pass later and c one pass after that, so at
        // least 3 passes are needed. A single read that comes before its definition in a loop
        // needs at least 2.
        int leastPasses;
    };
    Case const cases[] = {
        {"output", "function [a, n] = f()\n  n = 0;\n  for k = 1:3\n    n = n + 1;\n  end\n  a = n;\nend\n", 2},
        {"chain", "function h()\n  a = 1; b = 1;\n  for k = 1:2\n    c = b;\n    b = a;\n    a = 'x';\n  end\n  disp(c);\nend\n",
         3},
        {"condition", "function g()\n  x = 1;\n  while x < 10\n    x = x + 0.5;\n    y = x;\n  end\n  disp(y);\nend\n", 2},
        {"range", "function r()\n  n = 1;\n  for i = 1:3\n    for j = 1:n\n      n = {};\n    end\n  end\nend\n", 2},
        {"cell target", "function m()\n  c = {};\n  d = 1;\n  for k = 1:2\n    c{k} = d;\n    d = 'a';\n  end\nend\n", 2},
        {"nested output", "function o()\n  function [p, q] = inner()\n    q = 1;\n    while true\n      p = q;\n      q = 'z';\n"
                          "    end\n  end\nend\n", 2},
        {"script", "s = 1;\nt = 2;\nwhile true\n  u = t;\n  t = s;\n  s = {};\nend\n", 3},
        {"anonymous", "function w()\n  v = 1;\n  for k = 1:2\n    f = @() v + 1;\n    v = 'a';\n  end\nend\n", 2},
        // Conditions, values and ranges walked again on their own.
        {"if condition", "function g()\n  x = 1;\n  for k = 1:3\n    if x > 2\n      disp(k);\n    elseif -x\n"
                         "      disp(x);\n    end\n    x = 'a';\n  end\nend\n", 2},
        {"type test", "function g(c)\n  x = 1;\n  for k = 1:3\n    if c && ~iscell(x)\n      y = x;\n    end\n"
                      "    x = {};\n  end\n  disp(y);\nend\n", 2},
        {"switch", "function s()\n  v = 1;\n  for k = 1:2\n    switch -v\n      case v\n        w = v;\n    end\n"
                   "    v = 'b';\n  end\n  disp(w);\nend\n", 2},
        {"parfor range", "function p()\n  n = 1;\n  for i = 1:2\n    parfor j = -n:n\n      disp(j);\n    end\n"
                         "    n = {};\n  end\nend\n", 2},
        {"range types the loop variable", "function r()\n  n = 1;\n  for i = 1:2\n    for j = n\n      m = j;\n    end\n"
                                           "    n = {};\n  end\n  disp(m);\nend\n", 2},
        {"nested conditions", "function c()\n  a = 1; b = 1;\n  while b < 3\n    while a\n      a = 'x';\n    end\n"
                              "    b = a;\n  end\nend\n", 3},
        {"nested function", "function o()\n  function inner()\n    q = 1;\n    while q < 3\n      q = q + 0.5;\n"
                            "    end\n    disp(q);\n  end\nend\n", 2},
        // A pass that changes a type which a read of the same pass made
        // before took (the output b reads a) is made again.
        {"output read before", "function [a, b] = t()\n  a = 0; s = 1;\n  for k = 1:2\n    b = a;\n    a = s;\n"
                               "    s = {};\n  end\nend\n", 3},
    };
    for (Case const& c : cases) {
        FlowRun run(c.source);
        expectPartsMatchWholeFile(run, c.name, c.leastPasses);
    }
}

// A long script with one condition that changes in the second pass, and
// one whose every loop changes then (that pass is walked in full).
TEST(TypeInference, LaterPassesOfLongScriptsMatchWholeFilePasses) {
    std::string few = "q = 1;\nwhile q < 10\n  q = q + 0.5;\nend\n";
    std::string many;
    // In few the if blocks have no way back to an earlier read, so only the loop at the top can
    // change types in a later pass. In many each of the 120 blocks is a loop whose b reads its own
    // definition from the round before.
    for (int k = 0; k < 120; ++k) {
        std::string const a = "a" + std::to_string(k);
        std::string const b = "b" + std::to_string(k);
        few += a + " = 1;\n" + b + " = " + a + ";\nif " + b + " < 10\n  " + b + " = -" + a + ";\nend\n";
        many += a + " = 1;\n" + b + " = " + a + ";\nwhile " + b + " < 10\n  " + b + " = " + b + " + " + a + ";\nend\n";
    }
    for (auto const& [name, source] : {std::pair{"one loop", few}, std::pair{"every loop", many}}) {
        FlowRun run(source);
        expectPartsMatchWholeFile(run, name, 2);
    }
}

// An inference keeps the rooms of its vectors for the next one on the
// thread: a file types the same after a long script (more reads than the
// kept rooms hold), after a small file, and beside another inference.
TEST(TypeInference, TypesAreTheSameAfterAnotherFile) {
    std::string script;
    // The 50 names repeat 60 times over the 3000 lines: a0 = a1 + 1, then a1 = a2 + 1, up to a49 =
    // a0 + 1.
    for (int k = 0; k < 3000; ++k)
        script += "a" + std::to_string(k % 50) + " = a" + std::to_string((k + 1) % 50) + " + 1;\n";
    FlowRun longScript(script);
    // It settles in more passes than the file.
    char const* const small = "x = 1;\nwhile x < 10\n  a1 = a2;\n  a2 = a3;\n  a3 = a4;\n  a4 = 'x';\n  x = x + 0.5;\nend\n";
    FlowRun file(
        "function r = f(a)\n  r = 0;\n  for k = 1:a\n    if iscell(a)\n      r = a;\n    else\n"
        "      r = r + 1;\n    end\n  end\n  g = @(y) y + r;\nend\n");
    // Each call clears the types and uses a new inference, so all that could carry over from one
    // call to the next is what the thread keeps. The result holds the pass count and the types in
    // node order, which makes two results for the same run comparable with ==.
    auto settle = [](FlowRun& run) {
        ca::stage::StageContext context = run.engine.getStageContext();
        std::vector<TreeNode*> const nodes = run.engine.getNodeRange();
        for (TreeNode* n : nodes) n->dataType = DT_UNKNOWN;
        std::pair<int, std::vector<DataType>> r{ca::types::TypeInference(context).inferTypes(context.root), {}};
        for (TreeNode const* n : nodes) r.second.push_back(n->dataType);
        return r;
    };
    auto const alone = settle(file);
    // With a single pass nothing left over from a previous file's later passes could show up.
    EXPECT_GE(alone.first, 2);
    settle(longScript);
    EXPECT_TRUE(settle(file) == alone) << "after a long script";
    {
        FlowRun before(small);
        // This file must need more passes than the one under test, or stale state from its last
        // passes would have no chance to show.
        EXPECT_GT(settle(before).first, alone.first);
    }
    EXPECT_TRUE(settle(file) == alone) << "after a small file";
    {
        FlowRun beside(small);
        ca::stage::StageContext context = beside.engine.getStageContext();
        // This inference is alive while the file is settled by another one on the same thread, so
        // the two must not share their vectors. It does its own work only afterwards.
        ca::types::TypeInference other(context);
        EXPECT_TRUE(settle(file) == alone) << "beside another inference";
        other.inferTypes(context.root);
    }
    // By now the other inference has been destroyed, so whatever it left for the thread is there
    // for this call.
    EXPECT_TRUE(settle(file) == alone) << "after both";
}

// A file of many functions of the shapes above, after a script part; the
// functions `chains` still change at pass 100. Line: that of the use that
// changes in the first of them.
struct ManyFunctions {
    std::string source;
    // This stays 0 if no function is a chain, which no real line number can be.
    std::uint32_t line = 0;
};
ManyFunctions manyFunctions(std::size_t count, std::initializer_list<std::size_t> chains) {
    std::string chain = "  while c\n";
    // Each statement reads a name that is assigned further down, so the text moves up one
    // statement per pass: a100 has it in pass 1, a99 in pass 2, and a1 in pass 100.
    for (int k = 1; k < 100; ++k) chain += "    a" + std::to_string(k) + " = a" + std::to_string(k + 1) + ";\n";
    chain += "    a100 = 'x';\n  end\n";
    char const* const bodies[] = {
        "  n = 0;\n  for k = 1:3\n    n = n + 1;\n  end\n  a = n;\n",
        "  a = 1; b = 1;\n  for k = 1:2\n    d = b;\n    b = a;\n    a = 'x';\n  end\n  disp(d);\n",
        "  x = 1;\n  while x < 10\n    x = x + 0.5;\n    y = x;\n  end\n  disp(y);\n",
        "  c = {};\n  d = 1;\n  for k = 1:2\n    c{k} = d;\n    d = 'a';\n  end\n",
        "  if iscell(c)\n    b = c;\n    disp(b);\n  end\n",
    };
    ManyFunctions m{"s = 1;\nt = 2;\nwhile true\n  u = t;\n  t = s;\n  s = {};\nend\n"};
    for (std::size_t k = 0; k < count; ++k) {
        bool const isChain = std::find(chains.begin(), chains.end(), k) != chains.end();
        m.source += "function [a, n] = f" + std::to_string(k) + "(c)\n";
        // The header has just been added, so the number of newlines is its own line number; the
        // while follows it and then a1 = a2. If function 0 were a chain, the 7 script lines and
        // the header would give 8, and the result is 10. Later chains leave the value alone.
        if (isChain && m.line == 0) m.line = static_cast<std::uint32_t>(std::count(m.source.begin(), m.source.end(), '\n')) + 2;
        // The five bodies take turns by k, and a chain replaces the body that its number would
        // have got: function 130 would otherwise have had bodies[0].
        m.source += isChain ? chain : bodies[k % std::size(bodies)];
        m.source += "end\n";
    }
    return m;
}

// Parts settled on every core give the types, the pass count and the node
// of ITERS that the loop over the parts in order gives.
TEST(TypeInference, PartsOnAllCoresSettleAsInOrder) {
    // The chains lie far apart, so with several threads a later one may reach the pass limit
    // before function 130 does. The reported node must still be the one from function 130.
    ManyFunctions const file = manyFunctions(600, {130, 450, 590});
    FlowRun run(file.source);
    ca::stage::StageContext context = run.engine.getStageContext();
    ASSERT_FALSE(isNull(context.root));
    std::vector<TreeNode*> const nodes = run.engine.getNodeRange();
    struct Outcome {
        int passes;
        std::vector<DataType> types;
        TreeNode* iters;
    };
    // The argument is the threshold for using all cores: UINT32_MAX keeps the parts in order and 0
    // spreads them in any case.
    auto settle = [&](std::uint32_t allCoresFrom) {
        for (TreeNode* n : nodes) n->dataType = DT_UNKNOWN;
        ca::types::TypeInference types(context);
        types.settleOnAllCoresFrom(allCoresFrom);
        // The members of a braced list are evaluated from left to right, so inferTypes has
        // finished before lastTypeChange is read. The order of the members in Outcome matters for
        // this.
        Outcome o{types.inferTypes(context.root), {}, context.work.lastTypeChange};
        for (TreeNode const* n : nodes) o.types.push_back(n->dataType);
        return o;
    };
    Outcome const inOrder = settle(UINT32_MAX);
    // The chains still change at the limit, so the count is the cap and lastTypeChange is left
    // set. In a file that settled there would be no node to compare.
    EXPECT_EQ(inOrder.passes, ca::types::TypeInference::kMaxPasses);
    ASSERT_FALSE(isNull(inOrder.iters));
    EXPECT_EQ(run.lineOf(inOrder.iters->getPos()), file.line);
    // How the threads interleave can differ from run to run, so one matching round would show less
    // than three.
    for (int round = 0; round < 3; ++round) {
        Outcome const allCores = settle(0);
        EXPECT_EQ(allCores.passes, inOrder.passes);
        // Both outcomes come from the same tree, so equal addresses mean the same node.
        EXPECT_EQ(allCores.iters, inOrder.iters);
        EXPECT_TRUE(allCores.types == inOrder.types);
    }
}

TEST(TypeInference, PartsSettleAsWholeFilePassesOnEveryFixture) {
    std::filesystem::path const root(VLINT_SOURCE_DIR);
    std::vector<std::filesystem::path> files;
    for (char const* dir : {"tests/fixtures", "examples"})
        for (auto const& entry : std::filesystem::recursive_directory_iterator(root / dir))
            if (entry.is_regular_file() && entry.path().extension() == ".m") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the files run in the same order
    // each time.
    std::sort(files.begin(), files.end());
    // Without this check an empty list would skip the loop below and the test would pass having
    // compared nothing.
    ASSERT_FALSE(files.empty());
    for (auto const& path : files) {
        // Binary mode keeps line endings as they are in the file, so the parser gets the exact
        // bytes on each platform.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        FlowRun run(bytes.str());
        // No least pass count is given, since a fixture may settle at once. The path serves as the
        // name in failure messages.
        expectPartsMatchWholeFile(run, path.string());
    }
}

}  // namespace
