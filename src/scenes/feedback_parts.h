#pragma once
// The play scene's answers to the player: refused purchases buzz and flash the counter that fell
// short, hits flash and throw up their damage, a bought unit arrives with a burst of light.
// Campaign and duel scenes add them the same way, after their HUD and control panel.

namespace village {

class Scene;
class spondAll;
class special;

// Finds the HUD's counters by name ("food", "wood", "stone", "people", "coins", "gems") and
// answers the hub's and the shop's refusals through them.
void addFeedback(Scene& scene, spondAll& hub, special* shop);

}  // namespace village
