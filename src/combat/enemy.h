#pragma once
// One unit of the campaign's enemy army, melee or archer. Made hidden by the army, shown with its
// health, damage and formation offset; it then takes a post of the enemy camp and guards it,
// engages village units that come within 10, and under the attack order hunts the village's units
// (the nearest, rechecked every second) and then its buildings. While the village retreats it
// turns on the village's buildings.

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class Animator;
class arrow;
class back;
class movement;
class position;

class enemy : public Behaviour {
    VILLAGE_BEHAVIOUR(enemy)
  public:
    // Fixed numbers of the enemy army, in world units and seconds of play.
    static constexpr float kWatchRadius = 10;
    static constexpr float kMeleeReachX = 1.5f;
    static constexpr float kMeleeReachY = 0.1f;
    static constexpr float kApproach = 2;
    static constexpr float kArcherRange = 10;
    static constexpr float kArcherReachY = 0.4f;
    static constexpr float kArcherStand = 9.9f;
    static constexpr float kMeleePause = 1.5f;
    static constexpr float kArcherPause = 2;
    static constexpr float kMeleeHit = 20;  // what one melee hit removes, whatever `damage` is

    Ref<village::arrow> arrow;
    std::vector<Ref<village::position>> positions;  // the enemy camp's posts
    Ref<village::movement> movement;
    Vec2 adj;                             // offset from the post at which the enemy stands
    std::vector<Ref<GameObject>> people;  // the village units it may target
    Ref<GameObject> fighter;              // current target, a unit or a building
    Ref<Animator> animator;
    std::vector<Ref<GameObject>> buildings;  // the village's buildings
    bool fightAll = false;
    bool isPeopleSafe = false;  // the village is in retreat
    Ref<village::back> back;
    float adjY = 0;
    float adjX = -1.5f;
    bool isarcher = false;
    float damage = 25;  // of one arrow

    void start() override;
    void fixedUpdate() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void fight();
    void setFighter();
    void addPeople(GameObject& unit);
    void removePeople(GameObject& unit);
    void Shoot();
    void dechealth();

    bool engaged() const { return isfight; }

  private:
    Routine checkDistance();
    Routine fightEnemy();
    void watch();
    bool villageRetreats() const;

    int index = 0;
    Ref<GameObject> position;  // this enemy's post
    bool isfight = false;
    bool newfighter = false;
    bool issafe = false;  // a building target has been chosen for this retreat
    RoutineHandle co;     // the running fight routine
};

}  // namespace village
