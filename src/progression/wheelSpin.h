#pragma once
// The reward wheel: a spin costs one stored spin and turns eight 45° segments, easing out, to a
// drawn angle whose segment pays coins or gems.

#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace village {

class colletion;
class doubleReward;

class wheelSpin : public Behaviour {
    VILLAGE_BEHAVIOUR(wheelSpin)
  public:
    // Two more full clockwise turns than the drawn angle.
    static constexpr float kExtraTurns = 720;

    RoutineHandle co;
    Ref<GameObject> contant;  // the wheel that turns
    Ref<village::doubleReward> doubleReward;
    int coin = 0;  // the last spin's prize
    int gems = 0;
    Ref<village::colletion> colletion;
    Ref<GameObject> succuss;
    Ref<Text> gemTxt, coinTxt, spinTxt;
    int spin = 0;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void sprin();
    void addSpin(int i);
    void removeSpin(int i);
    Routine rotation(float curPos, float newPos);
    void reward(float i);
    // Reads the owned spins again, as at the wheel's start.
    void loadSpins();

    bool spinning() const { return co.running(); }

    struct Prize {
        int coins = 0;
        int gems = 0;
    };
    // The prize of the segment under a final angle from −360 to 0; none outside.
    static Prize prizeAt(float angle);

  private:
    void showSpins();
};

}  // namespace village
