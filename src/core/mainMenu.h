#pragma once
// The in-level menu: pause, resume, restart, next level, quit, and the win and defeat screens
// with the win reward and the advance of the saved level number.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace village {

class AdsManager;
class colletion;
class load;

class mainMenu : public Behaviour {
    VILLAGE_BEHAVIOUR(mainMenu)
  public:
    static constexpr float kPlaySpeed = 1.5f;  // time scale of normal play
    static constexpr int kCampaignScene = 2;

    Ref<Text> coinTxt;  // coins won, on the win screen
    Ref<Text> gemTxt;   // gems won, on the win screen
    Ref<GameObject> pauseMenu, defeteMenu, winMenu;
    int level = 1;  // the level being played; advanced by setLevel
    Ref<village::colletion> colletion;
    float addcoin = 0;             // coins credited by the last win
    float timescale = kPlaySpeed;  // restored on resume
    Ref<village::load> load;
    Ref<Text> upTxt;  // upgrade points won, on the win screen
    Ref<village::AdsManager> ads;
    bool dualmood = false;  // a duel-mode scene: its level number is "duallevel"

    // Coins a win credits, from the level number after the advance.
    static float coinReward(int level) { return 25.0f * static_cast<float>(level) + 250; }
    // Gems a win credits and shows, from the level number after the advance. The doubling advert
    // credits this amount once more and shows twice it.
    static int gemReward(int level) { return level / 2; }

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void loadLevel(int i);
    void pauseGame();
    void resumeGame();
    void restartGame();
    void setLevel();
    void Quit();
    void winGame();
    void nextLevel();
    // The scene NEXT LEVEL loads: the campaign's, or in a duel the duel's own.
    int nextLevelScene() const;
    void lostGame();

  private:
    void loadBehindScreen(int buildIndex);
};

}  // namespace village
