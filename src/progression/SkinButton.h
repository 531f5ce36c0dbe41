#pragma once
// One look in a kind's skin panel: its price and description, the lock overlay while it is not
// owned, and the check mark while it is the selected look.

#include <string>

#include "platform/scene/game_object.h"

namespace village {

class skin;

class SkinButton : public Behaviour {
    VILLAGE_BEHAVIOUR(SkinButton)
  public:
    Ref<GameObject> checkmark;
    Ref<village::skin> skin;  // written by the panel when it starts
    Ref<GameObject> unlockskin;
    bool lockskin = true;
    int index = 0;
    std::string details;  // "@" marks a line break
    int price = 0;        // gems

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void click();
    void unlock();
    void change(bool b);
};

}  // namespace village
