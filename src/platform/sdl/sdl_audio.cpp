/*
 * Plays mono 16-bit clips on a fixed set of mixer channels. Registering only stores the samples;
 * the first play at a given pitch builds a device-ready chunk, which later plays share. A voice is
 * a running number recorded against the channel it took, and stopping, volume changes and queries
 * search those records for it. A record outlives its sound until the channel is reused or stopped,
 * so whether it still sounds is asked of the mixer.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/debug_log.h"
#include "platform/sdl/resample.h"

namespace village {
namespace {

// Volumes above 1 count as 1; 0.5 gives 64 of the mixer's 128.
int mixVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

// Sound libraries below SDL (ALSA on a machine without a sound card) print their own complaints
// while a device is looked for; the caller says once, in its own words, that there is no sound.
class QuietStderr {
  public:
    // Keeps a duplicate of the real stderr to put back later; if either descriptor could not be
    // had, stderr is left as it was.
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

}  // namespace

std::shared_ptr<SdlAudio> SdlAudio::open(std::string* error) {
    // Lasts until this function returns, so it covers both the subsystem's start and the opening
    // of the device.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    // Ask for exactly this format; SDL converts for the hardware if it must.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        *error = std::string("no sound device: ") + Mix_GetError();
        // Undoes the successful init above; once the object exists, its destructor does this
        // instead.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<SdlAudio> audio(new SdlAudio());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // On failure the defaults of 44100 Hz and two channels stand. The channel count matters to
    // chunkFor(), which lays out its bytes by it.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        audio->rate_ = frequency;
        audio->deviceChannels_ = std::max(1, channels);
    }
    Mix_AllocateChannels(kChannels);
    return audio;
}

// The order matters: channels stop before the chunks they read are freed, and chunks are freed
// before the mixer closes.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    for (Clip& c : clips_) release(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Frees every pitched copy of a clip, first halting the channels still reading it, since the mixer
// plays directly from the chunk's bytes.
void SdlAudio::release(Clip& clip) {
    for (auto& [pitch, chunk] : clip.byPitch) {
        // The mixer remembers a channel's last chunk after it has ended, hence the second test.
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_GetChunk(ch) == chunk->chunk && Mix_Playing(ch)) Mix_HaltChannel(ch);
        Mix_FreeChunk(chunk->chunk);
    }
    clip.byPitch.clear();
}

ClipId SdlAudio::registerClip(const std::string& name, std::vector<std::int16_t> samples) {
    // A known name keeps its id, so ids already handed out now play the new samples; copies made
    // from the old ones must go first.
    if (auto it = byName_.find(name); it != byName_.end()) {
        Clip& c = clips_[static_cast<std::size_t>(it->second)];
        release(c);
        c.samples = std::move(samples);
        return ClipId{it->second};
    }
    const int id = static_cast<int>(clips_.size());
    clips_.push_back(Clip{name, std::move(samples), {}});
    byName_[name] = id;
    return ClipId{id};
}

ClipId SdlAudio::clip(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? ClipId{} : ClipId{it->second};
}

// Returns the clip's chunk at `pitch` hundredths, building it on first use; null when the clip has
// no samples or the mixer refuses.
SdlAudio::Chunk* SdlAudio::chunkFor(Clip& clip, int pitch) {
    if (auto it = clip.byPitch.find(pitch); it != clip.byPitch.end()) return it->second.get();
    const std::vector<std::int16_t> mono =
        pitch == 100 ? clip.samples : resample(clip.samples, static_cast<float>(pitch) / 100.0f);
    if (mono.empty()) return nullptr;
    auto chunk = std::make_unique<Chunk>();
    chunk->bytes.resize(mono.size() * static_cast<std::size_t>(deviceChannels_) *
                        sizeof(std::int16_t));
    auto* out = reinterpret_cast<std::int16_t*>(chunk->bytes.data());
    // Repeats each mono sample for every device channel: 3 samples in stereo become 6 values, 12
    // bytes.
    for (std::size_t i = 0; i < mono.size(); ++i)
        for (int c = 0; c < deviceChannels_; ++c) *out++ = mono[i];
    // The mixer borrows this buffer rather than copying it, so `bytes` must not be resized or
    // freed while the chunk lives.
    chunk->chunk = Mix_QuickLoad_RAW(chunk->bytes.data(), static_cast<Uint32>(chunk->bytes.size()));
    if (!chunk->chunk) return nullptr;
    Chunk* raw = chunk.get();
    clip.byPitch[pitch] = std::move(chunk);
    return raw;
}

VoiceId SdlAudio::play(ClipId id, float volume, float pitch, bool loop, AudioChannel part) {
    if (!id.valid() || id.value >= static_cast<int>(clips_.size())) return {};
    // Must precede the clamp, which would let NaN through to the rounding.
    if (!(pitch > 0) || !std::isfinite(pitch)) pitch = 1;
    // Hundredths are finer than the ear tells apart and keep the copies per clip few.
    const int hundredths = static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 4.0f) * 100));
    Chunk* chunk = chunkFor(clips_[static_cast<std::size_t>(id.value)], hundredths);
    // A number is used up even when nothing gets to play; such a voice has no record, so
    // isPlaying() is false and stop() does nothing.
    const VoiceId voice{nextVoice_++};
    if (!chunk) return voice;
    int channel = 0;
    while (channel < kChannels && Mix_Playing(channel)) ++channel;
    if (channel == kChannels) {
        debugLog("sound: every channel busy, dropped " +
                 clips_[static_cast<std::size_t>(id.value)].name);
        return voice;
    }
    // The volume first, so the voice never starts at the channel's previous one.
    Mix_Volume(channel, mixVolume(heard(volume, part)));
    if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) return voice;
    // Keeps the caller's own volume, not the mixed one, so that gainChanged() can work it out
    // afresh.
    channelVoice_[static_cast<std::size_t>(channel)] = {voice, part, volume};
    return voice;
}

int SdlAudio::channelOf(VoiceId voice) const {
    if (!voice.valid()) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelVoice_[static_cast<std::size_t>(ch)].voice == voice) return ch;
    return -1;
}

void SdlAudio::stop(VoiceId voice) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    // Without this the stopped voice would still be found on the channel.
    channelVoice_[static_cast<std::size_t>(ch)] = {};
}

void SdlAudio::setVolume(VoiceId voice, float volume) {
    const int ch = channelOf(voice);
    // A finished voice may still have its record, so the channel must also be sounding.
    if (ch < 0 || !Mix_Playing(ch)) return;
    Playing& p = channelVoice_[static_cast<std::size_t>(ch)];
    p.volume = volume;
    Mix_Volume(ch, mixVolume(heard(volume, p.part)));
}

// Starts from each voice's own volume, so repeated changes of gain do not pile up on one another.
void SdlAudio::gainChanged(AudioChannel part) {
    for (int ch = 0; ch < kChannels; ++ch) {
        const Playing& p = channelVoice_[static_cast<std::size_t>(ch)];
        if (p.voice.valid() && p.part == part && Mix_Playing(ch))
            Mix_Volume(ch, mixVolume(heard(p.volume, p.part)));
    }
}

bool SdlAudio::isPlaying(VoiceId voice) const {
    const int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace village
