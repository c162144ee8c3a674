// Loads the stand-in developer library (when one is named) and then the
// analyser's shared library, and checks which hooks arrived and that they
// work. Usage: devhooks_load MODE LIBVLINT [DOUBLE]; MODE is none,
// only-finder, full or call-at-once. Exits 0 when every check holds.
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DoubleRecord.hpp"
#include "platform/analysis/Analysis.hpp"

namespace {

// Works as a plain program whose exit code is the result: 0 when the checks hold, 1 when one fails
// and 2 when the setup fails. The order of steps matters: the probe file and the environment
// variable come first, then the developer library, then the analyser, whose loading hands over the
// hooks. Only after that are the double's record and the hooks themselves examined. Failed checks
// are counted in gFailures and the run goes on, so one run can report several.
int gFailures = 0;
// Set by the setter this program exports, and expected to stay false.
bool gOwnSetterCalled = false;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++gFailures;
    }
}

// Widens char by char, which is right for ASCII only, so the temporary path must be ASCII.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

// The program exports a setter too; the analyser must only look in the
// developer library, so this one is never called.
extern "C" void setPrettyPrintASTBridge(PrettyPrintASTBridge*) { gOwnSetterCalled = true; }

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: devhooks_load MODE LIBVLINT [DOUBLE]\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::string dir = (std::filesystem::temp_directory_path() / "vlint-load-XXXXXX").string();
    // mkdtemp replaces the X's in place, so dir names the real directory from here on.
    if (mkdtemp(dir.data()) == nullptr) return 2;
    const std::string file = dir + "/probe.m";
    std::ofstream(file) << "x = 1; % one\n";
    const std::u16string name = widen(file);
    // The source is already in the printer's layout, so the expected text equals the input.
    const std::u16string printed = u"x = 1; % one\n";
    // Must come before the libraries are loaded, because the double's setters read the variable
    // while the analyser loads.
    if (mode == "call-at-once") setenv(kCallAtOnceVariable, file.c_str(), 1);

    void* devtools = nullptr;
    if (argc > 3) {
        // RTLD_GLOBAL makes the library's symbols available to libraries loaded later.
        devtools = dlopen(argv[3], RTLD_NOW | RTLD_GLOBAL);
        if (devtools == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", argv[3], dlerror());
            return 2;
        }
    }
    void* vlint = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (vlint == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[2], dlerror());
        return 2;
    }
    check(!gOwnSetterCalled, "the program's own setter was not called");

    if (devtools == nullptr) {
        using CreateAnalysis = std::shared_ptr<ca::Analysis> (*)(std::u16string);
        // dlsym knows only the mangled name and checks no types, so the string and the
        // CreateAnalysis alias must both match the signature of createAnalysis.
        auto create = reinterpret_cast<CreateAnalysis>(
            dlsym(vlint, "_ZN2ca14createAnalysisENSt7__cxx1112basic_stringIDsSt11char_traitsIDsESaIDsEEE"));
        check(create != nullptr, "the analyser exports its analysis entry");
        if (create != nullptr) check(create(name)->printTree(ca::WithComments) == printed, "analyses work");
    } else {
        auto query = reinterpret_cast<DoubleRecordQuery>(dlsym(devtools, "devtoolsDoubleRecord"));
        check(query != nullptr, "the double exports its record");
        if (query == nullptr) return 1;
        const DoubleRecord& r = *query();
        if (mode == "only-finder") {
            // Comparing the whole string checks the number of calls too: a second call would give
            // "FF".
            check(r.order == "F", "only the finder's setter was called, once");
            check(r.finder != nullptr, "the finder is not null");
        } else {
            check(r.order == "PFC", "each setter was called once, in the order P, F, C");
            check(r.prettyPrint != nullptr && r.finder != nullptr && r.collector != nullptr, "no hook is null");
            // check does not stop the run, so the conditions are tested again before the pointers
            // are used.
            if (r.order == "PFC" && r.prettyPrint && r.finder && r.collector) {
                check(r.prettyPrint->prettyPrint(name) == printed, "the printer prints with comments");
                const auto chunks = r.finder->getCodeChunks(name);
                // The chunk's text lacks the comment that the printer keeps. The size is tested
                // first, so chunks[0] is not read from an empty list.
                check(chunks.size() == 1 && chunks[0].text == u"x = 1;\n", "the finder gives the one chunk");
                // Program, Assignment, x and 1.
                check(r.collector->countNodes(name) == 4, "the collector counts four nodes");
                const std::string graph = r.collector->collectAsJson(name);
                // rfind with position 0 can match only at the start, so this tests a prefix and
                // leaves the rest of the export open.
                check(graph.rfind("{\"EdgeArray\":[{\"Source\":1,\"Target\":2,\"Type\":\"Body\"}", 0) == 0,
                      "the export gives the file's graph");
            }
            if (mode == "call-at-once") {
                // The double catches what the finder or the printer throws and notes it as text,
                // so a throw shows up here and does not break the load.
                check(r.failure.empty(), "no hook threw when called inside its setter");
                check(r.printedAtOnce == printed, "the printer called at once prints the file");
                check(r.chunksAtOnce == 1, "the finder called at once gives the one chunk");
                check(r.countAtOnce == 4, "the collector called at once counts four nodes");
            }
        }
    }
    std::filesystem::remove_all(dir);
    if (gFailures == 0) std::printf("ok: %s\n", mode.c_str());
    return gFailures == 0 ? 0 : 1;
}
