// Language options that steer the parser, taken from the host's current
// language settings unless a client installs its own.
#pragma once

#include "platform/base/Features.hpp"

namespace lf::util {

struct LanguageOptions {
    // Local functions may appear anywhere in a script.
    bool functionsAnywhereInScript = false;

    friend bool operator==(LanguageOptions const&, LanguageOptions const&) = default;
};

}  // namespace lf::util

namespace lf::features {

struct FeatureLang {
    static util::LanguageOptions getCurrentLanguageOptions() {
        util::LanguageOptions options;
        options.functionsAnywhereInScript = foundation::feature::isEnabled("FunctionsAnywhereInScript");
        return options;
    }
};

}  // namespace lf::features

// The engine's language options: its own copy, and whether every reset takes
// a fresh copy of the host's current options.
struct LanguageOptionsHolder {
    lf::util::LanguageOptions options = lf::features::FeatureLang::getCurrentLanguageOptions();
    bool followHost = true;

    void refresh() {
        if (followHost) options = lf::features::FeatureLang::getCurrentLanguageOptions();
    }
    void install(lf::util::LanguageOptions given) {
        options = given;
        followHost = false;
    }
};
