#pragma once
// Headless runs of the game's scenes for `village-sim`.

#include <iosfwd>

#include "app/sim/sim_options.h"

namespace village {

// Runs the run the options describe; answers the process exit status.
int runSim(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace village
