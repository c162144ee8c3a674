// An analysis as printed lines: the engine's output lines, each message with
// its fixes and changes as the command line prints them, and the file type.
#pragma once

#include <string>
#include <vector>

#include "clients/BasicAnalyzer.hpp"
#include "messaging/MessagePrinter.hpp"
#include "platform/base/Text.hpp"

namespace vlint_test {

template <class Messages>
std::vector<std::string> printedLines(zizudavirudo::BasicAnalyzer& a, Messages const& messages) {
    ca::messaging::MessagePrinter printer(a.getOptions());
    std::vector<std::string> lines;
    for (auto const& line : a.getOutput()) lines.push_back("out: " + ca::text::toUtf8(line));
    for (auto const& m : messages) {
        lines.push_back(ca::text::toUtf8(printer.print(m)));
        for (auto const& fix : m.getFixes()) {
            lines.push_back(ca::text::toUtf8(printer.print(fix)));
            for (auto const& change : fix.getChanges()) lines.push_back(ca::text::toUtf8(printer.print(change)));
        }
    }
    lines.push_back("file type " + std::to_string(static_cast<int>(a.getFileType())));
    return lines;
}

}  // namespace vlint_test
