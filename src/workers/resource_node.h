#pragma once
// What the three resource nodes share: a large store given out stroke by stroke, two work spots
// with the gatherers holding them, and a check each second of play that frees the spot of a
// gatherer that has died (death hides it; retreating or being steered does not).

#include "platform/scene/behaviour.h"

namespace village {

class ResourceNode : public Behaviour {
  public:
    float amount = 0;
    int workers = 2;  // capacity; set again at start
    int activeWorkers = 0;
    bool avaliable = true;
    Ref<GameObject> obje, obje1;                 // the gatherers holding the two spots
    bool removeObj = false, removeObj1 = false;  // that spot's departure is already counted

    void start() override;

    void addWorkers(GameObject& obj);
    void removeWorkers();
    // One stroke of i units, already bagged by the gatherer.
    void stroke(float i);

  protected:
    virtual Ref<GameObject>& ownObject() = 0;
    // Sets the node's look for the amount left; nothing by default.
    virtual void showAmount() {}
    // Whether a preset count of workers closes the node at start.
    virtual bool closedAtStart() const { return activeWorkers >= workers; }
    void visitSpots(Fields& f);

  private:
    Routine check();
};

}  // namespace village
