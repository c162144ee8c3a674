// What the message printer adds to each line: fixes, message IDs, HTML
// escaping, severity and suppression state.
#pragma once

#include <string_view>

#include "platform/analysis/AnalysisOptions.hpp"

namespace ca::clients {

class Options {
public:
    Options() = default;
    // All false, then each option word that equals "-fix", "-id", "-severity"
    // or "-includeSuppression" as a whole switches its field on.
    explicit Options(ca::AnalysisOptions const& options) {
        if (!options.getConfig()) return;
        for (std::u16string const& word : options.getConfig()->getOptions()) {
            std::u16string_view w(word);
            if (w == u"-fix")
                printFixes_ = true;
            else if (w == u"-id")
                printIds_ = true;
            else if (w == u"-severity")
                printSeverity_ = true;
            else if (w == u"-includeSuppression")
                printSuppression_ = true;
        }
    }

    bool getPrintFixes() const { return printFixes_; }
    bool getPrintIds() const { return printIds_; }
    bool getEscapeHtml() const { return escapeHtml_; }
    bool getPrintSeverity() const { return printSeverity_; }
    bool getPrintSuppression() const { return printSuppression_; }

    void setPrintFixes(bool on) { printFixes_ = on; }
    void setPrintIds(bool on) { printIds_ = on; }
    void setEscapeHtml(bool on) { escapeHtml_ = on; }
    void setPrintSeverity(bool on) { printSeverity_ = on; }
    void setPrintSuppression(bool on) { printSuppression_ = on; }

private:
    bool printFixes_ = false;
    bool printIds_ = false;
    bool escapeHtml_ = false;
    bool printSeverity_ = false;
    bool printSuppression_ = false;
};

}  // namespace ca::clients
