#pragma once
// A sound player on a scene object: one clip with its volume, pitch and loop flag, played through
// the engine's sound device. Playing again starts the clip over; with no device it stays silent.

#include <string>

#include "platform/audio/audio_device.h"
#include "platform/scene/behaviour.h"

namespace village {

class AudioSource : public Behaviour {
    VILLAGE_BEHAVIOUR(AudioSource)
  public:
    std::string clip;  // a registered clip's name (data/sounds.json)
    float volume = 1;  // 0 to 1
    float pitch = 1;   // playback-rate factor
    bool loop = false;
    AudioChannel channel = AudioChannel::Sound;  // whose level the player's slider sets

    // From the clip's first sample; a voice still playing is stopped first.
    void play();
    void stop();
    // Also changes the voice that is playing now.
    void setVolume(float v);
    bool isPlaying() const;

    void onDestroy() override;
    void visit(Fields& f) override;

  private:
    // A copied player starts silent: the voice belongs to the original.
    struct Voice {
        VoiceId id;
        Voice() = default;
        Voice(const Voice&) {}
        Voice& operator=(const Voice&) { return *this; }
    };
    AudioDevice* device() const;
    Voice voice_;
};

}  // namespace village
