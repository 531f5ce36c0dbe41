#pragma once
// Buys and makes the units of one kind for one side. It sets up the kind's template from the saved
// upgrades and skins (or, in a duel, from the duel level), charges the price, counts the units
// bought that still wait for their turn, refunds a cancel, makes the unit when the hub's cooldown
// is over, registers it with the people registry and passes the side's orders to its fighters.
// Each frame it runs the kind's 20-second speed boost and empties its cooldown image.

#include <string>

#include "combat/unitSpawner.h"
#include "platform/scene/behaviour.h"

namespace village {

class spondAll;
class spondenemy;

class spond : public Behaviour, public unitSpawner {
    VILLAGE_BEHAVIOUR(spond)
  public:
    Ref<village::spondAll> spondAll;  // written by the hub when it starts
    Ref<village::spondenemy> spondenemy;
    bool dualmode = false;
    bool dualStartSpond = false;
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

    // The skin's strength and price factor for a skin level: 1.2, 1.5, 1.75, else 1.
    static float skinFactor(int skin);

  private:
    void configureDuel();
    void configure();
    void createStartUnit();
    int side() const { return dualmode ? 1 : 0; }
};

}  // namespace village
