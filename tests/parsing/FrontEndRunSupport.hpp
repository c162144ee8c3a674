// A front-end run of one source text: option words, scan and parse (with the
// second parse by indentation), the three diagnostic passes and the message
// printer, in the engine's order and with its failure mapping. Definition
// records are supplied by the test, since no name linker fills them yet.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printoptions/PrintOptions.hpp"
#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "messaging/ConfigText.hpp"
#include "messaging/IO.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "messaging/MessagePrinter.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/DefinitionDiagnostics.hpp"
#include "parsing/Lexer.hpp"
#include "parsing/LexicalDiagnostics.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "parsing/Parser.hpp"
#include "parsing/SyntaxDiagnostics.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/Text.hpp"

namespace frontend {

struct FrontEndRun {
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap map;
    ca::core::TreeNodePool pool{&code, &map};
    ca::core::MessagePragmas pragmas;
    ca::core::Lexer lexer{&pool, &code, &pragmas};
    ca::core::Parser parser{&code, &lexer, &map, &pool};
    MessageDictionary dictionary;
    ca::messaging::IO io;
    std::vector<ca::astapi::SourceRange> excluded;
    ca::messaging::MSG_OUT out{&io, &dictionary, &map, &code, &pragmas, &excluded};
    ca::clients::Options printOptions;

    // Read by the definition pass; a test fills it after parse() to stand in
    // for the name linker.
    std::vector<ca::core::DefinitionDiagnostic> definitionRecords;
    std::list<ca::core::SyntaxDiagnostic> syntaxRecords;
    bool discarded = false;
    bool blockError = false;
    bool parsed = false;
    bool secondParseKept = false;
    bool keepComments = false;
    bool keepCells = false;

    FrontEndRun() {
        io.setSourceMaps(&map, &code);
        out.set_fix(true);
    }

    // Sets the text and applies the option words; unknown words become the
    // file-level message BDOPT.
    void prepare(std::u16string_view text, const std::vector<std::u16string>& words) {
        io.reset();
        out.reset_messages();
        dictionary.reset();
        printOptions = ca::clients::Options();
        code.setSourceText(std::u16string(text));
        map.build(code.sourceText);
        for (const std::u16string& word : words) applyWord(word);
    }

    void applyWord(const std::u16string& word) {
        const std::u16string_view w(word);
        if (w == u"-id") {
            printOptions.setPrintIds(true);
        } else if (w == u"-fix") {
            printOptions.setPrintFixes(true);
            out.set_fix(true);
        } else if (w == u"-severity") {
            printOptions.setPrintSeverity(true);
        } else if (w == u"-includeSuppression") {
            printOptions.setPrintSuppression(true);
            out.set_suppression(true);
        } else if (w == u"-notok") {
            out.set_notok(true);
        } else if (w == u"-m1" || w == u"-m2" || w == u"-m3") {
            dictionary.disableMessageBySeverity(Severity{w[2] - u'0'});
        } else if (w == u"-com") {
            keepComments = true;
        } else if (w == u"-cell") {
            keepCells = true;
        } else if (w.substr(0, 5) == u"-CFG:") {
            ca::messaging::applyConfigResult(ca::messaging::processConfigText(w.substr(5), dictionary), dictionary);
        } else {
            static const ca::astapi::StringId badOption(u"BDOPT");
            out.addItemForFile(ca::messaging::makeBuiltinMessageItemWithArgument(dictionary, badOption, word));
        }
    }

    int parseOnce(int mode) {
        discarded = false;
        blockError = false;
        lexer.reset();
        pragmas.clear();
        lexer.scanSource();
        parser.reset();
        parser.setOptions(keepComments, keepCells);
        return parser.parseTokens(mode);
    }

    void takeResult() {
        discarded = parser.hasDiscardedStuff();
        blockError = parser.blockStructureError;
        syntaxRecords = parser.getDiagnostics();
        excluded.clear();
        for (const auto& [first, last] : parser.insertedRanges) excluded.push_back({first, last});
    }

    // The parse stage: true when the kept parse succeeded.
    bool parseStage() {
        const int first = parseOnce(0);
        takeResult();
        const std::uint32_t errors = parser.errorCount;
        if (parser.reparseWanted && !parser.blockStructureError) {
            const bool firstDiscarded = discarded;
            const bool firstBlockError = blockError;
            const int second = parseOnce(1);
            if (second == 1 && !parser.blockStructureError && parser.errorCount <= errors) {
                takeResult();
                secondParseKept = true;
                return true;
            }
            discarded = firstDiscarded;
            blockError = firstBlockError;
        }
        return first == 1;
    }

    void reportAtBeginning(const char16_t* id) {
        out.addItemAtBeginning(ca::messaging::makeBuiltinMessageItem(dictionary, ca::astapi::StringId(id)));
    }

    void reportFrontEndErrors() {
        try {
            ca::core::reportLexerDiagnostics(lexer.getDiagnostics(), out, dictionary, code);
            ca::core::reportSyntaxDiagnostics(syntaxRecords, lexer.getDiagnostics(), out, dictionary, code);
            ca::core::reportDefinitionDiagnostics(definitionRecords, out, dictionary);
        } catch (const ca::utils::FatalInternalException&) {
            reportAtBeginning(u"QUIT");
        }
        out.setIncludeUnusedPragmas(!discarded);
    }

    void failRun() {
        out.set_fix(false);
        discarded = true;
        blockError = true;
        reportFrontEndErrors();
    }

    // Parses the text after the option words; false when the parse failed
    // (its diagnostics are then already reported).
    bool parse(std::u16string_view text, const std::vector<std::u16string>& words = {}) {
        prepare(text, words);
        try {
            parsed = parseStage();
            if (!parsed) failRun();
        } catch (const ca::core::CannotContinueAnalysis&) {
            failRun();
        } catch (const ca::utils::FatalInternalException&) {
            reportAtBeginning(u"QUIT");
            failRun();
        } catch (const ca::core::TooManyNodesAllocatedException&) {
            reportAtBeginning(u"MBIG");
            failRun();
        }
        return parsed;
    }

    // After a successful parse: the report that ends a completed run.
    void finish() {
        if (parsed) reportFrontEndErrors();
    }

    // The printed lines: one per message and, with "-fix", its fix and
    // change lines.
    std::vector<std::string> lines() {
        out.dump_messages();
        ca::messaging::MessagePrinter printer(printOptions);
        std::vector<std::string> result;
        for (const auto& m : io.getMessages()) {
            result.push_back(ca::text::toUtf8(printer.print(m)));
            if (!printOptions.getPrintFixes()) continue;
            for (const auto& f : m.getFixes()) {
                result.push_back(ca::text::toUtf8(printer.print(f)));
                for (const auto& c : f.getChanges()) result.push_back(ca::text::toUtf8(printer.print(c)));
            }
        }
        return result;
    }

    // The whole road: parse, report, print.
    std::vector<std::string> run(std::u16string_view text, const std::vector<std::u16string>& words) {
        parse(text, words);
        finish();
        return lines();
    }

    // The source with the changes of the fix applied (the last change first,
    // so earlier positions stay right).
    std::u16string applyFix(const ca::messages::Fix& fix) const {
        struct Edit {
            std::uint32_t start;
            std::uint32_t end;
            std::u16string text;
        };
        std::vector<Edit> edits;
        for (const auto& c : fix.getChanges()) {
            edits.push_back({map.mapLineColumnToPosition(c.getStartPosition()),
                             map.mapLineColumnToPosition(c.getEndPosition()), c.getReplacement()});
        }
        std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
        std::u16string t = code.sourceText;
        for (const Edit& e : edits) {
            const std::size_t count = e.end + 1 >= e.start ? e.end + 1 - e.start : 0;
            t.replace(e.start - 1, count, e.text);
        }
        return t;
    }
};

inline std::u16string u16(std::string_view s) { return ca::text::fromUtf8(s); }

}  // namespace frontend
