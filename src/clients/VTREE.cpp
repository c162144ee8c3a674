/*
 * Flattens one analysis into tables of doubles that can be read without the engine's own types.
 * vlint_text clears the old results, runs the engine and calls build_tables, which copies the node
 * table, the extents from compute_node_extents and the symbol records. Tables are stored column
 * after column, and nodes and strings are referred to by number from 1, with 0 for none. The
 * counts, tables and strings belong together and are valid until the next vlint_text.
 */
#include "clients/VTREE.hpp"

#include "clients/NodeExtents.hpp"
#include "core/TreeKind.hpp"
#include "driver/VLNT.hpp"

using ca::core::isNull;
using ca::core::TreeNode;

VTREE::VTREE()
    : output_(std::make_unique<ca::messaging::IO>()),
      engine_(std::make_unique<VLNT>(output_.get())),
      query_(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)) {
    engine_->setVcosQuery(std::make_unique<VcosQueryHolder>(query_));
}

VTREE::~VTREE() = default;

char const* const* VTREE::get_nodenames() { return ca::core::kNodeKindNames; }

ca::FileType VTREE::getFileType() const { return engine_->getFileType(); }

std::vector<std::uint32_t> const& VTREE::getLineTable() const { return engine_->getLineColumnMap().lineStarts_; }

std::vector<ca::messages::Message> const& VTREE::getMessages() {
    engine_->getMSG_OUT().dump_messages();
    return output_->getMessages();
}

void VTREE::vlint_text(ca::CodeInput const& input, std::vector<std::u16string> const& words) {
    // Cleared before the engine runs, so that an exception from lintFile leaves empty tables with
    // zero counts and not those of the previous source.
    nodeCount_ = symbolCount_ = 0;
    tree_.clear();
    symbolTable_.clear();
    strings_.clear();
    output_->reset();
    ca::AnalysisOptions const options(std::make_shared<ca::CodeGenerationSupport>(), nullptr, false, false,
                                      std::make_shared<ca::Config>(words));
    engine_->lintFile(input, options);
    build_tables();
}

namespace {

// Node numbers are the serial plus 1, so serial 0 becomes 1 and stays distinct from the 0 of a
// null link. The addition is done in double and cannot wrap.
double numberOf(TreeNode const* n) { return isNull(n) ? 0.0 : static_cast<double>(n->serial) + 1.0; }

// Kinds whose source text goes into the string table. ID is left out because build_tables stores
// its name instead.
bool exportsText(TKIND k) {
    switch (k) {
    case TKIND::DUAL: case TKIND::INT: case TKIND::DOUBLE: case TKIND::CHARVECTOR: case TKIND::BANG:
    case TKIND::ANONID: case TKIND::FIELD: case TKIND::CELLMARK: case TKIND::COMMENT: case TKIND::BLKCOM:
    case TKIND::STRING: case TKIND::HEX: case TKIND::BINARY:
        return true;
    default:
        return false;
    }
}

// Several clues share a code: Vd and Va both give 5, and Fu, Du and Amb all give 2, so a reader of
// the table cannot tell them apart. An unlisted clue gives 0.
double legacyClueCode(ca::core::clue::Clue c) {
    using namespace ca::core::clue;
    switch (c) {
    case Fd: return 3;
    case Fu: return 2;
    case Vd: return 5;
    case Va: return 5;
    case Vu: return 4;
    case Du: return 2;
    case Amb: return 2;
    case Cd: return 7;
    case Cu: return 6;
    default: return 0;
    }
}

}  // namespace

void VTREE::build_tables() {
    std::vector<TreeNode*> const& nodes = engine_->getNodeTable();
    // The smaller of the two counts is used, so that nodes[r] stays inside the table.
    std::uint32_t const n = static_cast<std::uint32_t>(std::min<std::size_t>(engine_->getNodeCount(), nodes.size()));
    nodeCount_ = n;
    if (n > 0) {
        tree_.assign(static_cast<std::size_t>(kNodeColumns) * n, 0.0);
        // Columns count from 1 and rows from 0: with n = 100, cell(8, 3) is element 7 * 100 + 3 =
        // 703.
        auto cell = [this, n](unsigned column, std::uint32_t row) -> double& {
            return tree_[static_cast<std::size_t>(column - 1) * n + row];
        };
        for (std::uint32_t r = 0; r < n; ++r) {
            TreeNode const* x = nodes[r];
            TKIND const kind = x->getKind();
            cell(1, r) = kind == TKIND::IGNORED ? 52.0 : static_cast<double>(static_cast<unsigned>(kind));
            cell(2, r) = numberOf(x->getLeft());
            cell(3, r) = numberOf(x->getRight());
            cell(4, r) = numberOf(x->getNext());
            cell(5, r) = x->getPos();
            cell(6, r) = static_cast<double>(static_cast<std::uint32_t>(x->getText().size()));
            cell(7, r) = (kind == TKIND::CHARVECTOR || kind == TKIND::STRING) ? 0.0 : x->getValue();
            if (exportsText(kind)) {
                strings_.push_back(x->getText().str());
                // The size after the push is the number of the new string from 1; the first text
                // stored gets 1, and rows without a string keep 0.
                cell(8, r) = static_cast<double>(strings_.size());
            } else if (kind == TKIND::ID) {
                strings_.push_back(x->getName().str());
                cell(8, r) = static_cast<double>(strings_.size());
            }
            cell(9, r) = numberOf(x->getBackLink());
            cell(10, r) = numberOf(x->getDefinition());
        }
        std::vector<std::uint32_t> extents(static_cast<std::size_t>(5) * n);
        compute_node_extents(extents.data(), nodes, n);
        // The five extent columns come in the same column-major layout and fill columns 11 to 15.
        // A change to their number has to be matched in kNodeColumns and in the size of extents.
        for (std::size_t i = 0; i < extents.size(); ++i) tree_[static_cast<std::size_t>(10) * n + i] = extents[i];
    }
    ca::core::SymbolTable const& symbols = engine_->getSymbolTable();
    std::uint32_t const records = symbols.getRecordCount();
    if (records > 1) {
        // Record 0 is not exported: row r holds record r + 1, so 5 records give 4 rows.
        std::uint32_t const s = records - 1;
        symbolCount_ = s;
        symbolTable_.assign(static_cast<std::size_t>(kSymbolColumns) * s, 0.0);
        for (std::uint32_t r = 0; r < s; ++r) {
            ca::core::SymbolRecord const& rec = symbols.getRecord(r + 1);
            symbolTable_[r] = rec.NX;
            symbolTable_[s + r] = rec.P;
            symbolTable_[2 * s + r] = rec.CH;
            double first = 0;
            // Finds the first occurrence that is not a text literal; a symbol that occurs only in
            // such literals, or nowhere, keeps 0.
            for (TreeNode const* o = rec.head; !isNull(o); o = o->getNextOccurrence()) {
                if (!o->is(TKIND::CHARVECTOR) && !o->is(TKIND::STRING)) {
                    first = numberOf(o);
                    break;
                }
            }
            symbolTable_[3 * s + r] = first;
            symbolTable_[4 * s + r] = legacyClueCode(rec.clue);
        }
    }
}
