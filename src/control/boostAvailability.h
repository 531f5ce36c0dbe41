#pragma once
// The stored-boost buttons answer only when there is a boost to spend: a kind with none left
// shows its button greyed out and does not take presses.

#include <array>

#include "platform/scene/behaviour.h"

namespace village {

class Button;
class colletion;

class boostAvailability : public Behaviour {
    VILLAGE_BEHAVIOUR(boostAvailability)
  public:
    // farmer, woodcutter, miner, sword, archer, spear, catapult, then the spawn speed-up
    std::array<Ref<Button>, 8> buttons;
    Ref<village::colletion> colletion;  // found at start

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // The stored count of the boost on button i.
    static float owned(const village::colletion& ledger, std::size_t i);
};

}  // namespace village
