#pragma once
// Moves between scenes behind the loading screen, with a progress bar and a per-cent label.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace village {

class load : public Behaviour {
    VILLAGE_BEHAVIOUR(load)
  public:
    Ref<GameObject> loadingScreen;  // hidden until a load starts
    Ref<Slider> slider;             // 0 to 1
    Ref<Text> text;                 // per cent

    // Buttons pass the scene number minus one.
    void levelLoad(int i);
    void loadasy(int i);

    void visit(Fields& f) override;
    void operations(Operations& ops) override;
};

}  // namespace village
