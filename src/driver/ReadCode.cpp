// Reading the source of a file into the engine.
#include "driver/VLNT.hpp"
#include "messaging/ItemMakers.hpp"
#include "platform/base/Exception.hpp"
#include "platform/lfutil/ReadCode.hpp"

void VLNT::readCode(ca::CodeInput const& input) {
    try {
        ca::utils::readSourceText(code, input);
        lineColumns.build(std::u16string_view(code.data ? code.data : u"", code.length));
        if (!code.fileName.empty() && ca::utils::isVlxExtension(code)) embeddedOutputs = true;
        if (!code.fileNameValid)
            reportForFile(u"BDFIL", ca::messaging::toU16String(lf::util::kMaxFileStemLength));
    } catch (lf::util::UnableToReadCode const& e) {
        switch (e.getReadVelmorCodeError()) {
        case 0:
            reportForFile(u"NOFIL", code.fileName);
            break;
        case 2:
        case 3:
            reportForFile(u"MDOTM", code.fileName);
            break;
        case 4:
            throw ca::utils::FatalInternalException();
        default:
            // Any other read failure (1 included) gives up the file: an
            // unreadable file is never analysed as an empty one.
            reportForFile(u"RDERR", code.fileName);
            break;
        }
        throw ca::core::CannotContinueAnalysis();
    } catch (ca::utils::ZeltEncryptedFile const&) {
        reportAtBeginning(u"MDZELT", code.fileName);
        throw ca::core::CannotContinueAnalysis();
    } catch (ca::utils::FileIsTooLargeException const&) {
        reportAtBeginning(u"MBIG", code.fileName);
        throw ca::core::CannotContinueAnalysis();
    } catch (...) {
        out.setIncludeUnusedPragmas(!parseDiscarded);
        reportForFile(u"RDERR", code.fileName);
        throw ca::utils::FatalInternalException();
    }
}
