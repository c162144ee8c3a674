// The load-time globals: the constant "ans" and the eight diagnostic loggers.
#include "core/Loggers.hpp"

namespace ca::globals {

// Each global is a function-local static, so it exists on first use whatever
// the order of the load-time initialisers; createLoadTimeGlobals makes them
// in load order, and unloading destroys them in reverse.
const std::u16string& ans() {
    static const std::u16string value = u"ans";
    return value;
}

#define VLINT_LOGGER(function, name)                          \
    foundation::log::basic_diagnostic_logger& function() {    \
        static foundation::log::basic_diagnostic_logger l(name); \
        return l;                                             \
    }
VLINT_LOGGER(coreLogger, "ca::vlint::core")
VLINT_LOGGER(driverLogger, "ca::vlint::driver")
VLINT_LOGGER(pathLogger, "ca::path")
VLINT_LOGGER(messagegenLogger, "ca::vlint::messagegen")
VLINT_LOGGER(messagingLogger, "ca::vlint::messaging")
VLINT_LOGGER(nameresolutionLogger, "ca::vlint::nameresolution")
VLINT_LOGGER(parsingLogger, "ca::vlint::parsing")
VLINT_LOGGER(rulesystemLogger, "ca::vlint::rulesystem")
#undef VLINT_LOGGER

void createLoadTimeGlobals() {
    (void)ans();
    (void)coreLogger();
    (void)driverLogger();
    (void)pathLogger();
    (void)messagegenLogger();
    (void)messagingLogger();
    (void)nameresolutionLogger();
    (void)parsingLogger();
    (void)rulesystemLogger();
}

namespace {
const bool gCreatedAtLoad = (createLoadTimeGlobals(), true);
}  // namespace

}  // namespace ca::globals
