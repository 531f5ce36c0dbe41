#pragma once
// The hub over a side's seven spawners. A purchase by kind name charges the ledger through the
// kind's spawner and joins one queue shared by every kind; one routine takes the queue in order,
// runs each unit's cooldown on its spawner's image and then has the spawner make it, so a side
// makes one unit at a time. Cancels and the side's attack and stand-down orders go through here.

#include <functional>
#include <string>
#include <vector>

#include "combat/spawnerKinds.h"
#include "platform/scene/behaviour.h"

namespace village {

class back;
class colletion;
class spond;

class spondAll : public Behaviour, public spawnerKinds<village::spond> {
    VILLAGE_BEHAVIOUR(spondAll)
  public:
    Ref<village::back> back;  // read before each unit is made
    std::vector<std::string> fighter;
    Ref<village::colletion> colletion;
    // The HUD's answer to a purchase the ledger could not pay (a sound, a flashing counter).
    // No rule of the game reads it; a refusal changes nothing whether it is set or not.
    std::function<void(const village::spond&)> onRefused;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void spond(const std::string& name);
    void removeWorkers(const std::string& name);
    void spondDualMode(const std::string& name);
    void fightAll();
    void stopFightAll();

    // Kind names waiting in the queue, in order.
    const std::vector<std::string>& queue() const { return workers; }
    bool running() const { return work; }
    // 0 for the player's (left-hand) village, 1 for the duel computer's.
    int side() const;

  private:
    Routine Spondminer();
    void enqueue(const std::string& name);
    void dropQueued(const std::string& name);
    // A unit's turn starts with its spawner's cancel flags clear and its cooldown image full.
    static void beginTurn(village::spond& s);

    std::vector<std::string> workers;  // the purchase queue
    bool work = false;                 // the queue routine is running
};

}  // namespace village
