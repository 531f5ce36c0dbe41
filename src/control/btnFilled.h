#pragma once
// The radial fill of a boost button: from full to empty over 20 seconds of real time once set,
// matching the boost it shows (pauses and the time speed-up do not change it).

#include "platform/scene/behaviour.h"
#include "platform/ui/image.h"

namespace village {

class btnFilled : public Behaviour {
    VILLAGE_BEHAVIOUR(btnFilled)
  public:
    static constexpr float kSeconds = 20;  // real seconds from full to empty

    Ref<Image> image;
    bool set = false;  // the fill is running

    void update() override;
    void visit(Fields& f) override;
};

}  // namespace village
