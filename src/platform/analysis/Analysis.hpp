// The host's interface of an analysis result and of an analyzer of one file
// at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/analysis/AnalysisOptions.hpp"
#include "platform/analysis/CodeInput.hpp"

namespace ca {

// The analysis of one file, as handed to the host.
class Analysis {
public:
    virtual ~Analysis() = default;
};

class SingleFileAnalyzer {
public:
    virtual ~SingleFileAnalyzer() = default;
    virtual std::shared_ptr<Analysis> analyzeCode(std::u16string const& text) = 0;
    virtual std::shared_ptr<Analysis> analyzeFile(std::u16string const& fileName) = 0;
    virtual std::shared_ptr<Analysis> analyze(CodeInput const& input, AnalysisOptions const& options) = 0;
    virtual std::shared_ptr<Analysis> analyze(std::u16string const& text, std::u16string const& fileName,
                                              AnalysisOptions const& options) = 0;
    virtual std::shared_ptr<Analysis> analyzeParsableCode(std::u16string const& text) = 0;
    virtual std::shared_ptr<Analysis> analyzeParsableFile(std::u16string const& fileName) = 0;
};

}  // namespace ca
