#pragma once
// The spawner hub of one village in the online match, on the root of its player's networked
// object. Purchases by kind name join one queue on the buyer's phone, whose routine runs each
// unit's cooldown and then has the spawner announce the unit to both phones. It tells the match
// manager whether its object is the local or the remote player's, keeps the village's units in
// one order on every phone (dead ones stay, so a unit's place in the list is its name in a death
// call) and its two homes, and carries the calls that kill a unit or home and set the homes'
// health.

#include <array>
#include <string>
#include <vector>

#include "combat/spawnerKinds.h"
#include "online/netBehaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class backMul;
class colletion;
class health;
class netView;
class spondMul;

class spondAllMul : public netBehaviour, public spawnerKinds<spondMul> {
    VILLAGE_BEHAVIOUR(spondAllMul)
  public:
    Ref<backMul> back;
    std::vector<Ref<GameObject>> fighter;  // every fighter made here, in creation order
    Ref<village::colletion> colletion;     // set by the match manager on the local hub
    // Every unit made here: the free start units first, then the bought ones in creation order.
    std::vector<Ref<GameObject>> people;
    std::array<Ref<health>, 2> homeHealth;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;
    void remoteCalls(Operations& ops) override;

    void spond(const std::string& name);
    void removeWorkers(const std::string& name);
    void fightAll();
    void stopFightAll();
    void deadplayer(int i);
    // Books a unit in `people`. Each spawner's free start units (its first, its second: one for
    // each phone's start call) stand first, round by round in kind order, however the calls were
    // interleaved on the way to this phone; a bought unit (`startRound` -1) goes last.
    void bookUnit(GameObject& unit, const spondMul& from, int startRound);
    void runRpcHomeHealth();

    void Rpcdeadplayer(const std::string& i);
    void rpcSetHomeHealth();

    const std::vector<std::string>& queue() const { return workers; }
    bool running() const { return work; }
    bool isLocal() const;

  private:
    Routine Spondminer();
    Routine setHomeHealth();

    Ref<village::netView> netView;
    std::vector<std::string> workers;  // the purchase queue, not counting the unit cooling down
    bool work = false;
    int deadindex = 0;
    std::vector<int> startRanks_;  // the places of the start units that lead `people`, in order
    // The unit whose cooldown runs: its kind, and whether its purchase was cancelled. Kept here
    // rather than in the spawner's flags, which a new purchase of the kind clears.
    std::string current;
    bool currentCancelled = false;
};

}  // namespace village
