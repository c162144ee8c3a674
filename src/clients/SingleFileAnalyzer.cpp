/*
 * Runs analyses on one long-lived engine and collects their messages in one text output. The
 * convenience overloads wrap their text or file name in a CodeInput and end in one of two paths:
 * the plain analyze, or analyzeParsableCode, which narrows the messages and turns those left into
 * an exception. Both clear the stored messages first, while analyzeForMessages does not. The
 * messages thus belong to the analyzer and not to a single analysis, and must be read before the
 * next clearing call.
 */
#include "clients/SingleFileAnalyzer.hpp"

#include "clients/AnalysisImpl.hpp"
#include "driver/VLNT.hpp"
#include "messageids/MessageIds.hpp"

namespace ca::clients {

// The engine gets a raw pointer to io_, so io_ has to be constructed first; the initialisers
// follow the order of the member declarations.
SingleFileAnalyzer::SingleFileAnalyzer(std::shared_ptr<ca::host::HostEnvironment> host)
    : io_(std::make_unique<ca::messaging::IO>()),
      engine_(std::make_unique<VLNT>(io_.get())),
      query_(std::make_shared<ca::vcos::VcosQueryImplementation>(std::move(host))) {
    engine_->setVcosQuery(std::make_unique<VcosQueryHolder>(query_));
}

// The engine goes before the output whose raw pointer it was given. The destructor is defined here
// because the header only declares VLNT, and deleting it needs the complete type.
SingleFileAnalyzer::~SingleFileAnalyzer() {
    query_.reset();
    engine_.reset();
    io_.reset();
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyze(ca::CodeInput const& input,
                                                          ca::AnalysisOptions const& options) {
    resetMessages();
    return std::make_shared<AnalysisImpl>(engine_.get(), input, options);
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyze(std::u16string const& text, std::u16string const& fileName,
                                                          ca::AnalysisOptions const& options) {
    return analyze(ca::CodeInput::createFromOptional(text, fileName), options);
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyzeCode(std::u16string const& text) {
    return analyze(ca::CodeInput::createFromSourceCode(text), ca::AnalysisOptions());
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyzeFile(std::u16string const& fileName) {
    return analyze(ca::CodeInput::createFromFileName(fileName), ca::AnalysisOptions());
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyzeForMessages(ca::CodeInput const& input,
                                                                     ca::AnalysisOptions const& options) {
    return std::make_shared<AnalysisImpl>(engine_.get(), input, options);
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyzeParsableCode(std::u16string const& text) {
    return analyzeParsableCode(ca::CodeInput::createFromSourceCode(text));
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyzeParsableFile(std::u16string const& fileName) {
    return analyzeParsableCode(ca::CodeInput::createFromFileName(fileName));
}

std::shared_ptr<ca::Analysis> SingleFileAnalyzer::analyzeParsableCode(ca::CodeInput const& input) {
    resetMessages();
    ca::AnalysisOptions const options;
    MessageDictionary& dictionary = engine_->getDictionary();
    // Everything is switched off before the two groups are switched on; the other way round would
    // leave none enabled. This has to be done before the analysis below is built.
    dictionary.disableAllMessages();
    dictionary.setEnabledStateByGroupId(ca::ids::group::SYNTAX().getString(), true);
    dictionary.setEnabledStateByGroupId(ca::ids::group::INTRN().getString(), true);
    engine_->getMSG_OUT().setIgnorePragmas(true);
    std::shared_ptr<ca::Analysis> result;
    try {
        result = std::make_shared<AnalysisImpl>(engine_.get(), input, options);
    } catch (ca::InvalidAnalysisException const&) {
    }
    auto const& messages = getMessages();
    // A single stored message is enough to throw, even when the analysis was built; result is then
    // dropped.
    if (messages.empty()) return result;
    std::vector<ca::SyntaxError> errors;
    for (auto const& m : messages) errors.emplace_back(m.getMessageTag(), m.getMessage(), m.getPosition());
    throw ca::SyntaxErrorException(errors);
}

ca::messaging::MSG_OUT& SingleFileAnalyzer::getMSG_OUT() { return engine_->getMSG_OUT(); }

MessageDictionary& SingleFileAnalyzer::getMessageDictionary() { return engine_->getDictionary(); }

std::vector<ca::messages::Message> const& SingleFileAnalyzer::getMessages() {
    // Each read goes through dump_messages first, so this is no plain getter and cannot be const.
    engine_->getMSG_OUT().dump_messages();
    return io_->getMessages();
}

void SingleFileAnalyzer::resetMessages() {
    // The output and the engine each have a reset for this, and both are called so that neither
    // carries state of the last run into the next.
    io_->reset();
    engine_->resetMessages();
}

std::vector<std::u16string> const& SingleFileAnalyzer::getDebugOutput() const { return io_->getOutput(); }

void SingleFileAnalyzer::setLanguageOptionsForUnitTest(lf::util::LanguageOptions options) {
    engine_->setLanguageOptions(options);
}

}  // namespace ca::clients

namespace ca {

std::unique_ptr<ca::SingleFileAnalyzer> createSingleFileAnalyzer() {
    return std::make_unique<ca::clients::SingleFileAnalyzer>(nullptr);
}

std::shared_ptr<ca::Analysis> createAnalysis(std::u16string fileName) {
    // The analyzer is destroyed on return, so this relies on the analysis being able to outlive
    // it.
    std::unique_ptr<ca::SingleFileAnalyzer> analyzer = createSingleFileAnalyzer();
    return analyzer->analyzeFile(fileName);
}

}  // namespace ca
