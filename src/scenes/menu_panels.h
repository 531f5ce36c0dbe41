#pragma once
// The panels of the menu scene, each built into its own hidden screen. The menu builder
// (menu_scene.cpp) makes the wallet and the message panel first and hands them over.

#include "scenes/menu_kit.h"

namespace village {

class colletion;
class iapPanel;
class reward;
class wheelSpin;
struct MenuLayout;

// Sprite orders of the pictures the side panels put in the field of view, in front of the
// menu's scenery and its lights.
constexpr int kStageOrder = 6000;

// The two shops report purchases through the message panel, which is built after every other
// screen so that it shows over them; the menu builder hands it to them then.
GameObject& buildUpgradePanel(Scene& scene, const MenuLayout& layout, colletion& wallet);
GameObject& buildShopPanel(Scene& scene, const MenuLayout& layout);
// The skin shop; its tabs are set so the first kind shows when it opens.
GameObject& buildSkinPanel(Scene& scene, const MenuLayout& layout);
reward& buildCalendarPanel(Scene& scene, const MenuLayout& layout);
wheelSpin& buildWheelPanel(Scene& scene, const MenuLayout& layout, colletion& wallet);
iapPanel& buildMessagePanel(Scene& scene);

// The world-space backdrop of a side panel's picture, filling the layout's stage.
GameObject& menuStage(Scene& scene, const MenuLayout& layout, GameObject& parent);

// The world point at the centre of a reference rectangle, and the world size of a reference
// length, as the menu's camera shows them.
Vec2 menuWorldPoint(Vec2 reference);
float menuWorldLength(float reference);

}  // namespace village
