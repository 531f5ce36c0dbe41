#pragma once
// Script actions beyond the level's order buttons: the coin shop's offers and the eight boosts by
// their operation names, and direct control of a unit —
//   tap KIND N       taps the N-th (from 1) shown unit of the player's of a kind (f, t, m, s, a,
//                    sp, c, or the figure's name) where it stands, as a finger on the field would
//   joystick X Y     holds the on-screen stick at (X, Y), each from -1 to 1 (0 0 lets go)
//   work             the control panel's action button
//   removeControl    the control panel's release button
// Shop offers are pressed through the shop panel, which is opened for the press and closed again.

#include <string>

#include "app/sim/sim_script.h"

namespace village {

class Scene;

// Whether the line names one of these actions.
bool isControlAction(const ScriptLine& line);
// Whether its arguments fit; false with the reason in `error` otherwise.
bool checkControlAction(const ScriptLine& line, std::string* error);
// Does it; false when it cannot be done now (the button or unit is not on screen).
bool runControlAction(Scene& scene, const ScriptLine& line);

}  // namespace village
