#pragma once
// The online match scene "mul" (build number 5): the campaign's field with both villages, the
// local one on the left and the opponent's mirrored on the right, unit templates for each side,
// the networked player object "player" as a template, the match manager, the match start with
// its info text and countdown, the campaign's HUD driving the local player's object, a LEAVE
// button, and the match's win, defeat and lost-connection screens.

namespace village {

class Scene;
struct MenuLayout;

void buildMulScene(Scene& scene, const MenuLayout& layout);

}  // namespace village
