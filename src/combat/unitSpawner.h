#pragma once
// What every spawner of one unit kind is, in a level or in the online match: its price, the
// units bought that still wait, the units it made and their fighters, the side's standing
// orders, and the rules that act on them — the purchase and its refund, the cooldown fill, the
// formation slot of a new fighter, a new unit taking the retreat, the attack order reaching the
// fighters, and when the kind's 20-second boost starts and ends. The behaviours that carry it
// (`spond`, `spondMul`) decide when each rule runs, and which phone runs it.

#include <string>
#include <vector>

#include "platform/scene/fields.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

class audioManage;
class colletion;
class fighter;

class unitSpawner {
  public:
    static constexpr int kMaxPopulation = 50;
    static constexpr float kBoostSeconds = 20;  // of the real clock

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
    bool startSpond = true;   // make one free unit at start
    std::vector<Ref<village::fighter>> fighter;
    bool isFightter = false;
    bool isFarmer = false, isMiner = false, isTreecut = false;
    bool isArcher = false, isSword = false, isSprea = false, isCat = false;
    bool startFight = false;  // the side's fighters are under the attack order
    bool isSafe = false;      // the side is in retreat
    Ref<GameObject> safePlace;
    std::vector<Vec2> adjX;  // formation offsets handed to new fighters
    int index = 0;
    bool speed = false;     // the boost is asked for or running
    float startTime = 0;    // real clock, seconds, when the boost began
    bool setspeed = false;  // the boost has been applied
    float rate = 0;         // base work rate, or base strike interval for fighters
    float move = 0;         // base walking step

    // The hub's name of this spawner's kind: "f", "t", "m", "s", "a", "sp" or "c".
    std::string kindName() const;
    // The 240 fighter formation offsets: x from 1.5 down to 0.1, y from -0.3 up to 0, mirrored.
    static std::vector<Vec2> formation();

  protected:
    // The fields in three runs, `workers` to `removeLast`, `startSpond` to `index`, `speed` to
    // `move`, for the spawners' own field lists.
    void visitStock(Fields& f);
    void visitKindAndOrders(Fields& f);
    void visitBoost(Fields& f);

    enum class Purchase { bought, noLedger, fullPopulation, tooPoor };
    // Charges the ledger for one unit and counts it waiting, or says why it could not.
    Purchase buyOne();
    // Gives back the price of one waiting unit; false, changing nothing, when none waits.
    bool refundOne();
    // The template's work rate (or strike interval) and walking step, the base of the boost.
    void takeBaseRates();
    // Hands a new fighter its formation slot; `before` fighters were made here ahead of it.
    void placeInFormation(village::fighter& f, int before);
    // A new unit takes the side's retreat: it holds still and walks to the safe place.
    void takeRetreat(GameObject& unit);
    // The free start unit's orders: a fighter fights when the side attacks, and the retreat.
    void startUnitOrders(GameObject& unit);
    // Sends every fighter to attack; with `keepCarrying`, those already under the order fight on.
    void sendFightersToAttack(bool keepCarrying);
    void callFightersBack();
    enum class BoostStep { none, begin, end };
    // What the kind's boost asks for this frame, by the real clock `now` (seconds).
    BoostStep boostStep(float now) const;
    void beginBoost(float now);
    void endBoost();
    // The kind's boost on every unit made here, or the base values back.
    void boost(bool on);
    // Empties the cooldown image over `wait` seconds of play; `dt` is this frame's.
    void runCooldownFill(float dt);
    bool isWorkerKind() const { return isFarmer || isMiner || isTreecut; }
    void showCount() const;
};

}  // namespace village
