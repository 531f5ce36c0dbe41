#pragma once
// The enemy army of a campaign level, and the people registry of a village: the list of the
// village's units the enemies hunt. At the level's start the whole army is made hidden; a timed
// routine shows it one enemy at a time and sends the shown ones to attack in waves whose size
// triples. Once, when the watched home falls below half its health, the pace becomes a rush.
// In a duel it makes and runs nothing and only keeps the registry.
//
// The level set-up scales `wait`, `health` and `damage` by the level number.

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class enemy;
class health;

class spondenemy : public Behaviour {
    VILLAGE_BEHAVIOUR(spondenemy)
  public:
    static constexpr float kRushWait = 0.1f;  // seconds between enemies during the rush

    bool set = false;  // the rush has been triggered, once per level
    std::vector<Ref<GameObject>> people;
    int numOfEnemy = 0;  // template copies made at start (twice as many with archers)
    Ref<GameObject> enemy;
    Ref<GameObject> enemyArcher;
    float wait = 0;  // seconds of play between two enemies being shown
    Ref<GameObject> parentTransform;
    std::vector<Ref<village::enemy>> enemys;
    std::vector<Ref<GameObject>> enemysList;  // same order as enemys; in a duel the other village
    int firstAttemt = 0;                      // index bound of the next attack wave
    bool isPeopleSafe = false;
    float health = 0;        // given to each enemy when shown
    float damage = 0;        // given to each enemy when shown
    std::vector<Vec2> adjX;  // enemy formation offsets
    int index = 0;           // shift of the formation-offset position
    bool isSpondArcher = false;
    bool dualmood = false;
    int peoplecount = 0;
    int enemycount = 0;
    Ref<village::health> home;  // the home whose health triggers the rush

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    void addPeople(GameObject& unit);
    void removePeople(GameObject& unit);

    // The 210 formation offsets: x from -1.5 to 1.4, y from -0.3 to 0.3, x varying slowest.
    static std::vector<Vec2> formation();

  private:
    Routine spond();
    void show(int n);
    void sendToFight(int j);

    Ref<GameObject> firstObj;  // the last unit registered before the army existed
};

}  // namespace village
