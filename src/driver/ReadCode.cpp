// Reading the source of a file into the engine.
#include "driver/VLNT.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "platform/base/Exception.hpp"
#include "platform/lfutil/ReadCode.hpp"

// Loads the file's text into code, builds the line and column index over it, and turns each way
// the reading can fail into an exception for runAnalysis, which ends the run on both kinds.
// CannotContinueAnalysis leaves with its message already reported here, while
// FatalInternalException makes runAnalysis put its QUIT message in as well. What one handler
// throws is not caught by the handlers beside it.
void VLNT::readCode(ca::CodeInput const& input) {
    try {
        ca::utils::readSourceText(code, input);
        pool.expectSource(code.length);
        lineColumns.build(std::u16string_view(code.data ? code.data : u"", code.length));
        if (!code.fileName.empty() && ca::utils::isVlxExtension(code)) embeddedOutputs = true;
        if (!code.fileNameValid)
            reportForFile(ca::ids::msg::BDFIL(), ca::messaging::toU16String(lf::util::kMaxFileStemLength));
    } catch (lf::util::UnableToReadCode const& e) {
        switch (e.getReadVelmorCodeError()) {
        case 0:
            reportForFile(ca::ids::msg::NOFIL(), code.fileName);
            break;
        case 2:
        case 3:
            reportForFile(ca::ids::msg::MDOTM(), code.fileName);
            break;
        case 4:
            // Leaves without a message for the file, so QUIT from runAnalysis is the one that
            // stands for it.
            throw ca::utils::FatalInternalException();
        default:
            // Any other read failure (1 included) gives up the file: an
            // unreadable file is never analysed as an empty one.
            reportForFile(ca::ids::msg::RDERR(), code.fileName);
            break;
        }
        // Every code but 4 breaks out of the switch to here.
        throw ca::core::CannotContinueAnalysis();
    } catch (ca::utils::ZeltEncryptedFile const&) {
        reportAtBeginning(ca::ids::msg::MDZELT(), code.fileName);
        throw ca::core::CannotContinueAnalysis();
    } catch (ca::utils::FileIsTooLargeException const&) {
        reportAtBeginning(ca::ids::msg::MBIG(), code.fileName);
        throw ca::core::CannotContinueAnalysis();
    } catch (...) {
        out.setIncludeUnusedPragmas(!parseDiscarded);
        reportForFile(ca::ids::msg::RDERR(), code.fileName);
        throw ca::utils::FatalInternalException();
    }
}
