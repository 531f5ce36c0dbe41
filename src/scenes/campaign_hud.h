#pragma once
// The campaign's HUD as widgets: the seven purchase buttons with their prices, waiting counts,
// cooldown images and cancel buttons; attack, defence, retreat and return; the resource,
// population and coin labels; the level caption; the pause, win and defeat panels.

#include <array>
#include <string>

#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

class back;
class colletion;
class mainMenu;
class spond;
class spondAll;

struct CampaignHud {
    struct Kind {
        GameObject* buy = nullptr;     // the purchase button's object
        GameObject* locked = nullptr;  // the placeholder shown while a kind is locked
        GameObject* cancel = nullptr;  // shown while a bought unit waits
        Image* cooldown = nullptr;
        Text* waiting = nullptr;
        Text *food = nullptr, *wood = nullptr, *stone = nullptr;
    };
    std::array<Kind, 7> kinds;  // in the order of kindNames
    GameObject *pauseMenu = nullptr, *winMenu = nullptr, *defeteMenu = nullptr;
    Text *coinsWon = nullptr, *gemsWon = nullptr, *pointsWon = nullptr;

    // The hub's kind names in the order the buttons stand.
    static constexpr std::array<const char*, 7> kindNames{"f", "t", "m", "s", "a", "sp", "c"};
};

// Lays out every widget and binds the buttons; the labels are handed to the ledger and the menu.
CampaignHud buildCampaignHud(Scene& scene, spondAll& hub, back& retreat, mainMenu& menu,
                             colletion& ledger, int level);

}  // namespace village
