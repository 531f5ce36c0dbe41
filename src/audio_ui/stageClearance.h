#pragma once
// A side panel of the menu leaves its left part to a picture drawn in the world (the skin
// preview, the wheel), and the menu's own buttons and labels draw over the world. While the panel
// is up this hides every widget of the home that meets `area`, and shows them again when the panel
// closes, so the picture is not drawn under the home's buttons.

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/ui/rect_layout.h"

namespace village {

class stageClearance : public Behaviour {
    VILLAGE_BEHAVIOUR(stageClearance)
  public:
    RectLayout area;  // reference pixels

    void onEnable() override;
    void onDisable() override;
    void visit(Fields& f) override;

  private:
    std::vector<Ref<GameObject>> hidden_;
};

}  // namespace village
