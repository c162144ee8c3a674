// The legacy analyzer: one engine and its text output; each request lints
// one file and hands back its message records or its flat tree. A failed
// analysis is no exception here: the messages say what went wrong.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clients/BasicTree.hpp"
#include "clients/Options.hpp"
#include "messaging/IO.hpp"
#include "platform/analysis/AnalysisOptions.hpp"
#include "platform/analysis/FileType.hpp"
#include "platform/analysis/Message.hpp"

class VLNT;

namespace ca::clients::velmorUse {
// How the host uses the result; it does not change the analysis.
enum VelmorUse : std::uint32_t { Default = 0 };
}  // namespace ca::clients::velmorUse

namespace zizudavirudo {

class BasicAnalyzer {
public:
    BasicAnalyzer();
    ~BasicAnalyzer();
    // Makes a part of the tables every analyzer shares; threads about to make
    // analyzers may each call it with their own number first, so the parts
    // are made side by side.
    static void prepareSharedTables(std::size_t part);
    BasicAnalyzer(BasicAnalyzer const&) = delete;
    BasicAnalyzer& operator=(BasicAnalyzer const&) = delete;

    // Code, file name or both (an empty string counts as not given).
    std::vector<ca::messages::Message> const& getMessages(std::u16string const& code, std::u16string const& fileName,
                                                         ca::clients::velmorUse::VelmorUse use);
    // The flat tree of the file. A tree that cannot be flattened whole is
    // reported with QUIT among the messages and comes back empty.
    BasicTree getTree(std::u16string const& code, std::u16string const& fileName,
                      ca::clients::velmorUse::VelmorUse use);

    std::vector<std::u16string> const& getOutput() const;
    ca::clients::Options getOptions() const;
    ca::FileType getFileType() const;
    void setArguments(std::vector<std::u16string> const& words);
    void setLegacyCompatible();
    void resetOptions();

    VLNT& getEngine() { return *engine_; }

private:
    void vlint_text(std::u16string const& code, std::u16string const& fileName);
    BasicTree constructTree();

    std::unique_ptr<ca::messaging::IO> io_;
    std::unique_ptr<VLNT> engine_;
    ca::AnalysisOptions options_;
};

}  // namespace zizudavirudo
