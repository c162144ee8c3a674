// The options of one analysis: code-generation support, a code-generation
// context, two flags and the option words.
#pragma once

#include <memory>
#include <utility>

#include "platform/analysis/CodeGenerationSupport.hpp"
#include "platform/analysis/Config.hpp"

namespace ca {

class AnalysisOptions {
public:
    // Default options: a plain code-generation support, no context, both
    // flags false and no option words.
    AnalysisOptions()
        : codeGenerationSupport_(std::make_shared<CodeGenerationSupport>()),
          config_(std::make_shared<Config>()) {}

    AnalysisOptions(std::shared_ptr<CodeGenerationSupport> support,
                    std::shared_ptr<CodeGenerationContext> context, bool reserved,
                    bool computeAllValues, std::shared_ptr<Config> config)
        : codeGenerationSupport_(std::move(support)),
          context_(std::move(context)),
          reserved_(reserved),
          computeAllValues_(computeAllValues),
          config_(std::move(config)) {}

    // Default options with the given option words.
    explicit AnalysisOptions(std::vector<std::u16string> words) : AnalysisOptions() {
        config_ = std::make_shared<Config>(std::move(words));
    }

    std::shared_ptr<CodeGenerationSupport> const& getCodeGenerationSupport() const {
        return codeGenerationSupport_;
    }
    void setCodeGenerationSupport(std::shared_ptr<CodeGenerationSupport> support) {
        codeGenerationSupport_ = std::move(support);
    }
    std::shared_ptr<CodeGenerationContext> const& getCodeGenerationContext() const { return context_; }
    bool getReservedFlag() const { return reserved_; }
    // Whether the values of every expression are computed with the analysis.
    bool getComputeAllValues() const { return computeAllValues_; }
    std::shared_ptr<Config> const& getConfig() const { return config_; }

    // True when the support is present and answers yes.
    bool isCodeGen() const { return codeGenerationSupport_ && codeGenerationSupport_->isCodeGen(); }

private:
    std::shared_ptr<CodeGenerationSupport> codeGenerationSupport_;
    std::shared_ptr<CodeGenerationContext> context_;
    bool reserved_ = false;
    bool computeAllValues_ = false;
    std::shared_ptr<Config> config_;
};

}  // namespace ca
