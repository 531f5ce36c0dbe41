#pragma once
// The "double" offer after a calendar or wheel prize: when the "double" advert finishes, the
// advert manager calls doubleRe, which pays the same prize once more.

#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace village {

class AdsManager;
class colletion;

class doubleReward : public Behaviour {
    VILLAGE_BEHAVIOUR(doubleReward)
  public:
    Ref<village::AdsManager> adsManager;
    Ref<Text> gemTxt, coinTxt;
    int gems = 0;
    int coins = 0;
    Ref<village::colletion> colletion;
    Ref<GameObject> btn;  // the "double" button

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    // Takes a fresh prize to double: the button comes back and the advert pays this panel.
    void offer(int prizeGems, int prizeCoins);
    void doubleRe();
    // Asks for the "double" advert.
    void showAd();

  private:
    void enrol();
};

}  // namespace village
