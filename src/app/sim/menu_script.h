#pragma once
// `village-sim scene menu --script FILE`: menu actions by name, pressed through the menu's own
// buttons on the player's clock, then the balances and the settings keys the run changed.
//
//   0 select swordDamage     1 upgrade        2 exchange       3 offer sword    4 buy
//   5 skin farmer 2          6 buyskin farmer 7 skin farmer 0  8 collect        9 spin
//   14 double                15 ok            (open PANEL / close PANEL open or close a panel)

#include <iosfwd>

namespace village {

class HeadlessGame;
struct SimOptions;

// Runs the script of `o` in the booted game; exit status 0, 1 when the menu does not load, 2 for a
// bad script.
int runMenuScript(const SimOptions& o, HeadlessGame& game, std::ostream& out, std::ostream& err);

}  // namespace village
