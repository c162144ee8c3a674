// The numeric tree export for older clients: the core parse tree and the
// core symbol records of one analysis as column-major tables of doubles,
// with the literal texts as strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messaging/IO.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/analysis/FileType.hpp"
#include "vcos/VcosQuery.hpp"

class VLNT;

class VTREE {
public:
    VTREE();
    virtual ~VTREE();
    VTREE(VTREE const&) = delete;
    VTREE& operator=(VTREE const&) = delete;

    // Analyses one source with the option words and rebuilds every table.
    void vlint_text(ca::CodeInput const& input, std::vector<std::u16string> const& words);

    std::vector<double> const& getTree() const { return tree_; }
    std::vector<double> const& getSymbolTable() const { return symbolTable_; }
    std::vector<std::u16string> const& getStrings() const { return strings_; }
    std::uint32_t getNumberOfNodes() const { return nodeCount_; }
    std::uint32_t getNumberOfSymbols() const { return symbolCount_; }
    ca::FileType getFileType() const;
    std::vector<std::uint32_t> const& getLineTable() const;
    std::vector<ca::messages::Message> const& getMessages();

    static char const* const* get_nodenames();
    static std::uint32_t ct_nodenames() { return 107; }
    static char const* get_version() { return "2.50"; }

    static constexpr unsigned kNodeColumns = 15;
    static constexpr unsigned kSymbolColumns = 5;

private:
    void build_tables();

    std::unique_ptr<ca::messaging::IO> output_;
    std::unique_ptr<VLNT> engine_;
    std::shared_ptr<ca::vcos::VcosQueryImplementation> query_;
    std::uint32_t nodeCount_ = 0;
    std::vector<double> tree_;
    std::uint32_t symbolCount_ = 0;
    std::vector<double> symbolTable_;
    std::vector<std::u16string> strings_;
};
