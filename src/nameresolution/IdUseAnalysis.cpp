/*
 * Answers questions about how an identifier is used by testing its use kind against single kinds
 * or fixed sets of kinds. updateToAST copies the kind from each relevant tree node into the
 * matching AST identifier, and the queries that take an Identifier read that copy. They therefore
 * depend on updateToAST having run after the node kinds were settled. The queries that take a
 * TreeNode read the node itself and don't need the copy.
 */
#include "nameresolution/IdUseAnalysis.hpp"

#include <cstdint>
#include <initializer_list>

#include "ast/TreeBuilder.hpp"
#include "core/TreeUtils.hpp"

namespace ca::nameresolution {

using namespace ca::core::idUse;

namespace {

// The set of use kinds as one bit word (37 kinds fit in 64 bits).
constexpr std::uint64_t kinds(std::initializer_list<IdUse> uses) {
    // Each kind sets the bit at its own number, so a kind numbered 5 adds 32 to the word. Listing
    // a kind twice changes nothing. A kind numbered 64 or above would not fit, and these constants
    // would no longer compile.
    std::uint64_t m = 0;
    for (IdUse u : uses) m |= std::uint64_t{1} << u;
    return m;
}

// The range test must come first, because shifting a 64-bit word by 64 or more is undefined. A
// kind outside the word belongs to no set.
constexpr bool in(std::uint64_t set, IdUse use) { return use < 64 && ((set >> use) & 1u) != 0; }

// Plain VarAsg and VarFor are left out, while partial assignments such as VarAsgIx are in, next to
// reads and OutVar.
constexpr std::uint64_t kCouldHavePrevious = kinds({OutVar, VarAsgCell, VarAsgIx, VarAsgIxCol, VarIxCol, VarAsgDot,
                                                    VarDot, VarUse, VarUseIx, VarUseCell, VarSave, VarClear,
                                                    VarAsgIdxDot});
// Holds every kind of kIndexedAssignment, so writing to one element counts as a definition too. It
// shares no kind with kVariableUse; keep that in mind when adding a kind to either set.
constexpr std::uint64_t kDefinition =
    kinds({FunDef,      SubfunDef,    NestDef,    InVar,       OutVar,    Global,   Pers,         VarAsg,    VarFor,
           VarAsgCell,  VarAsgIx,     VarAsgIxCol, VarAsgDot,  VarDefInFcn, ClassDef, ClassSubDef, NestClassDef,
           PropDef,     MethDef,      EventDef,   EnumDef,     CatchDef,  VarAsgIdxDot, ArgumentSignature,
           StaticImport});
constexpr std::uint64_t kCellOrIndex = kinds({VarIxCol, VarUseCell});
constexpr std::uint64_t kIndexedAssignment = kinds({VarAsgCell, VarAsgIx, VarAsgIxCol, VarAsgDot, VarAsgIdxDot});
constexpr std::uint64_t kMetaVariableUse = kinds({VarSave, VarClear});
// Includes all of kCellOrIndex and kMetaVariableUse, so an identifier that passes either of those
// tests is also a variable use.
constexpr std::uint64_t kVariableUse =
    kinds({VarIxCol, VarDot, VarUse, VarUseIx, VarUseCell, VarSave, VarClear, ValidatorDec});
constexpr std::uint64_t kClassDefinition = kinds({ClassDef, ClassSubDef, NestClassDef});

}  // namespace

void IdUseAnalysis::updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                                ca::astapi::Program const& program) {
    // Only the address is kept, so the program must outlive any later use of it through this
    // object.
    program_ = &program;
    for (ca::core::TreeNode const* n : nodes) {
        if (!n->is(TKIND::ID) && !ca::core::isNameOrText(n)) continue;
        // The kind is stored in the identifier, not in this object, and is a snapshot: a node
        // whose kind changes later needs another call. Nodes for which the builder has no
        // identifier are skipped, and identifiers not reached here keep the kind they had.
        if (ca::astapi::Identifier const* id = builder.getIdentifier(n)) ca::ast::impl(*id).idUse = n->getIdUse();
    }
}

IdUse IdUseAnalysis::getIdUse(ca::astapi::Identifier const& id) const { return ca::ast::impl(id).idUse; }

bool IdUseAnalysis::couldHavePreviousAssignment(ca::astapi::Identifier const& id) const {
    return in(kCouldHavePrevious, getIdUse(id));
}
bool IdUseAnalysis::isArgumentSignature(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == ArgumentSignature;
}
bool IdUseAnalysis::isCatchVariable(ca::astapi::Identifier const& id) const { return getIdUse(id) == CatchDef; }
bool IdUseAnalysis::isDefinition(ca::astapi::Identifier const& id) const { return in(kDefinition, getIdUse(id)); }
// Matches VarAsgDot alone. VarAsgIdxDot gives false here, though isIndexedAssignment accepts both.
bool IdUseAnalysis::isDotAssignment(ca::astapi::Identifier const& id) const { return getIdUse(id) == VarAsgDot; }
bool IdUseAnalysis::isForOrParforIndexVariable(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == VarFor;
}
// True for VarAsg only; an assignment through an index, cell or dot has a kind of its own and is
// answered by isIndexedAssignment.
bool IdUseAnalysis::isFullAssignment(ca::astapi::Identifier const& id) const { return getIdUse(id) == VarAsg; }
bool IdUseAnalysis::isIdUseCellOrIndex(ca::astapi::Identifier const& id) const {
    return in(kCellOrIndex, getIdUse(id));
}
bool IdUseAnalysis::isIndexedAssignment(ca::astapi::Identifier const& id) const {
    return in(kIndexedAssignment, getIdUse(id));
}
bool IdUseAnalysis::isLocalFunctionDefinition(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == SubfunDef;
}
bool IdUseAnalysis::isMainClassDefinition(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == ClassDef;
}
bool IdUseAnalysis::isMainFunctionDefinition(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == FunDef;
}
bool IdUseAnalysis::isMetaVariableUse(ca::astapi::Identifier const& id) const {
    return in(kMetaVariableUse, getIdUse(id));
}
bool IdUseAnalysis::isMethodDefinitionOrDeclaration(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == MethDef;
}
bool IdUseAnalysis::isPropertyDefinition(ca::astapi::Identifier const& id) const { return getIdUse(id) == PropDef; }
bool IdUseAnalysis::isVariableUse(ca::astapi::Identifier const& id) const { return in(kVariableUse, getIdUse(id)); }

// This and the node queries below read the node's present kind, so they can differ from the
// Identifier overloads if the node changed after updateToAST. The node must not be null.
bool IdUseAnalysis::isClassDefinition(ca::core::TreeNode const* node) const {
    return in(kClassDefinition, node->getIdUse());
}
bool IdUseAnalysis::isLocalClassDefinition(ca::core::TreeNode const* node) const {
    return node->getIdUse() == ClassSubDef;
}
bool IdUseAnalysis::isLocalFunctionDefinition(ca::core::TreeNode const* node) const {
    return node->getIdUse() == SubfunDef;
}
bool IdUseAnalysis::isMainClassDefinition(ca::core::TreeNode const* node) const {
    return node->getIdUse() == ClassDef;
}
bool IdUseAnalysis::isMainFunctionDefinition(ca::core::TreeNode const* node) const {
    return node->getIdUse() == FunDef;
}
bool IdUseAnalysis::isMethodDefinitionOrDeclaration(ca::core::TreeNode const* node) const {
    return node->getIdUse() == MethDef;
}
bool IdUseAnalysis::isNestedClassDefinition(ca::core::TreeNode const* node) const {
    return node->getIdUse() == NestClassDef;
}
bool IdUseAnalysis::isNestedFunctionDefinition(ca::core::TreeNode const* node) const {
    return node->getIdUse() == NestDef;
}
bool IdUseAnalysis::isPropertyDefinition(ca::core::TreeNode const* node) const {
    return node->getIdUse() == PropDef;
}

}  // namespace ca::nameresolution
