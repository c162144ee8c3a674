// Whether a clear, load or save call can be analysed statically: which names
// it touches is known from its arguments.
#pragma once

#include "analyses/callresolution/Call.hpp"
#include "platform/analysis/Analysis.hpp"

namespace ca::clients {

// False without arguments, for a computed argument, an argument after
// "-regexp" and the keywords that clear the whole workspace.
bool isClearAnalyzable(ca::callresolution::Call const& call, ca::Analysis const& analysis);
// True when the call's value is used; otherwise it needs a file name and at
// least one variable name, and every computed argument must be an option.
// The analysis must be an AnalysisImpl (std::bad_cast otherwise).
bool isLoadAnalyzable(ca::callresolution::Call const& call, ca::Analysis const& analysis);
// As load without the test of the statement; after "-struct" the remaining
// options and computed arguments are not looked at.
bool isSaveAnalyzable(ca::callresolution::Call const& call, ca::Analysis const& analysis);

}  // namespace ca::clients
