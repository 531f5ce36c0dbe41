#pragma once
// The highlight of the three battle-order buttons: the order in force is dimmed (alpha 140 of
// 255), the other two are bright, and the button in force wears a lit frame. Defence is the
// order a level starts with.

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class Image;
class audioManage;

class highlitebutton : public Behaviour {
    VILLAGE_BEHAVIOUR(highlitebutton)
  public:
    static constexpr float kDimmed = 140.0f / 255.0f;

    Ref<Image> back;                        // the retreat button's image
    Ref<Image> defeance;                    // the defence button's image
    Ref<Image> attack;                      // the attack button's image
    Ref<village::audioManage> audioManage;  // found at start
    // The lit frames around the retreat, defence and attack buttons; one is shown at a time.
    Ref<GameObject> backFrame, defenceFrame, attackFrame;

    void start() override;
    // `btn` is "back", "defence" or "attack"; any other value only plays the click.
    void highlite(const std::string& btn);

    void visit(Fields& f) override;
    void operations(Operations& ops) override;

  private:
    void light(const Ref<GameObject>& lit);
};

}  // namespace village
