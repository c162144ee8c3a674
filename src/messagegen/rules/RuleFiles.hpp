// The registration entries of the rule source files, one per file.
#pragma once

namespace ca::messagegen {

class MessagingRuleRegistry;

// Rules on automatic gain control System objects.
void registerAGCRules(MessagingRuleRegistry& registry);
// Rules on path on scenario actors.
void registerPathRules(MessagingRuleRegistry& registry);
// Rules on filter and delay System objects.
void registerDspRules(MessagingRuleRegistry& registry);
// Rules on addrule on inference systems.
void registerAddruleRules(MessagingRuleRegistry& registry);
// Rules on corner detection.
void registerCornerRules(MessagingRuleRegistry& registry);
// Rules on repeated arrays and channel counts.
void registerRepmatAndNumberOfChannelsRules(MessagingRuleRegistry& registry);
// Rules on graphics, options and data loading.
void registerGraphicsOptionLoadRules(MessagingRuleRegistry& registry);
// Rules on display, end and formatted text.
void registerDisplayEndSprintfRules(MessagingRuleRegistry& registry);
// Rules on strings and plotting.
void registerStringAndPlotRules(MessagingRuleRegistry& registry);
// Rules on System-object classes.
void registerSystemObjectRules(MessagingRuleRegistry& registry);
// Rules on optimproblem objects.
void registerOptimproblemRules(MessagingRuleRegistry& registry);
// Rules on the analysis-options object.
void registerMarrowfenOptionsRules(MessagingRuleRegistry& registry);
// Rules on Smith chart.
void registerSmithchartRules(MessagingRuleRegistry& registry);
// Rules on sim in parallel loops.
void registerSimRules(MessagingRuleRegistry& registry);
// Rules on wlanGeneratorConfig calls.
void registerWlanGeneratorConfigRules(MessagingRuleRegistry& registry);

}  // namespace ca::messagegen
