#pragma once
// The one sound manager: a table of named sounds, played and stopped by name, with music and
// effects switched on and off independently and remembered in the settings store.

#include <cstdint>
#include <string>
#include <vector>

#include "audio_ui/sound.h"
#include "platform/scene/behaviour.h"

namespace village {

class audioManage : public Behaviour {
    VILLAGE_BEHAVIOUR(audioManage)
  public:
    std::vector<sound> sounds;
    static audioManage* instance;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void play(std::string name);
    void stop(const std::string& name);
    void clickSound();
    void MusicVoioumChange();
    void voloumChange();
    bool isMusic() const;
    bool isSound() const;

    // Sounds started so far (entries found and played), for telling whether an action made one.
    std::uint64_t playCount() const { return plays_; }

  private:
    // The first entry with exactly this name, or null.
    sound* find(const std::string& name);
    const sound* find(const std::string& name) const;
    void applyVolume(sound& s);
    // Every button press that plays no sound of its own clicks, whoever built the button.
    static void clickUnvoicedPresses();

    std::uint64_t plays_ = 0;
};

}  // namespace village
