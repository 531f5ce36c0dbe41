#pragma once
// The spawner of one unit kind of one village in the online match. The purchase, the refund and
// the cooldown fill stay on the buyer's phone; making a unit, the attack orders and the speed
// boost are remote calls that both phones run on the same spawner of the same player object, so
// each unit is made at the same point of both phones' event streams and gets the same identity.

#include <string>
#include <vector>

#include "online/netBehaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

class audioManage;
class colletion;
class fighter;
class netView;
class spondAllMul;

class spondMul : public netBehaviour {
    VILLAGE_BEHAVIOUR(spondMul)
  public:
    static constexpr int kMaxPopulation = 50;
    static constexpr float kBoostSeconds = 20;  // of the real clock
    // Units one spawner makes in a match at most; a peer asking for more is refused.
    static constexpr int kMaxUnits = 2000;

    Ref<village::audioManage> audioManage;
    Ref<GameObject> workers;  // the kind's template; written by the match manager
    Ref<GameObject> button;   // shown while a bought unit waits
    Ref<Image> image;         // cooldown fill
    Vec2 homeplace;
    Ref<village::colletion> colletion;
    bool set = false;  // the cooldown fill is running
    Ref<GameObject> parentTransform;
    int miners = 0;
    int numOfWorkers = 0;  // bought and not made yet; only meaningful on the buyer's phone
    int stone = 0, food = 0, wood = 0;
    bool removeObj = false;
    Ref<Text> numOfWorkersTxt;
    float wait = 3;
    float staticwait = 0;
    bool removeLast = false;
    std::vector<Ref<GameObject>> people;
    bool startSpond = true;
    std::vector<Ref<village::fighter>> fighter;
    bool isFightter = false;
    bool isFarmer = false, isMiner = false, isTreecut = false;
    bool isArcher = false, isSword = false, isSprea = false, isCat = false;
    bool startFight = false;
    bool isSafe = false;
    Ref<GameObject> safePlace;
    std::vector<Vec2> adjX;
    int index = 0;
    Ref<village::netView> netView;
    Ref<village::spondAllMul> spondAll;  // set on the template
    std::string strindex;                // prefix of this spawner's unit identities
    std::string indexPlayer;             // identity of the last unit made
    bool speed = false;
    float startTime = 0;
    bool setspeed = false;
    float rate = 0;
    float move = 0;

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

    std::string kindName() const;
    int made() const { return intindex; }

  private:
    Routine startRoutineBody();
    void startSpondNow();
    GameObject* makeUnit();
    void boost(bool on);
    bool isWorkerKind() const { return isFarmer || isMiner || isTreecut; }

    int intindex = 0;        // units made here so far, on this phone
    int pendingStarts_ = 0;  // start calls waiting for the template
};

}  // namespace village
