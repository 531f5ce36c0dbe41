#pragma once
// A music or sound on/off button: its image shows the state, pressing it flips the state.

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class audioManage;
class Image;

class mute : public Behaviour {
    VILLAGE_BEHAVIOUR(mute)
  public:
    enum class type { music = 0, sound = 1 };

    Ref<village::audioManage> audioManage;  // found at start
    std::string sound;                      // sprite shown while switched on
    std::string nosound;                    // sprite shown while switched off
    Ref<Image> ImageEditor;                 // the button's picture
    type btnType = type::music;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    // The button's action.
    void MusicVoioumChange();

  private:
    void show(const std::string& sprite);
};

}  // namespace village
