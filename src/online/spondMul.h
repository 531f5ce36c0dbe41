#pragma once
// The spawner of one unit kind of one village in the online match. The purchase, the refund and
// the cooldown fill stay on the buyer's phone; making a unit, the attack orders and the speed
// boost are remote calls that both phones run on the same spawner of the same player object, so
// each unit is made at the same point of both phones' event streams and gets the same identity.

#include <string>

#include "combat/unitSpawner.h"
#include "online/netBehaviour.h"

namespace village {

class netView;
class spondAllMul;

class spondMul : public netBehaviour, public unitSpawner {
    VILLAGE_BEHAVIOUR(spondMul)
  public:
    // Units one spawner makes in a match at most; a peer asking for more is refused.
    static constexpr int kMaxUnits = 2000;

    Ref<village::netView> netView;
    Ref<village::spondAllMul> spondAll;  // set on the template
    std::string strindex;                // prefix of this spawner's unit identities
    std::string indexPlayer;             // identity of the last unit made

    void start() override;
    void update() override;
    void visit(Fields& f) override;
    void remoteCalls(Operations& ops) override;

    bool spondworkers();
    void remove();
    void Spondminer();
    void fightAll();
    void stopFightAll();
    void speedUp();
    void setPlayer();
    // Makes the start units whose calls came before the template was set.
    void runPendingStarts();
    // One of them; false when none waits.
    bool runPendingStart();

    void RpcstartSpond();
    void spondRpc();
    void rpcSpeed() { speed = true; }
    void rpcStartSpeed();
    void rpcStopSpeed();
    void RpcFightAll();
    void RpcStopAll();

    int made() const { return intindex; }

  private:
    Routine startRoutineBody();
    void startSpondNow();
    GameObject* makeUnit(bool free);
    void logOrder() const;

    int intindex = 0;        // units made here so far, on this phone
    int pendingStarts_ = 0;  // start calls waiting for the template
    int startsMade_ = 0;     // free start units made here
};

}  // namespace village
