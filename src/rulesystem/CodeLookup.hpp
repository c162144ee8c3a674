// What the rule filters may ask about the file: its node lists and the
// analysis handles their conditions need.
#pragma once

#include <memory>

#include "core/IdKey.hpp"
#include "core/ParamNameList.hpp"
#include "rulesystem/NodeLists.hpp"
#include "rulesystem/SourceLists.hpp"

namespace ca::core {
class SymbolTable;
}
namespace ca::context {
class ContextAnalysis;
}
namespace ca::vcos {
class VcosAnalysis;
class VcosAnalyzer;
}  // namespace ca::vcos

namespace ca::rulesystem {

// The per-file index of the core tree. Ranges stay valid while the lookup
// lives.
class CodeLookup {
public:
    virtual ~CodeLookup() = default;
    // CALL and DCALL nodes whose called name carries the key.
    virtual NodeListRange getFunctionCalls(ca::core::IdKey key) const = 0;
    virtual NodeListRange getClassdefs() const = 0;
    // Outermost DOT nodes whose field name carries the key.
    virtual NodeListRange getFieldReferences(ca::core::IdKey key) const = 0;
    // FUNCTION and PROTO nodes.
    virtual NodeListRange getFunctions() const = 0;
    // The first ID occurrence of each symbol record that has one.
    virtual NodeListRange getSymbolIdentifiers() const = 0;
    virtual const ca::core::SymbolTable* getSymbolTable() const = 0;
    // A copy of the engine's "-param=" names.
    virtual ca::core::ParamNameList getKnownInputNames() const = 0;
    virtual std::shared_ptr<ca::context::ContextAnalysis> getContextAnalysis() const = 0;
    virtual std::shared_ptr<ca::vcos::VcosAnalysis> getVcosAnalysis() const = 0;
    virtual const ca::vcos::VcosAnalyzer* getVcosAnalyzer() const = 0;
    // The same analyses without a share: owned by the lookup while it lives.
    virtual ca::context::ContextAnalysis* peekContextAnalysis() const = 0;
    virtual ca::vcos::VcosAnalysis* peekVcosAnalysis() const = 0;
    // Which lists may hold nodes; null when the lookup cannot tell, and
    // every rule then runs.
    virtual const ListOccupancy* getOccupancy() const { return nullptr; }
};

}  // namespace ca::rulesystem
