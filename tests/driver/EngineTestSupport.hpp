// An engine over its own text output, with the class-path query installed,
// and helpers to run text through it and read the messages back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/VLNT.hpp"
#include "messaging/IO.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/analysis/Exceptions.hpp"

namespace vlint_test {

inline std::unique_ptr<VcosQueryHolder> noHostQuery() {
    return std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr));
}

struct EngineFixture {
    ca::messaging::IO io;
    VLNT engine{&io};

    EngineFixture() { engine.setVcosQuery(noHostQuery()); }

    static ca::AnalysisOptions options(std::vector<std::u16string> words = {}) {
        return ca::AnalysisOptions(std::move(words));
    }

    // The legacy road: never throws for a failed run.
    void lint(std::u16string const& text, std::vector<std::u16string> words = {}) {
        io.reset();
        engine.lintFile(ca::CodeInput::createFromSourceCode(text), options(std::move(words)));
    }
    void lintInput(ca::CodeInput const& input, std::vector<std::u16string> words = {}) {
        io.reset();
        engine.lintFile(input, options(std::move(words)));
    }

    // The dumped messages of the last run.
    std::vector<ca::messages::Message> const& messages() {
        engine.getMSG_OUT().dump_messages();
        return io.getMessages();
    }
    std::vector<std::u16string> tags() {
        std::vector<std::u16string> t;
        for (auto const& m : messages()) t.push_back(m.getMessageTag());
        return t;
    }
    bool has(std::u16string const& tag) {
        for (auto const& t : tags())
            if (t == tag) return true;
        return false;
    }
};

}  // namespace vlint_test
