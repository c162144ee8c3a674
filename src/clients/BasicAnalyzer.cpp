/*
 * Drives one engine for one request after another and returns either its messages or a flat tree.
 * Each request installs a new query, chooses whether the full node table is kept, and lints with
 * the stored options; results then come from the IO object or the engine's tables. The option
 * setters affect only later requests.
 */
#include "clients/BasicAnalyzer.hpp"

#include "driver/VLNT.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"

namespace zizudavirudo {

// The engine keeps working with the IO object it gets here, so io_ has to be built first; the
// declaration order of the two members ensures that.
BasicAnalyzer::BasicAnalyzer()
    : io_(std::make_unique<ca::messaging::IO>()), engine_(std::make_unique<VLNT>(io_.get())) {}

// The engine goes first, while the IO object it was given still exists.
BasicAnalyzer::~BasicAnalyzer() { engine_.reset(); }

// The first part makes the catalogue first, the others the rules: the two
// need not wait for one another, and threads that come together share the
// rules' registration.
void BasicAnalyzer::prepareSharedTables(std::size_t part) {
    if (part == 0) {
        MessageDictionary::prepareBuiltinCatalogue(part);
        ca::messagegen::sharedMessagingRules();
    } else {
        ca::messagegen::sharedMessagingRules();
        MessageDictionary::prepareBuiltinCatalogue(part);
    }
}

void BasicAnalyzer::vlint_text(std::u16string const& code, std::u16string const& fileName) {
    // Clears what the last request left, so that the output belongs to this file alone.
    io_->reset();
    ca::CodeInput const input = ca::CodeInput::createFromOptional(code, fileName);
    engine_->lintFile(input, options_);
}

std::vector<ca::messages::Message> const& BasicAnalyzer::getMessages(std::u16string const& code,
                                                                    std::u16string const& fileName,
                                                                    ca::clients::velmorUse::VelmorUse) {
    engine_->setVcosQuery(
        std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
    engine_->setFullNodeTable(false);
    vlint_text(code, fileName);
    // Messages do not need the tables any more. getTree leaves this step out, because
    // constructTree still reads the node and symbol tables.
    engine_->releaseAnalysisTables();
    engine_->getMSG_OUT().dump_messages();
    // The reference points into io_, which the next request resets, so copy whatever must last
    // longer.
    return io_->getMessages();
}

BasicTree BasicAnalyzer::getTree(std::u16string const& code, std::u16string const& fileName,
                                 ca::clients::velmorUse::VelmorUse) {
    engine_->setVcosQuery(
        std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
    engine_->setFullNodeTable(true);
    vlint_text(code, fileName);
    return constructTree();
}

BasicTree BasicAnalyzer::constructTree() {
    bool failed = false;
    auto nodes = ca::clients::buildASTNodeVector(engine_->getNodeTable(), engine_->getOrdinaryNodeCount(),
                                                 engine_->getLineColumnMap(), engine_->getCodeManager(),
                                                 engine_->getSymbolTable(), &failed);
    // The vector is empty by now, so the failure shows up as a QUIT item placed ahead of the
    // others; a null item is simply not added.
    if (failed) {
        auto item = ca::messaging::makeBuiltinMessageItem(engine_->getDictionary(), ca::ids::msg::QUIT());
        if (item) engine_->getMSG_OUT().addItemAtBeginning(std::move(item));
    }
    return BasicTree(std::move(nodes), engine_->hasDiscardedParse());
}

std::vector<std::u16string> const& BasicAnalyzer::getOutput() const { return io_->getOutput(); }

ca::clients::Options BasicAnalyzer::getOptions() const { return engine_->getPrintOptions(); }

ca::FileType BasicAnalyzer::getFileType() const { return engine_->getFileType(); }

void BasicAnalyzer::setArguments(std::vector<std::u16string> const& words) {
    // Options are rebuilt as a whole, with everything but the configuration carried over.
    options_ = ca::AnalysisOptions(options_.getCodeGenerationSupport(), options_.getCodeGenerationContext(),
                                   options_.getReservedFlag(), options_.getComputeAllValues(),
                                   std::make_shared<ca::Config>(words));
}

void BasicAnalyzer::setLegacyCompatible() {
    // Keeps the configuration, so this and setArguments may be called in either order.
    options_ = ca::AnalysisOptions(options_.getCodeGenerationSupport(), options_.getCodeGenerationContext(), true,
                                   options_.getComputeAllValues(), options_.getConfig());
}

void BasicAnalyzer::resetOptions() { options_ = ca::AnalysisOptions(); }

}  // namespace zizudavirudo
