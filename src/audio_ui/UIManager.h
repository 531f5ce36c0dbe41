#pragma once
// Shows and hides a menu panel; the panel starts hidden.

#include "platform/scene/behaviour.h"

namespace village {

class UIManager : public Behaviour {
    VILLAGE_BEHAVIOUR(UIManager)
  public:
    Ref<GameObject> panelMenu;

    void awake() override { HideMenu(); }
    void ShowMenu();
    void HideMenu();

    void visit(Fields& f) override { f("panelMenu", panelMenu); }
    void operations(Operations& ops) override;
};

}  // namespace village
