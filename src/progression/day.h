#pragma once
// One day of the reward calendar: its collect button draws and pays the day's prize, shows it,
// and hands it to the doubling panel.

#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace village {

class colletion;
class doubleReward;

class day : public Behaviour {
    VILLAGE_BEHAVIOUR(day)
  public:
    enum class dayType { day1, day2, day3, day4, day5, day6, day7 };

    Ref<village::doubleReward> doubleReward;
    int coin = 0;  // drawn by the last collection
    int gems = 0;
    Ref<village::colletion> colletion;
    dayType type = dayType::day1;
    Ref<GameObject> btn;
    Ref<GameObject> txt;  // the collected mark
    Ref<GameObject> succuss;
    Ref<Text> gemTxt, coinTxt;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void collecReward();
    void btnDisable();
    void collected();
    // Today's day: the collect button up, the mark down.
    void offer();
};

// "+" and the amount in `label`, or the label's object hidden when the amount is 0.
void showPrize(const Ref<Text>& label, int amount);

}  // namespace village
