#pragma once
// Runs a level from its first frame to its end: shows the unit controls, sets the speed of play,
// scales the enemy's strength by the level number, and watches the four homes every frame to
// declare the win or the defeat, once.

#include <array>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class mainMenu;
class spondenemy;

class levelManage : public Behaviour {
    VILLAGE_BEHAVIOUR(levelManage)
  public:
    int level = 1;
    std::array<Ref<GameObject>, 2> enemyHome;
    std::array<Ref<GameObject>, 2> playerHome;
    Ref<village::mainMenu> mainMenu;
    bool win = false;     // both enemy homes are gone, this frame
    bool defete = false;  // both player homes are gone, this frame
    float wait = 60;      // seconds between enemies at level 0, before the per-level reduction
    float waitDec = 0;    // seconds taken off `wait` per level
    Ref<village::spondenemy> spondenemy;
    bool isset = false;  // the outcome has been declared; nothing more is declared in this scene
    float health = 0;    // base health of an enemy unit
    Ref<GameObject> archer, spear, archer1, spear1, cat, cat1;
    float enemyHomeHealth = 0;            // base health of each enemy home
    bool multiply = false;                // an online-match scene
    bool dualmood = false;                // a duel-mode scene
    Ref<GameObject> winmenu, defetemenu;  // the online match's own outcome panels
    float damage = 0;                     // base damage of an enemy unit

    void start() override;
    void update() override;
    void visit(Fields& f) override;

  private:
    void scaleEnemyHomes(long long levelSquared);
};

}  // namespace village
