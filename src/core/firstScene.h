#pragma once
// Boots the game from the start scene into the main menu, behind the loading screen.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace village {

class firstScene : public Behaviour {
    VILLAGE_BEHAVIOUR(firstScene)
  public:
    Ref<GameObject> loadingScreen;
    Ref<Slider> slider;
    Ref<Text> text;

    void awake() override;
    void levelLoad();
    void loadasy(int i);

    void visit(Fields& f) override;
};

}  // namespace village
