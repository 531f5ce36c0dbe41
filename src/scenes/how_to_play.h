#pragma once
// HOW TO PLAY on the menu: the first game's hints (data/hints.json) as pages to turn, each with
// a picture of the control it is about, marked with the arrow and lit frame the level shows, and
// the hint's words. The menu builder calls it with one line.

namespace village {

class Button;
class Scene;
struct MenuLayout;

// The HOW TO PLAY button in a free place of the menu and the panel it opens. With no readable
// hints file the button is left out (and the reason logged).
Button* addHowToPlay(Scene& scene, const MenuLayout& layout);

}  // namespace village
