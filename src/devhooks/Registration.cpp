// Offers the three hooks to the developer library at load time. Every other
// global of the analyser is made first, so a setter that calls its hook at
// once meets a complete library whatever order the linker gave the
// initialisers.
#include "core/Loggers.hpp"
#include "devhooks/Bridges.hpp"
#include "platform/base/DevLibrary.hpp"

namespace ca::devhooks {

namespace {

// Calls the library's setter `name`, when it exports one, with the hook that
// makeHook gives (made only then). The setter's result is ignored.
template <class Hook>
void registerTestBridge(const char* name, Hook& (*makeHook)()) {
    void* handle = ca::astapi::getNonshippingLibraryHandle();
    void* setter = utFindSymbolInLibrary(handle, name);
    if (setter == nullptr) return;
    reinterpret_cast<void (*)(Hook*)>(setter)(&makeHook());
}

struct LoadTimeRegistration {
    LoadTimeRegistration() {
        ca::globals::createLoadTimeGlobals();
        registerTestBridge<PrettyPrintASTBridge>("setPrettyPrintASTBridge", prettyPrintBridge);
        registerTestBridge<DuplicateFinderBridge>("setDuplicateFinderBridge", duplicateFinderBridge);
        registerTestBridge<ASTDataCollector>("setASTDataCollectorPointer", dataCollector);
    }
};

const LoadTimeRegistration gRegistration;

}  // namespace

}  // namespace ca::devhooks
