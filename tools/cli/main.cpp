// vlint: lints Velmor source files and prints their messages.
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Printable.hpp"
#include "SourceFile.hpp"
#include "clients/BasicAnalyzer.hpp"
#include "clients/FileQueue.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MessagePrinter.hpp"
#include "platform/base/Text.hpp"

namespace {

constexpr char kHelp[] =
    "usage: vlint [option words] [--] FILE...\n"
    "Analyses each Velmor file and prints its messages; '-' reads standard input,\n"
    "'--' ends the option words.\n"
    "Exit status: 0 no message, 1 messages printed, 2 usage error, unreadable\n"
    "file or internal failure.\n"
    "\n"
    "Printing:   -id  message IDs      -severity  levels   -fix  fixes and changes\n"
    "            -includeSuppression   show suppressed messages and their state\n"
    "Filtering:  -m1 -m2 -m3  hide levels below 1, 2 or 3   -notok  ignore %#ok\n"
    "            -CFG:TEXT  settings lines (1ID enable, 0ID disable, 0* all off)\n"
    "Names:      -param=a,b  caller parameters   -qfid  every unknown name is one\n"
    "Listings:   -msg -allmsg  message catalogue   -lex  tokens   -tree  nodes\n"
    "            -tab  symbols   -db  nodes and symbols   -ty -edit -pf  tables\n"
    "            -calls -callops  call outline\n"
    "Code:       -com -cell  keep comments and cell markers   -ohr -codegen\n"
    "            code generation   -embeddedOutputs  live-script outputs\n"
    "Limits:     -maxDepthExpression=N -maxParentExpression=N -maxDecorateTree=N\n"
    "            (0 or below: no limit)\n"
    "Accepted, no effect: -all -m0 -struct -string -text\n";

struct FileResult {
    std::string text;    // what goes to standard output, its header first
    std::string error;   // one line for standard error, when the file failed
    bool printedMessages = false;
};

bool isUnreadableMessage(std::u16string const& tag) {
    namespace msg = ca::ids::msg;
    return tag == msg::NOFIL().getString() || tag == msg::RDERR().getString() || tag == msg::MDOTM().getString();
}

// All of standard input; false with the reason when it cannot be read (a
// folder, a closed descriptor).
bool readStandardInput(std::string& bytes, std::string& reason) {
    char buffer[65536];
    for (;;) {
        ssize_t const n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            reason = std::strerror(errno);
            return false;
        }
    }
}

// Output held before it is written even while more files are ready.
constexpr std::size_t kPendingOutputBytes = std::size_t{64} << 10;

// Bytes of results handed on that may be kept before they are freed.
constexpr std::size_t kHandedOnResultBytes = std::size_t{1} << 20;

// A fresh analyzer for the worker, unless it has one. A failure leaves none:
// the worker's first file then makes its own and reports the failure.
// Each worker makes its own part of the shared tables first.
void prepareAnalyzer(std::unique_ptr<zizudavirudo::BasicAnalyzer>& analyzer, std::size_t worker,
                     std::vector<std::u16string> const& words) {
    if (analyzer) return;
    try {
        zizudavirudo::BasicAnalyzer::prepareSharedTables(worker);
        auto fresh = std::make_unique<zizudavirudo::BasicAnalyzer>();
        fresh->setArguments(words);
        analyzer = std::move(fresh);
    } catch (std::exception const&) {
    }
}

// The bytes of small files, kept by each worker from file to file.
thread_local std::string fileBytes;

// Analyses one file on the worker's analyzer; its output text starts with
// header. A small file of a known size is read here and handed over with
// its name, which saves the engine's second look at its size; any other
// file is read by the engine. After an internal failure the analyzer is
// dropped, so the next file starts on a fresh one.
FileResult analyseFile(std::unique_ptr<zizudavirudo::BasicAnalyzer>& analyzer, std::string const& file,
                       std::uint64_t knownSize, std::string const& header, std::vector<std::u16string> const& words,
                       std::string const& stdinBytes) {
    FileResult result;
    result.text = header;
    if (file.empty()) {
        result.error = "vlint: cannot read '': the file name is empty";
        return result;
    }
    try {
        if (!analyzer) {
            analyzer = std::make_unique<zizudavirudo::BasicAnalyzer>();
            analyzer->setArguments(words);
        }
        std::u16string code;
        std::u16string name;
        if (file == "-") {
            code = ca::text::decodeSourceBytes(stdinBytes);
        } else {
            name = ca::text::fromFileNameBytes(file);
            // Text that decodes to nothing counts as not given: the engine
            // then reads the file itself.
            if (vlint::cli::readKnownSizeFile(file, knownSize, fileBytes)) code = ca::text::decodeSourceBytes(fileBytes);
            if (code.empty()) vlint::cli::closeReadFiles();
        }
        auto const& messages = analyzer->getMessages(code, name, ca::clients::velmorUse::Default);
        for (auto const& m : messages) {
            if (isUnreadableMessage(m.getMessageTag())) {
                result.error =
                    "vlint: cannot read " + vlint::cli::printableFileName(file) + ": " + vlint::cli::printable(m.getMessage());
                return result;
            }
        }
        ca::clients::Options const options = analyzer->getOptions();
        ca::messaging::MessagePrinter printer(options);
        std::string& text = result.text;
        // Room for every line at once, so the text is not copied as it grows.
        std::size_t room = header.size();
        for (std::u16string const& line : analyzer->getOutput()) room += line.size() + 1;
        for (auto const& m : messages) {
            room += m.getMessage().size() + m.getMessageTag().size() + 64;
            if (!options.getPrintFixes()) continue;
            for (auto const& fix : m.getFixes()) {
                room += fix.getMessage().size() + fix.getMessageTag().size() + 24;
                for (auto const& change : fix.getChanges()) room += change.getReplacement().size() + 64;
            }
        }
        text.reserve(room);
        for (std::u16string const& line : analyzer->getOutput()) {
            std::size_t const start = text.size();
            vlint::cli::appendPrintable(text, line, true);
            if (text.size() > start && text.back() == '\n') text.pop_back();
            text += '\n';
        }
        for (auto const& m : messages) {
            vlint::cli::appendPrintable(text, printer.print(m));
            text += '\n';
            result.printedMessages = true;
            if (!options.getPrintFixes()) continue;
            for (auto const& fix : m.getFixes()) {
                vlint::cli::appendPrintable(text, printer.print(fix));
                text += '\n';
                for (auto const& change : fix.getChanges()) {
                    vlint::cli::appendPrintable(text, printer.print(change));
                    text += '\n';
                }
            }
        }
    } catch (std::exception const& e) {
        analyzer.reset();
        result = FileResult{};
        result.error = "vlint: internal failure while analysing " + vlint::cli::printableFileName(file) + " (" + e.what() + ")";
        result.text = header;
    }
    return result;
}

// Heap the shared tables and the main thread's analyzer fill before the
// first file (about 300 KB today). Pages beyond what they use cost more
// than the faults they save.
constexpr std::size_t kStartHeapBytes = std::size_t{320} << 10;

// Gives the start of the heap its pages in one call: they are all written
// soon, and one call costs about half of a page fault per page. Only for a
// run on one worker, where nothing else would run meanwhile: with more,
// the call would hold back the start of the other workers.
void populateStartHeap() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    void* const block = std::malloc(kStartHeapBytes);
    if (block == nullptr) return;
    auto const page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    auto const at = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(at), kStartHeapBytes, MADV_POPULATE_WRITE);
    std::free(block);
#endif
}

// The cores this process may run on.
std::size_t usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Size of a file as the queue orders them (0 when it cannot be told or it
// is no regular file).
std::uint64_t fileSize(std::string const& file, std::string const& stdinBytes) {
    if (file == "-") return stdinBytes.size();
    struct stat info {};
    if (vlint::cli::statNear(file, info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// The reason of the first failed write to standard output.
int outputError = 0;

void writeOutput(std::string const& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && outputError == 0)
        outputError = errno != 0 ? errno : EIO;
}

// Hands what is written so far on, noting a failure like writeOutput.
void flushOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 && outputError == 0) outputError = errno != 0 ? errno : EIO;
}

// Flushes standard output; a failed write anywhere before is reported on
// standard error, and the run then fails.
int finishOutput(int status) {
    errno = 0;
    bool const failed = std::fflush(stdout) != 0 || std::ferror(stdout) || outputError != 0;
    if (!failed) return status;
    if (outputError == 0) outputError = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "vlint: cannot write the output: %s\n", std::strerror(outputError));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Fixed malloc thresholds: blocks below 4 MiB come from the heaps and
    // heaps keep up to 8 MiB free, so a run over many small files does not
    // map, unmap and trim memory for every file (each such change stops
    // every worker's CPU); large files still give their memory back. Heaps
    // grow by at least 2 MiB at a time: a worker's heap is made with room
    // for its analyzer and first files, in one change of the memory map.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    mallopt(M_TOP_PAD, 2 << 20);
    std::vector<std::u16string> words;
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(std::max(argc - 1, 0)));
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded) {
            files.push_back(std::move(arg));
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return finishOutput(0);
        }
        if (arg.size() > 1 && arg[0] == '-')
            words.push_back(ca::text::fromUtf8(arg));
        else
            files.push_back(std::move(arg));
    }
    if (files.empty()) {
        std::fputs("vlint: no file given (vlint --help lists the options)\n", stderr);
        return 2;
    }
    if (std::count(files.begin(), files.end(), "-") > 1) {
        std::fputs("vlint: standard input can be read only once\n", stderr);
        return 2;
    }
    std::size_t const cores = usableCores();
    if (std::min(cores, files.size()) == 1) populateStartHeap();
    std::string stdinBytes;
    if (std::find(files.begin(), files.end(), "-") != files.end()) {
        std::string reason;
        if (!readStandardInput(stdinBytes, reason)) {
            std::fprintf(stderr, "vlint: cannot read standard input: %s\n", reason.c_str());
            return 2;
        }
    }

    // One analyzer per worker, reused from file to file; outputs are printed
    // in command-line order as soon as they are ready, those ready together
    // in one write.
    // A small run gets fewer workers: each costs a thread and an analyzer.
    ca::clients::FileQueueLimits const limits;
    std::vector<std::unique_ptr<zizudavirudo::BasicAnalyzer>> analyzers(std::max<std::size_t>(1, std::min(cores, files.size())));
    std::vector<FileResult> results(files.size());
    std::string pending;  // standard output not written yet
    auto writePending = [&] {
        if (pending.empty()) return;
        writeOutput(pending);
        flushOutput();
        pending.clear();
    };
    int status = 0;
    ca::clients::FileQueueCalls calls;
    // Each file's size as the queue found it (0 when unknown), for reading
    // the file without looking at its size again.
    std::vector<std::uint64_t> sizes(files.size(), 0);
    calls.size = [&](std::size_t i) { return sizes[i] = fileSize(files[i], stdinBytes); };
    calls.prepare = [&](std::size_t worker) { prepareAnalyzer(analyzers[worker], worker, words); };
    calls.analyse = [&](std::size_t worker, std::size_t i) {
        std::string header;
        if (files.size() > 1) {
            header = "== ";
            header += files[i] == "-" ? std::string("(standard input)") : vlint::cli::printableFileName(files[i]);
            header += '\n';
        }
        results[i] = analyseFile(analyzers[worker], files[i], sizes[i], header, words, stdinBytes);
    };
    // Results handed on are freed in batches of kHandedOnResultBytes, not
    // one by one: most were made on other workers' heaps, where a free costs
    // this thread cache misses, and at the end of a run the results come
    // one after another. The last batch is left to the end of the process.
    std::size_t keptFrom = 0;
    std::size_t keptBytes = 0;
    calls.emit = [&](std::size_t i) {
        FileResult& result = results[i];
        // A large text that starts the pending output becomes it, uncopied.
        if (pending.empty() && result.text.size() >= kPendingOutputBytes)
            pending.swap(result.text);
        else
            pending += result.text;
        if (!result.error.empty()) {
            // Standard error keeps its place among the outputs.
            writePending();
            std::fprintf(stderr, "%s\n", result.error.c_str());
            status = 2;
        } else if (result.printedMessages && status == 0) {
            status = 1;
        }
        keptBytes += result.text.capacity() + result.error.capacity();
        if (keptBytes >= kHandedOnResultBytes) {
            for (; keptFrom <= i; ++keptFrom) results[keptFrom] = FileResult{};
            keptBytes = 0;
        }
        if (pending.size() >= kPendingOutputBytes) writePending();
        if (i + 1 == files.size()) {
            // The last output: once it is written the process ends here, on
            // this thread, with the analyzers and the rest of the process,
            // without taking each apart first and without waiting for
            // workers that still prepare an analyzer they will not use.
            writePending();
            std::_Exit(finishOutput(status));
        }
    };
    calls.drained = writePending;
    calls.retire = [](std::size_t) { vlint::cli::closeReadFiles(); };
    ca::clients::runFiles(files.size(), cores, limits, calls);
    writePending();
    std::_Exit(finishOutput(status));
}
