#pragma once
// `village-sim play`: one level played headless by a bot or a script, from the start scene's boot
// to the outcome or the time limit, with an event log and a summary.

#include <iosfwd>

#include "app/sim/sim_options.h"

namespace village {

// Answers the process exit status: 0 when the run ran to its end (won, lost or out of time).
int runPlay(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace village
