#pragma once
// What a village's retreat and return orders do to its units and home defenders, in a level and
// in the online match. The retreat sends every living unit to the safe place (workers drop their
// work, fighters stop fighting) and calls the defenders to arms; the return sends the fighters to
// their posts and the workers back to work, and stands the defenders down. The controllers that
// carry it (`back`, `backMul`) decide where the units come from and who may give the order.

#include <vector>

#include "platform/scene/game_object.h"

namespace village {

class newArcher;

class retreatOrders {
  public:
    std::vector<Ref<GameObject>> people;   // the village's units as taken at the last order
    Ref<GameObject> safePlace;             // where retreating units gather
    bool isBack = false;                   // the village is in retreat
    std::vector<Ref<newArcher>> fighters;  // the home defenders

  protected:
    // How the orders treat a unit: in a level a unit the player steers is left where the player
    // has it, and workers walk back to their node; in the match every unit is walked, whatever it
    // carries, and workers pay their load in where they stand.
    struct Rules {
        bool leaveSteered;
        bool walkEveryFigure;
        bool workersStay;
    };
    static constexpr Rules kLevel{true, false, false};
    static constexpr Rules kMatch{false, true, true};

    // The order's walk for every shown unit of `people`, and the defenders' part.
    void retreatUnits(const Rules& rules);
    void returnUnits(const Rules& rules);
};

}  // namespace village
