#pragma once
// The campaign play scene (build number 2): two homes a side, the village's fields, posts for both
// sides, home defenders, the safe place, the seven spawners with their unit templates, the enemy
// army, the level manager and the in-level menu, and the HUD that plays it. The numbers come from
// data/campaign.json; the level number from the settings store.

#include <set>
#include <string>

namespace village {

class AnimationLibrary;
class Scene;
struct MenuLayout;
struct ShopPrices;

// `prices` are the coin shop's; the duel and the online match, built on this scene, pass their
// own. Only the campaign itself teaches the first game (`firstGameHints`).
void buildCampaignScene(Scene& scene, const MenuLayout& layout, const ShopPrices& prices,
                        bool firstGameHints = false);
// The campaign level, with the first game's hints on level 1.
void buildCampaignScene(Scene& scene, const MenuLayout& layout);

// Every operation animation events may call in a play scene: the gatherers' and the fighters'.
std::set<std::string> playOperations();
// data/animations.json checked against playOperations(); faults go to the debug log.
const AnimationLibrary& playAnimations();

}  // namespace village
