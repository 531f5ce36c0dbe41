#pragma once
// The area damage of a catapult stone: switched on at impact, it hurts every opposing unit that
// enters its trigger area.

#include "platform/scene/behaviour.h"

namespace village {

class catDamage : public Behaviour {
    VILLAGE_BEHAVIOUR(catDamage)
  public:
    bool hit = false;
    bool isdamage = false;
    float damage = 25;
    bool dualmood = false;  // the stone belongs to the computer village: it hurts "Player" figures

    void onEnable() override;
    void onTriggerEnter(GameObject& other) override;
    void visit(Fields& f) override;

  private:
    bool configured = false;
};

}  // namespace village
