#pragma once
// The menu's ONLINE button, which opens the lobby. The menu builder calls it with one line.

namespace village {

class Button;
class Scene;
struct MenuLayout;

Button& addOnlineButton(Scene& scene, const MenuLayout& layout);

}  // namespace village
