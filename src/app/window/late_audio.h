#pragma once
// The sound device of a game whose speakers open after its first picture: looking for a sound
// device can take longer than everything else at start-up (with none, the libraries below SDL try
// one kind after another). Until then a stand-in answers, the silent recording device the game
// boots with, and it stays the device for good when none opens.
//
// Voices and clips are this device's own ids. Switching to the real device starts there every
// voice still playing on the stand-in (the menu's music starts in the first frame) and hands over
// both channels' gains, so a sound source never sees the change.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"

namespace village {

class LateAudio final : public AudioDevice {
  public:
    explicit LateAudio(std::shared_ptr<AudioDevice> standIn);

    // From now on `device` plays; it holds its own clips already (synthesized at its rate).
    void switchTo(std::shared_ptr<AudioDevice> device);
    const AudioDevice& current() const { return *device_; }

    int sampleRate() const override { return device_->sampleRate(); }
    ClipId registerClip(const std::string& name, std::vector<std::int16_t> samples) override;
    ClipId clip(const std::string& name) const override;
    VoiceId play(ClipId clip, float volume, float pitch, bool loop,
                 AudioChannel channel = AudioChannel::Sound) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;

  private:
    struct Voice {
        VoiceId on;  // the device's own voice
        std::size_t clip = 0;
        float volume = 0, pitch = 1;
        bool loop = false;
        AudioChannel channel = AudioChannel::Sound;
    };
    void gainChanged(AudioChannel channel) override;
    ClipId onDevice(std::size_t clip) const;
    // Forgets voices that have finished, once there are enough of them to matter.
    void prune();

    std::shared_ptr<AudioDevice> device_;
    mutable std::vector<std::string> clipNames_;  // this device's clip ids index it
    mutable std::unordered_map<std::string, std::size_t> clipIds_;
    std::unordered_map<std::uint32_t, Voice> voices_;
    std::uint32_t nextVoice_ = 1;
    std::size_t pruneAt_ = 64;
};

}  // namespace village
