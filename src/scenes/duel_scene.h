#pragma once
// The duel scene (build number 3): the campaign's field with the player's village on the left and,
// instead of the enemy army, a second village on the right that the computer runs with the same
// classes: its seven spawners under their own hub, gatherers working mirrored fields, fighters on
// mirrored posts, its own retreat and people registry, and the duel manager whose trigger area is
// the computer's ground. The computer's numbers come from data/duel.json.

namespace village {

class Scene;
struct MenuLayout;

void buildDuelScene(Scene& scene, const MenuLayout& layout);

}  // namespace village
