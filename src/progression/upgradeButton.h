#pragma once
// One stat of the upgrade screen: tapping it selects the stat and shows its description; its
// label shows the stat's upgrade level, derived from the stored value.

#include <string>

#include "platform/ui/text.h"
#include "progression/upgrade.h"

namespace village {

class upgradeButton : public Behaviour {
    VILLAGE_BEHAVIOUR(upgradeButton)
  public:
    village::upgrade::type type = village::upgrade::type::none;
    Ref<Text> text;  // the screen's description label
    Ref<village::upgrade> upgrade;
    Ref<Text> level;  // this stat's level
    Ref<Text> value;  // this stat's stored value, when the screen shows it

    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void click(const std::string& txt);
    void updateTxt();
};

}  // namespace village
