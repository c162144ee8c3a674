// A stand-in developer library: keeps the hooks it receives and, when asked
// through the environment, calls each one at once inside its setter.
#include <cstdlib>
#include <string>

#include "DoubleRecord.hpp"

namespace {

DoubleRecord& record() {
    static DoubleRecord r;
    return r;
}

// The file to use at once, or null.
const char* fileAtOnce() { return std::getenv(kCallAtOnceVariable); }

std::u16string widen(const char* s) {
    std::u16string w;
    for (; *s != '\0'; ++s) w.push_back(static_cast<unsigned char>(*s));
    return w;
}

}  // namespace

extern "C" {

DoubleRecord* devtoolsDoubleRecord() { return &record(); }

void setDuplicateFinderBridge(DuplicateFinderBridge* bridge) {
    record().order += 'F';
    record().finder = bridge;
    if (const char* file = fileAtOnce()) {
        try {
            record().chunksAtOnce = bridge->getCodeChunks(widen(file)).size();
        } catch (...) {
            record().failure += "finder threw;";
        }
    }
}

#ifndef VLINT_DOUBLE_ONLY_FINDER
void setPrettyPrintASTBridge(PrettyPrintASTBridge* bridge) {
    record().order += 'P';
    record().prettyPrint = bridge;
    if (const char* file = fileAtOnce()) {
        try {
            record().printedAtOnce = bridge->prettyPrint(widen(file));
        } catch (...) {
            record().failure += "printer threw;";
        }
    }
}

void setASTDataCollectorPointer(ASTDataCollector* collector) {
    record().order += 'C';
    record().collector = collector;
    if (const char* file = fileAtOnce()) record().countAtOnce = collector->countNodes(widen(file));
}
#endif

}  // extern "C"
