// Runs messaging rules one at a time over the tree of an engine's last run,
// each with a fresh collector, so a test sees what one rule reports alone.
#pragma once

#include <utility>
#include <vector>

#include "driver/EngineTestSupport.hpp"
#include "messagegen/MessagingRules.hpp"
#include "rulesystem/CodeLookupImpl.hpp"

namespace vlint_test {

class RuleByRule {
public:
    explicit RuleByRule(EngineFixture& f)
        : f_(f),
          analyzer_(f.engine.getVcosAnalyzer()),
          lookup_(f.engine.getTreeRoot(), &f.engine.getSymbolTable(), f.engine.getContextAnalysis(),
                  f.engine.getVcosAnalysis(), f.engine.getParams(), analyzer_.get()),
          binding_(f.engine.getMSG_OUT(), f.engine.getDictionary()) {}

    // The messages `rule` reports when it runs alone.
    template <class Rule>
    std::vector<ca::messages::Message> const& run(Rule const& rule) {
        f_.engine.getMSG_OUT().reset_messages();
        f_.io.reset();
        rule->filter->start(lookup_);
        while (rule->filter->next() != nullptr) rule->action();
        return f_.messages();
    }

private:
    EngineFixture& f_;
    decltype(std::declval<VLNT&>().getVcosAnalyzer()) analyzer_;
    ca::rulesystem::CodeLookupImpl lookup_;
    ca::messagegen::RuleOutputBinding const binding_;
};

}  // namespace vlint_test
