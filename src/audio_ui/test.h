#pragma once
// A frame-time readout for tuning: the last frame's length in seconds of play time.

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class Text;

class test : public Behaviour {
    VILLAGE_BEHAVIOUR(test)
  public:
    Ref<Text> text;

    void start() override { show(); }
    void update() override { show(); }
    // Seconds as a short decimal: 0.02 → "0.02".
    static std::string format(float seconds);

    void visit(Fields& f) override { f("text", text); }

  private:
    void show();
};

}  // namespace village
