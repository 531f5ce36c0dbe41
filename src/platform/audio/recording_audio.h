#pragma once
// The headless sound device: plays nothing, remembers every play, stop and volume change in order
// (tests and village-sim read them), and keeps a simulated clock so that a one-shot voice counts
// as playing for its clip's length at its pitch. The caller moves the clock with `advance`.
// A change of a channel's gain is recorded as a volume change of each voice still playing on it.

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace village {

struct AudioEvent {
    enum class Kind { Play, Stop, Volume };
    Kind kind = Kind::Play;
    VoiceId voice;
    std::string clip;  // the clip's registered name
    float volume = 0;  // at play, or the new volume
    float pitch = 1;   // as the voice plays (an unusable pitch plays at 1)
    bool loop = false;
    AudioChannel channel = AudioChannel::Sound;
    float heard = 0;  // `volume` times the channel's gain: what the speakers would give
};

class RecordingAudio final : public AudioDevice {
  public:
    explicit RecordingAudio(int sampleRate = 22050) : sampleRate_(sampleRate) {}

    int sampleRate() const override { return sampleRate_; }
    ClipId registerClip(const std::string& name, std::vector<std::int16_t> samples) override;
    ClipId clip(const std::string& name) const override;
    VoiceId play(ClipId clip, float volume, float pitch, bool loop,
                 AudioChannel channel = AudioChannel::Sound) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;

    // Moves the simulated clock on by real seconds (sound does not follow the game's time scale).
    void advance(double seconds);

    const std::vector<AudioEvent>& events() const { return events_; }
    // Names of the clips played, in order.
    std::vector<std::string> played() const;
    void clearEvents() { events_.clear(); }
    // The voice's current volume, or 0 for an unknown voice.
    float volume(VoiceId voice) const;
    // The same under its channel's gain.
    float heardVolume(VoiceId voice) const;
    // Length of a registered clip in samples, or 0.
    std::size_t clipLength(ClipId clip) const;

  private:
    struct Clip {
        std::string name;
        std::size_t samples = 0;
    };
    struct Voice {
        ClipId clip;
        float volume = 0;
        float pitch = 1;
        bool loop = false;
        AudioChannel channel = AudioChannel::Sound;
        bool stopped = false;
        double endsAt = 0;  // simulated seconds; one-shots only
    };

    void gainChanged(AudioChannel channel) override;
    void record(AudioEvent::Kind kind, VoiceId id, const Voice& voice);

    int sampleRate_;
    double now_ = 0;
    std::vector<Clip> clips_;
    std::map<std::uint32_t, Voice> voices_;
    std::uint32_t nextVoice_ = 1;
    std::vector<AudioEvent> events_;
};

}  // namespace village
