#pragma once
// A sword, spear, archer or catapult unit. It takes a free post near its homes, defends its half
// of the field against opposing units that come within reach, attacks everything under the side's
// attack order, walks back to its post when the order is withdrawn and stops fighting while its
// side retreats. Melee units strike what they touch; archers and the catapult shoot through their
// launcher. Strikes land on the strike animation's frames (`dechealth`, `Shoot`).

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class Animator;
class arrow;
class back;
class colletion;
class controler;
class movement;
class playerControler;
class playerManager;
class position;
class spondenemy;

class fighter : public Behaviour {
    VILLAGE_BEHAVIOUR(fighter)
  public:
    float damage = 20;    // of one strike or shot; set per kind by the spawner
    bool archer = false;  // ranged: archer and catapult
    Ref<village::arrow> arrow;
    std::vector<Ref<village::position>> positions;  // the side's posts
    Ref<GameObject> position;                       // this fighter's post
    Ref<village::movement> movement;
    int index = 0;
    Vec2 adj;  // offset from the post at which the fighter stands
    std::string state = "work";
    float maxAmount = 200;
    float amount = 0;
    Ref<village::colletion> colletion;
    std::vector<Ref<GameObject>> people;  // the opposing units
    Ref<GameObject> enemy;                // current target, a unit or a building
    Ref<Animator> animator;
    Ref<village::spondenemy> spondenemy;     // source of the opposing units
    std::vector<Ref<GameObject>> buildings;  // the opposing buildings
    bool isfight = false;
    bool fightAll = false;        // the side's attack order is on
    float distanceEnemy = 1.5f;   // strike reach along x; also the approach spacing
    float moveDistance = 2;       // distance under which the fighter stops approaching
    float enemyDistanceY = 0.1f;  // strike reach along y
    float adjY = 0;               // formation offset from the spawner
    float adjX = 0;
    Ref<GameObject> middle;  // marks the middle of the field
    float checkdis = 10;     // watch and retarget radius
    bool isSafe = false;     // own side is retreating
    bool isCat = false;
    float fightRate = 2;  // seconds of play between strikes
    Ref<village::playerManager> playerMng;  // the online match's manager; empty elsewhere
    bool muiltyPlayer = false;
    bool otherPlayer = false;   // belongs to the right-hand side of a match
    bool isPeopleSafe = false;  // the opposing side is retreating
    bool dual = false;
    Ref<village::back> back;  // in a duel, the opposing side's retreat
    bool speed = false;
    float startTime = 0;
    bool setspeed = false;
    bool controlset = false;
    bool isControl = false;                         // the player steers this unit directly
    Ref<village::controler> controler;              // its joystick steering
    Ref<village::playerControler> playerControler;  // found at start
    bool trgTree = false;                           // an opposing object is in trigger contact
    Ref<GameObject> tTree;                          // that object
    Ref<GameObject> con;                            // marker shown while the unit is steered

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onTriggerEnter(GameObject& other) override;
    void onTriggerStay(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;
    void onTap() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void fight();
    void stopFight();
    void setFighter();
    void disableControl();
    bool iscontroled() const { return !isControl; }
    void Shoot();
    void dechealth();
    void addPeople(GameObject& obj);
    void removePeople(GameObject& obj);
    // Where a fighter stands from its post: in front of it, on the side facing the field, so the
    // right-hand village's fighters stand mirrored.
    Vec2 postOffset() const;

  private:
    Routine checkDistance();
    Routine fightEnemy();
    void watch();
    void approach();
    void refreshPeople();
    void updatePeopleSafe();
    void backToPost();
    bool onOwnHalf() const;
    void touched(GameObject& other);
    void letGoOfContact();
    const char* opposingTag() const { return otherPlayer ? "Player" : "enemy"; }

    RoutineHandle co;  // the running fight routine
    bool newfighter = false;
    bool stop = false;
    bool enemySafe = false;  // a building target has been chosen for this opposing retreat
};

}  // namespace village
