#pragma once
// Plays the sounds of a unit's animations through the sound manager. A woodcutter's work
// animation is the miner's, so its "mine" is played as "treecut".

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class audioManage;

class soundManage : public Behaviour {
    VILLAGE_BEHAVIOUR(soundManage)
  public:
    Ref<village::audioManage> audioManage;  // found at start
    bool isTree = false;                    // the animated unit is a woodcutter

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void play(std::string song);
};

}  // namespace village
