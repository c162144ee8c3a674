// The engine's symbol records of one file: one record per name and scope,
// filled by the name linker. Record 0 is the empty record that unlinked
// identifiers point at; record 1, when present, is the file's main function.
#pragma once

#include <cstdint>
#include <vector>

#include "core/NodeEnums.hpp"
#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"
#include "platform/analysis/FileType.hpp"

namespace ca::core {
class ParamNameList;
}

namespace ca::utils {
class CodeManager;
}

namespace ca::core {

// Marks the absence of a record index.
constexpr std::uint32_t kNoSymbol = 0xf7ff7fffu;

struct SymbolRecord {
    ca::utils::StringReference name;
    std::uint32_t NX = kNoSymbol;  // next record of the same scope
    std::uint32_t P = kNoSymbol;   // parent-scope record
    std::uint32_t CH = kNoSymbol;  // first child record
    TreeNode* head = nullNode();   // first occurrence; chained through nextOccurrence
    IdClassificationSet idClassification{1u};  // bit 0 is set on every record
    VcosClassificationSet vcosClassification;
    clue::Clue clue = clue::Err;
};

// A definition problem found while linking: its nodes (never empty) and code.
struct DefinitionDiagnostic {
    std::vector<TreeNode*> nodes;
    std::uint32_t code = 0;
};

class SymbolTable {
public:
    SymbolTable(ca::utils::CodeManager const* code, ca::core::ParamNameList const* params);
    SymbolTable(SymbolTable const&) = delete;
    SymbolTable& operator=(SymbolTable const&) = delete;

    // Forgets every record, scope and diagnostic; record 0 remains.
    void reset();

    // Links the identifiers of the tree to their records. Name linking is not
    // built yet: every identifier keeps record 0 and no record is added.
    void resolveNames(TreeNode* root);

    // The record of the name in the scope whose occurrence chain is not
    // empty; kNoSymbol when there is none.
    std::uint32_t findInScope(ca::utils::StringReference name, std::uint32_t scope) const;

    // True for an identifier whose record is a function (Fd, Fu), or of
    // ambiguous use (Amb) when the name is not a caller parameter.
    bool isFunctionName(TreeNode const* node) const;

    // Marks the names declared extrinsic inside the subtree.
    void markExtrinsicSymbols(TreeNode* subtree, std::uint32_t functionSymbol);

    std::uint32_t getRecordCount() const { return static_cast<std::uint32_t>(records_.size()); }
    SymbolRecord const& getRecord(std::uint32_t index) const { return records_.at(index); }
    std::vector<SymbolRecord> const& getRecords() const { return records_; }

    std::vector<DefinitionDiagnostic> const& getDefinitionDiagnostics() const { return diagnostics_; }

    bool getDumpFlag() const { return dumpFlag_; }
    void setDumpFlag(bool on) { dumpFlag_ = on; }

    ca::FileType getFileType() const { return fileType_; }
    void setFileType(ca::FileType type) { fileType_ = type; }

    ca::utils::CodeManager const* getCodeManager() const { return code_; }
    ca::core::ParamNameList const* getParams() const { return params_; }

private:
    ca::utils::CodeManager const* code_;
    ca::core::ParamNameList const* params_;
    bool dumpFlag_ = false;
    ca::FileType fileType_ = ca::FileType::Undetermined;
    std::vector<SymbolRecord> records_;
    std::vector<DefinitionDiagnostic> diagnostics_;
};

}  // namespace ca::core
