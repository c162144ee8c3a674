#include "core/Loggers.hpp"

namespace ca::globals {

// Globals in load order; destroyed in reverse order at unload.
namespace {
const std::u16string kAns = u"ans";
foundation::log::basic_diagnostic_logger gCore("ca::vlint::core");
foundation::log::basic_diagnostic_logger gDriver("ca::vlint::driver");
foundation::log::basic_diagnostic_logger gPath("ca::path");
foundation::log::basic_diagnostic_logger gMessagegen("ca::vlint::messagegen");
foundation::log::basic_diagnostic_logger gMessaging("ca::vlint::messaging");
foundation::log::basic_diagnostic_logger gNameresolution("ca::vlint::nameresolution");
foundation::log::basic_diagnostic_logger gParsing("ca::vlint::parsing");
foundation::log::basic_diagnostic_logger gRulesystem("ca::vlint::rulesystem");
}  // namespace

const std::u16string& ans() { return kAns; }
foundation::log::basic_diagnostic_logger& coreLogger() { return gCore; }
foundation::log::basic_diagnostic_logger& driverLogger() { return gDriver; }
foundation::log::basic_diagnostic_logger& pathLogger() { return gPath; }
foundation::log::basic_diagnostic_logger& messagegenLogger() { return gMessagegen; }
foundation::log::basic_diagnostic_logger& messagingLogger() { return gMessaging; }
foundation::log::basic_diagnostic_logger& nameresolutionLogger() { return gNameresolution; }
foundation::log::basic_diagnostic_logger& parsingLogger() { return gParsing; }
foundation::log::basic_diagnostic_logger& rulesystemLogger() { return gRulesystem; }

int registerDeveloperHooks(HookLookup lookup, const HookBridges& bridges) {
    struct Hook {
        const char* name;
        void* (*make)();
    };
    const Hook hooks[] = {{"setPrettyPrintASTBridge", bridges.prettyPrint},
                          {"setDuplicateFinderBridge", bridges.duplicateFinder},
                          {"setASTDataCollectorPointer", bridges.dataCollector}};
    int registered = 0;
    for (const Hook& h : hooks) {
        if (lookup == nullptr || h.make == nullptr) continue;
        void* fn = lookup(h.name);
        if (fn == nullptr) continue;
        using Setter = void (*)(void*);
        reinterpret_cast<Setter>(fn)(h.make());
        ++registered;
    }
    return registered;
}

}  // namespace ca::globals
