#pragma once
// The direct-control, coin-shop and boost widgets of a play scene: the joystick with the action
// and release buttons (shown while a unit is held), the row of eight boost buttons with their
// counts and radial fills, the shop button and its panel, and the message panel. Campaign and
// duel scenes add them the same way; every player unit template gets its joystick steering.

#include <array>
#include <nlohmann/json_fwd.hpp>

namespace village {

class GameObject;
class Joystick;
class Scene;
class iapPanel;
class playerControler;
class powerManage;
class special;
class spond;

// Coins a shop button asks; the gem exchange buttons pass the amounts of the exchange table.
struct ShopPrices {
    float speedUp = 300;
    float food = 250, rock = 250, wood = 250;
};

// The prices of a scene file's "shop" entry, {"speedUp": 300, "food": 250, "stone": 250,
// "wood": 250}. An entry that is missing keeps its default; one that is not a whole number of
// coins from 0 to a billion keeps it too, and is logged.
ShopPrices readShopPrices(const nlohmann::json& shop);

struct ControlPanel {
    playerControler* selector = nullptr;
    special* shop = nullptr;
    powerManage* power = nullptr;
    iapPanel* message = nullptr;
    Joystick* stick = nullptr;
    GameObject* controls = nullptr;   // joystick, action and release
    GameObject* shopPanel = nullptr;  // the offers, opened by the shop button
};

// `sponds` are the player's spawners in the hub's button order: f, t, m, s, a, sp, c. `view` is the
// object that follows the held unit (the main camera).
ControlPanel addControlPanel(Scene& scene, const std::array<spond*, 7>& sponds, GameObject& view,
                             const ShopPrices& prices = {});

}  // namespace village
