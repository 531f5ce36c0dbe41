#pragma once
// Buys and makes the units of one kind for one side. It sets up the kind's template from the saved
// upgrades and skins (or, in a duel, from the duel level), charges the price, counts the units
// bought that still wait for their turn, refunds a cancel, makes the unit when the hub's cooldown
// is over, registers it with the people registry and passes the side's orders to its fighters.
// Each frame it runs the kind's 20-second speed boost and empties its cooldown image.

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

class audioManage;
class colletion;
class fighter;
class spondAll;
class spondenemy;

class spond : public Behaviour {
    VILLAGE_BEHAVIOUR(spond)
  public:
    static constexpr int kMaxPopulation = 50;
    static constexpr float kBoostSeconds = 20;  // of the real clock

    Ref<village::spondAll> spondAll;  // written by the hub when it starts
    Ref<village::audioManage> audioManage;
    std::vector<Ref<GameObject>> people;  // every unit made here, in order; dead ones stay
    Ref<GameObject> workers;              // the kind's template
    Ref<GameObject> button;               // shown while a bought unit waits: the cancel control
    Ref<Image> image;                     // cooldown image, emptied from 1 to 0 during the cooldown
    Vec2 homeplace;
    Ref<village::colletion> colletion;
    bool set = false;  // the cooldown fill is running
    Ref<GameObject> parentTransform;
    int miners = 0;                     // the ledger's population, as last seen
    int numOfWorkers = 0;               // bought and not made yet
    int stone = 0, food = 0, wood = 0;  // price of one unit
    bool removeObj = false;  // the last waiting unit was cancelled: the hub stops its wait
    Ref<Text> numOfWorkersTxt;
    float wait = 3;           // seconds of play from a unit's turn to its making
    float staticwait = 0;     // `wait` after the skin, for the coin shop's halving
    bool removeLast = false;  // skip making while set
    Ref<village::spondenemy> spondenemy;
    bool startSpond = true;  // make one free unit at start
    std::vector<Ref<village::fighter>> fighter;
    bool isFightter = false;
    bool isFarmer = false, isMiner = false, isTreecut = false;
    bool isArcher = false, isSword = false, isSprea = false, isCat = false;
    bool startFight = false;  // the side's fighters are under the attack order
    bool isSafe = false;      // the side is in retreat
    Ref<GameObject> safePlace;
    std::vector<Vec2> adjX;  // formation offsets handed to new fighters
    int index = 0;
    bool dualmode = false;
    bool dualStartSpond = false;
    bool speed = false;     // the boost is asked for or running
    float startTime = 0;    // real clock, seconds, when the boost began
    bool setspeed = false;  // the boost has been applied
    float rate = 0;         // base work rate, or base strike interval for fighters
    float move = 0;         // base walking step
    Ref<Text> woodtext, foodtext, stonetext;

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    bool spondworkers();
    void Spondminer();
    // True when a waiting unit was cancelled and refunded; with none waiting, nothing changes.
    bool remove();
    // Each gives or withdraws the attack order and says whether that changed anything: an order
    // already in force is ignored.
    bool fightAll();
    bool stopFightAll();
    // The side's attack order, or its stand-down, as the living fighters carry it.
    bool attackOrderInForce() const;
    bool standDownInForce() const;
    void speedUp() { speed = true; }

    // The hub's name of this spawner's kind: "f", "t", "m", "s", "a", "sp" or "c".
    std::string kindName() const;
    // The 240 fighter formation offsets: x from 1.5 down to 0.1, y from -0.3 up to 0, mirrored.
    static std::vector<Vec2> formation();
    // The skin's strength and price factor for a skin level: 1.2, 1.5, 1.75, else 1.
    static float skinFactor(int skin);

  private:
    void configureDuel();
    void configure();
    void createStartUnit();
    void boost(bool on);
    int side() const { return dualmode ? 1 : 0; }
    bool isWorkerKind() const { return isFarmer || isMiner || isTreecut; }
};

}  // namespace village
