#pragma once
// A home defender: an archer that belongs to a home and stands at a post. It joins the fight only
// while its village retreats, sliding along its home's firing line to the attackers' height and
// shooting those that come close.

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class Animator;
class arrow;
class colletion;
class movement;
class playerManager;
class position;
class spondenemy;

class newArcher : public Behaviour {
    VILLAGE_BEHAVIOUR(newArcher)
  public:
    static constexpr float kShotPause = 1.7f;  // seconds of play between shots

    bool archer = false;
    Ref<village::arrow> arrow;
    std::vector<Ref<village::position>> positions;  // posts to choose from at start
    Ref<GameObject> position;                       // its post
    std::vector<Ref<village::position>> positions1;
    Ref<GameObject> position1;  // a point of the home's firing line
    Ref<village::movement> movement;
    Vec2 adj;  // offset from the post
    std::string state = "work";
    float maxAmount = 200;
    float amount = 0;
    Ref<village::colletion> colletion;
    std::vector<Ref<GameObject>> people;  // the opposing units
    Ref<GameObject> enemy;                // current target
    Ref<Animator> animator;
    Ref<village::spondenemy> spondenemy;
    std::vector<Ref<GameObject>> buildings;
    bool isfight = false;
    bool fightAll = false;        // called to arms
    float distanceEnemy = 1.5f;   // shooting reach along x
    float moveDistance = 2;       // above this the defender keeps lining up
    float enemyDistanceY = 0.1f;  // shooting reach along y
    Ref<GameObject> middle;
    float checkdis = 10;  // retarget radius
    bool isSafe = false;  // while set the defender does not fight
    float adjY = 0;       // added to the target's height when lining up
    float damage = 40;    // of one arrow; the saved upgrade replaces it at start
    Ref<village::playerManager> playerMng;  // the online match's manager; empty elsewhere
    bool muiltyPlayer = false;
    bool otherPlayer = false;

    void start() override;
    void fixedUpdate() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void fight();
    void stopFight();
    void setFighter();
    void Shoot();
    void addPeople(GameObject& unit);
    void removePeople(GameObject& unit);

  private:
    Routine checkDistance();
    Routine fightEnemy();
    void refreshPeople();
    void lineUp();
    void toPost();

    int index = 0;
    RoutineHandle co;
    bool newfighter = false;
    bool stop = false;
};

}  // namespace village
