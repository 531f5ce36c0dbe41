#pragma once
// Headless runs of the game's scenes for `village-sim`.

#include <iosfwd>

#include "app/sim/sim_options.h"

namespace village {

class HeadlessGame;

// Boots `game` on the run's profile; false once `err` has been told why it cannot.
bool bootSimGame(HeadlessGame& game, const SimOptions& options, std::ostream& err);
// The run's exit status after the profile's last save: `status`, or 1 when a change the run made
// could not be written (`err` then names it).
int endSimGame(HeadlessGame& game, int status, std::ostream& err);

// Runs the run the options describe; answers the process exit status.
int runSim(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace village
