// The analyzer that hosts create: one engine and its text output, serving
// one analysis at a time. Analysis objects it hands out outlive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "messaging/IO.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/analysis/LanguageOptions.hpp"
#include "vcos/VcosQuery.hpp"

class VLNT;
class MessageDictionary;
namespace ca::messaging {
class MSG_OUT;
}

namespace ca::clients {

class SingleFileAnalyzer : public ca::SingleFileAnalyzer {
public:
    explicit SingleFileAnalyzer(std::shared_ptr<ca::host::HostEnvironment> host);
    ~SingleFileAnalyzer() override;
    SingleFileAnalyzer(SingleFileAnalyzer const&) = delete;
    SingleFileAnalyzer& operator=(SingleFileAnalyzer const&) = delete;

    std::shared_ptr<ca::Analysis> analyzeCode(std::u16string const& text) override;
    std::shared_ptr<ca::Analysis> analyzeFile(std::u16string const& fileName) override;
    std::shared_ptr<ca::Analysis> analyze(ca::CodeInput const& input, ca::AnalysisOptions const& options) override;
    std::shared_ptr<ca::Analysis> analyze(std::u16string const& text, std::u16string const& fileName,
                                          ca::AnalysisOptions const& options) override;
    std::shared_ptr<ca::Analysis> analyzeParsableCode(std::u16string const& text) override;
    std::shared_ptr<ca::Analysis> analyzeParsableFile(std::u16string const& fileName) override;

    // Adds to the stored messages instead of replacing them.
    std::shared_ptr<ca::Analysis> analyzeForMessages(ca::CodeInput const& input, ca::AnalysisOptions const& options);
    // Throws ca::SyntaxErrorException with every syntax or internal message.
    std::shared_ptr<ca::Analysis> analyzeParsableCode(ca::CodeInput const& input);

    ca::messaging::MSG_OUT& getMSG_OUT();
    MessageDictionary& getMessageDictionary();
    std::vector<ca::messages::Message> const& getMessages();
    void resetMessages();
    std::vector<std::u16string> const& getDebugOutput() const;
    void setLanguageOptionsForUnitTest(lf::util::LanguageOptions options);

private:
    std::unique_ptr<ca::messaging::IO> io_;
    std::unique_ptr<VLNT> engine_;
    std::shared_ptr<ca::vcos::IVcosQuery> query_;
};

}  // namespace ca::clients
