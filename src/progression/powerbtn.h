#pragma once
// One offer of the speed shop: its price, its detail text and the owned count; tapping it
// selects it in the shop. The highlight is the "select" bool of its animator, drawn by the
// `highlight` object when the scene gives one.

#include <string>

#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "progression/powerPanel.h"

namespace village {

class Animator;

class powerbtn : public Behaviour {
    VILLAGE_BEHAVIOUR(powerbtn)
  public:
    std::string detail;
    int gem = 0;  // price of one boost
    Ref<Text> gemTxt;
    Ref<Text> amount;
    village::powerPanel::selectBtn btn = village::powerPanel::selectBtn::farmerbtn;
    Ref<village::powerPanel> powerPanel;
    Ref<GameObject> highlight;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void select();
    // Sets the "select" parameter that draws the highlight.
    void setSelect(bool on);
    bool selected() const;
};

}  // namespace village
