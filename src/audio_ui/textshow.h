#pragma once
// The level caption: "LEVEL " and the campaign level being played.

#include "platform/scene/behaviour.h"

namespace village {

class Text;

class textshow : public Behaviour {
    VILLAGE_BEHAVIOUR(textshow)
  public:
    Ref<Text> text;

    void start() override;
    void visit(Fields& f) override { f("text", text); }
};

}  // namespace village
