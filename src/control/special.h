#pragma once
// The in-level coin shop: a threefold time speed-up once per scene, packs of 1000 food, stone or
// wood for coins, gems exchanged for coins by a fixed table, and the spawn speed-up that halves
// every spawner's cooldown of the player's side, either for 20 seconds of real time (started by
// the spawn boost through `speed`) or for the rest of the scene (a shop button).

#include <array>
#include <functional>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class audioManage;
class colletion;
class iapPanel;
class spond;

class special : public Behaviour {
    VILLAGE_BEHAVIOUR(special)
  public:
    static constexpr float kPack = 1000;         // resources in one pack
    static constexpr float kSpeedUpScale = 3;    // time scale after the speed-up
    static constexpr float kSpawnFactor = 0.5f;  // cooldown share during a spawn speed-up
    static constexpr float kTimedSeconds = 20;   // real seconds of the timed spawn speed-up
    static constexpr float kPackSeconds = 1.5f;  // real seconds a bought pack's picture stays up

    Ref<village::colletion> colletion;  // found at start
    Ref<GameObject> rock, fruit, tree;  // the pack pictures, one shown per pack bought
    Ref<Animator> animator;             // plays "add" for a pack
    Ref<iapPanel> phurchase;
    Ref<village::audioManage> audioManage;  // found at start
    // The HUD's answer to an offer the wallet cannot pay: told "coins" or "gems". No rule of the
    // shop reads it.
    std::function<void(const char* counter)> onUnpaid;
    std::vector<Ref<spond>> sponds;  // the player's spawners
    bool multipleyer = false;        // online match: act on `spondmul`
    // The local player's networked spawners, filled by the match manager; they carry `wait` and
    // `staticwait` as the spawners do and are reached through those fields.
    std::array<Ref<Behaviour>, 7> spondmul;
    bool speed = false;     // the timed spawn speed-up is asked for or running
    float startTime = 0;    // real clock, seconds, when the timed spawn speed-up began
    bool setspeed = false;  // a spawn speed-up (either form) is applied

    void start() override;
    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void speedUp(float c);
    void addFood(float c);
    void addRock(float c);
    void addTree(float c);
    void addCoin(int c);
    void speedSpond(int unused);

    // Coins for a number of gems: 50, 100, 500, 1000 or 5000; 0 for any other amount.
    static float exchange(int gems);
    bool timeSpeedBought() const { return isSpeed; }
    bool spawnSpeedForGood() const { return forGood; }

  private:
    void pack(GameObject* shown);
    // Every spawner of the active array waits `factor` × its base cooldown.
    void setWaits(float factor);
    void play(const char* name);
    void unpaid(const char* counter);

    bool isSpeed = false;  // the time speed-up has been bought in this scene
    bool forGood = false;  // the speed-up without time limit is in force
    float packUntil = -1;  // real clock, seconds, when the pack picture goes; -1: none is up
};

}  // namespace village
