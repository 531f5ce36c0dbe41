#pragma once
// A post: a spot near a village's homes (or in the enemy camp) where one fighter, home defender or
// enemy stands guard. It frees itself within a second of its occupant's death.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class position : public Behaviour {
    VILLAGE_BEHAVIOUR(position)
  public:
    Ref<GameObject> positio;  // the post's own object, set at start
    int activeWorkers = 0;    // occupants now, 0 or 1
    bool avaliable = true;    // the post can take an occupant
    Ref<GameObject> obje;     // the last occupant
    bool remove = false;      // the occupant's departure has been counted

    void start() override;
    void visit(Fields& f) override;

    void addWorkers(GameObject& unit);
    void removeWorkers();

  private:
    Routine check();
    int workers = 1;  // capacity
};

}  // namespace village
