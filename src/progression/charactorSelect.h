#pragma once
// The tabs of the skin shop: one panel per unit kind, one shown at a time.

#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace village {

class skin;

class charactorSelect : public Behaviour {
    VILLAGE_BEHAVIOUR(charactorSelect)
  public:
    Ref<Text> skinname;
    std::vector<Ref<GameObject>> charactors;
    Ref<village::skin> skin;  // the panel opened last

    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void select(int i);
    void setName(const std::string& s);
    void resetskin(village::skin* sk);
};

}  // namespace village
