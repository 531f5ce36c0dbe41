#pragma once
// The sound device on SDL2_mixer: each clip becomes a mixer chunk, each voice plays on a mixer
// channel. A pitch other than 1 plays a resampled copy of the clip, made once per pitch.
// Where there is no sound device `open` fails and the game goes on in silence.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

struct Mix_Chunk;

namespace village {

class SdlAudio final : public AudioDevice {
  public:
    static constexpr int kChannels = 32;

    // Null, with the reason in `error`, when no sound device can be opened.
    static std::shared_ptr<SdlAudio> open(std::string* error);
    ~SdlAudio() override;

    int sampleRate() const override { return rate_; }
    ClipId registerClip(const std::string& name, std::vector<std::int16_t> samples) override;
    ClipId clip(const std::string& name) const override;
    VoiceId play(ClipId clip, float volume, float pitch, bool loop,
                 AudioChannel channel = AudioChannel::Sound) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;

  private:
    struct Chunk {
        std::vector<std::uint8_t> bytes;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    struct Clip {
        std::string name;
        std::vector<std::int16_t> samples;
        std::map<int, std::unique_ptr<Chunk>> byPitch;  // pitch in hundredths
    };
    SdlAudio() = default;
    Chunk* chunkFor(Clip& clip, int pitchHundredths);
    void release(Clip& clip);
    int channelOf(VoiceId voice) const;
    void gainChanged(AudioChannel channel) override;

    int rate_ = 44100;
    int deviceChannels_ = 2;
    std::vector<Clip> clips_;
    std::map<std::string, int> byName_;
    // What plays on each mixer channel: the voice, its part of the mix and its own volume.
    struct Playing {
        VoiceId voice;
        AudioChannel part = AudioChannel::Sound;
        float volume = 0;
    };
    std::vector<Playing> channelVoice_ = std::vector<Playing>(kChannels);
    std::uint32_t nextVoice_ = 1;
};

}  // namespace village
