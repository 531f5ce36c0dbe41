#pragma once
// What the game asks of a sound device: clips registered by name, and voices that play them.
// The SDL2_mixer backend plays through the speakers; RecordingAudio (headless) only remembers.
//
// Clips are 16-bit mono samples at the device's sample rate, synthesized from recipes at start
// (no audio files ship with the game). A voice is one playing of a clip; its id stays valid after
// it ends, so stopping or changing the volume of a finished voice is harmless.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/sound_recipe.h"

namespace village {

struct ClipId {
    int value = -1;
    bool valid() const { return value >= 0; }
    friend bool operator==(ClipId, ClipId) = default;
};

struct VoiceId {
    std::uint32_t value = 0;
    bool valid() const { return value != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

// The two parts of the mix the player sets a level for: the background music and every other
// sound. Each has a gain of its own, multiplied into the volume of each of its voices, so the
// game's own volumes (the music and sound switches among them) keep their meaning under it.
enum class AudioChannel { Sound, Music };

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Samples per second of every clip and of the mix.
    virtual int sampleRate() const = 0;

    // Registering a name again replaces its samples and keeps its id.
    virtual ClipId registerClip(const std::string& name, std::vector<std::int16_t> samples) = 0;
    // The clip registered under `name` (case matters), or an invalid id.
    virtual ClipId clip(const std::string& name) const = 0;

    // Starts a new voice from the clip's first sample. `volume` is 0 to 1 (clamped); `pitch` is the
    // playback-rate factor, 1 as synthesized (non-positive plays at 1). An invalid clip plays
    // nothing and answers an invalid voice. The voice is heard at `volume` times its channel's gain.
    virtual VoiceId play(ClipId clip, float volume, float pitch, bool loop,
                         AudioChannel channel = AudioChannel::Sound) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // A looping voice plays until stopped; a one-shot until its clip has played through.
    virtual bool isPlaying(VoiceId voice) const = 0;

    // The channel's gain, 0 to 1 (clamped; not a number reads as 0), for the voices playing now
    // and those to come. Both channels start at 1.
    void setChannelGain(AudioChannel channel, float gain);
    float channelGain(AudioChannel channel) const {
        return gains_[static_cast<std::size_t>(channel)];
    }

    // Synthesizes a recipe at this device's rate and registers it.
    ClipId registerRecipe(const std::string& name, const SoundRecipe& recipe);
    // Every recipe of a sounds file; answers how many were registered.
    int registerRecipes(const SoundRecipes& recipes);

  protected:
    // Called after a channel's gain changed, for the voices already playing on it.
    virtual void gainChanged(AudioChannel channel) = 0;
    // `volume` as heard on `channel`, 0 to 1.
    float heard(float volume, AudioChannel channel) const;

  private:
    std::array<float, 2> gains_{1, 1};
};

}  // namespace village
