#pragma once
// The upgrade-point advert button rests for 600 seconds after each of those adverts: the
// disabled look with a m:ss countdown stands in for it until then. Checked when it starts and
// every second of play time.

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class Text;

class deactiveBtn : public Behaviour {
    VILLAGE_BEHAVIOUR(deactiveBtn)
  public:
    static constexpr int kRestSeconds = 600;

    Ref<GameObject> btn;            // the advert button
    Ref<GameObject> deactiveImage;  // the disabled look shown instead
    Ref<Text> text;                 // the countdown

    void start() override;
    Routine check();
    // One look at the clock: shows the button or the countdown.
    void refresh();

    // Seconds left as the label shows them: 545 → "9:05", 70 → "1:10".
    static std::string countdown(int secondsLeft);

    void visit(Fields& f) override;
};

}  // namespace village
