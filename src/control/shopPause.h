#pragma once
// The coin shop holds the game still while it is open in the campaign and the duel: opening it
// sets the time scale to 0 and closing it puts back the scale it found. A speed-up bought while
// it is open is the scale put back. The online match goes on: the other player does not wait.

#include "platform/scene/behaviour.h"

namespace village {

class special;

class shopPause : public Behaviour {
    VILLAGE_BEHAVIOUR(shopPause)
  public:
    Ref<village::special> shop;  // its `multipleyer` says whether time may stop
    float found = 1;             // the time scale when the shop opened

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void visit(Fields& f) override;

  private:
    bool holding() const;
    bool held_ = false;
};

}  // namespace village
