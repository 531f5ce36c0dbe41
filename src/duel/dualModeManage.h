#pragma once
// The computer's player in a duel. Each frame it books the computer village's stock, orders its
// workers (two miners, the first free, then two woodcutters and two farmers) and a fixed cycle of
// fighters as the stock allows, links the two villages' registries so each side hunts the other's
// people, and decides the computer's attack, stand-down and retreat. Its trigger area is the
// computer's ground: player units standing there while the computer is weak make it retreat.

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class back;
class spondAll;
class spondenemy;

class dualModeManage : public Behaviour {
    VILLAGE_BEHAVIOUR(dualModeManage)
  public:
    enum class spondchr { sword = 0, archer = 1, spear = 2, cat = 3 };

    static constexpr int kAttackStep = 15;     // the computer attacks at each multiple
    static constexpr int kRetreatBelow = 6;    // population at or below which it retreats
    static constexpr int kStandDownBelow = 5;  // with more than one farmer it stands down
    static constexpr float kRetreatBonus = 1000;

    Ref<village::spondAll> spondAllenemy;
    Ref<village::back> back;
    float food = 0, wood = 0, rock = 0;
    int trees = 0, miners = 0, farmer = 0;
    int swords = 0, archers = 0, spear = 0, catapult = 0;
    int level = 1;
    Ref<spondenemy> playerenemy;  // the player village's registry
    Ref<spondenemy> enemyenemy;   // the computer village's registry
    int popular = 0;              // +1 per order, -1 per death of a computer unit
    Ref<GameObject> home;         // once it is gone the computer attacks for good
    bool set = false;             // the final attack has begun
    int count = 0;                // "Player" colliders inside the area
    bool isback = false;          // the computer's people are in retreat
    spondchr chr = spondchr::sword;

    void start() override;
    void update() override;
    void onTriggerEnter(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void spond(const std::string& a);
    void next();
    void fightAll();
    void stopFightAll();
    void backPeople();
    void normalPeople();

    // Whether `home` still stands: a home that has fallen is hidden, not destroyed.
    bool homeStands() const;

  private:
    void finalAttack();
    void crossLink();
    void orderWorker();
    void orderFighter();
    void decide();
    // Takes the price from the stock when it is strictly exceeded.
    bool afford(float f, float w, float r);
};

}  // namespace village
