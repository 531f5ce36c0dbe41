#pragma once
// On a unit template of a level: puts the kind's saved skin on every sprite part of each unit
// when it starts, and keeps the parts' depth order.

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace village {

class skintype;
class sorttingOrder;

class skinGame : public Behaviour {
    VILLAGE_BEHAVIOUR(skinGame)
  public:
    std::vector<Ref<skintype>> skintypes;
    std::string type;  // the kind's selection key, "farmerskin" …
    std::vector<Ref<sorttingOrder>> sorttingOrders;
    int index = 0;

    void start() override;
    void visit(Fields& f) override;

    void changeSkin(int i);
    void check();
};

}  // namespace village
