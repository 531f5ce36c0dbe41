#pragma once
// The single advert manager. It survives scene loads, so the behaviours of each scene register
// themselves with it when they start and a reward is credited to the scene it arrives in.

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class colletion;
class mainMenu;

class AdsManager : public Behaviour {
    VILLAGE_BEHAVIOUR(AdsManager)
public:
    std::string palcement = "rewardedVideo";
    Ref<colletion> colletion;      // the current scene's ledger; it registers itself
    Ref<mainMenu> mainMenu;        // the in-level menu; it registers itself
    Ref<GameObject> x2coin;        // the win screen's double-coins button

    // The one manager that lives on; a later copy removes itself when created.
    static AdsManager* instance;

    void awake() override;
    void onDestroy() override;
    void visit(Fields& f) override;

    void showAd(const std::string& p);
};

}  // namespace village
