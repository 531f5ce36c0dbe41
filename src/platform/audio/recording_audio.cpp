/*
 * Clips sit in a vector whose index is the clip id, and voices in a map under rising numbers;
 * neither container loses entries. play, stop and setVolume change a voice and then hand it to
 * record, which copies its state into the event list, so an event shows the voice after the
 * change. Whether a voice still plays is worked out on request from the clock that advance moves.
 */
#include "platform/audio/recording_audio.h"

#include <algorithm>
#include <cmath>

namespace village {
namespace {

// NaN and both infinities become 0, so even positive infinity is silent; std::clamp alone would
// let NaN through.
float clampVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0;
}
float usablePitch(float pitch) {
    return std::isfinite(pitch) && pitch > 0 ? pitch : 1;
}

}  // namespace

ClipId RecordingAudio::registerClip(const std::string& name, std::vector<std::int16_t> samples) {
    ClipId id = clip(name);
    if (!id.valid()) {
        // A new id is the index the next push_back fills, so it must be taken before the push.
        id.value = static_cast<int>(clips_.size());
        clips_.push_back({name, 0});
    }
    clips_[static_cast<std::size_t>(id.value)].samples = samples.size();
    return id;
}

ClipId RecordingAudio::clip(const std::string& name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return ClipId{static_cast<int>(i)};
    return {};
}

std::size_t RecordingAudio::clipLength(ClipId clip) const {
    if (!clip.valid() || static_cast<std::size_t>(clip.value) >= clips_.size()) return 0;
    return clips_[static_cast<std::size_t>(clip.value)].samples;
}

VoiceId RecordingAudio::play(ClipId clip, float volume, float pitch, bool loop,
                             AudioChannel channel) {
    if (!clip.valid() || static_cast<std::size_t>(clip.value) >= clips_.size()) return {};
    pitch = usablePitch(pitch);
    // The pitch had to be made usable first because it divides here. A clip of 22050 samples at
    // rate 22050 and pitch 2 ends 0.5 seconds after now_.
    Voice voice{clip,    clampVolume(volume),
                pitch,   loop,
                channel, false,
                now_ + static_cast<double>(clipLength(clip)) / (sampleRate_ * pitch)};
    VoiceId id{nextVoice_++};
    voices_[id.value] = voice;
    record(AudioEvent::Kind::Play, id, voice);
    return id;
}

void RecordingAudio::stop(VoiceId voice) {
    auto it = voices_.find(voice.value);
    if (it == voices_.end()) return;
    // The entry stays in the map, so volume and heardVolume still answer for a stopped voice.
    it->second.stopped = true;
    record(AudioEvent::Kind::Stop, voice, it->second);
}

void RecordingAudio::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice.value);
    if (it == voices_.end()) return;
    it->second.volume = clampVolume(volume);
    record(AudioEvent::Kind::Volume, voice, it->second);
}

void RecordingAudio::gainChanged(AudioChannel channel) {
    for (const auto& [id, voice] : voices_)
        if (voice.channel == channel && isPlaying(VoiceId{id}))
            record(AudioEvent::Kind::Volume, VoiceId{id}, voice);
}

void RecordingAudio::record(AudioEvent::Kind kind, VoiceId id, const Voice& voice) {
    // The index needs no check: play admits only registered clips, and clips_ never shrinks.
    events_.push_back({kind, id, clips_[static_cast<std::size_t>(voice.clip.value)].name,
                       voice.volume, voice.pitch, voice.loop, voice.channel,
                       heard(voice.volume, voice.channel)});
}

bool RecordingAudio::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice.value);
    if (it == voices_.end() || it->second.stopped) return false;
    // The end itself is excluded, so a one-shot of an empty clip never counts as playing.
    return it->second.loop || now_ < it->second.endsAt;
}

void RecordingAudio::advance(double seconds) {
    // Negative and NaN steps are ignored, so the clock never runs backwards.
    if (seconds > 0) now_ += seconds;
}

std::vector<std::string> RecordingAudio::played() const {
    std::vector<std::string> names;
    for (const AudioEvent& e : events_)
        if (e.kind == AudioEvent::Kind::Play) names.push_back(e.clip);
    return names;
}

float RecordingAudio::volume(VoiceId voice) const {
    auto it = voices_.find(voice.value);
    return it == voices_.end() ? 0 : it->second.volume;
}

float RecordingAudio::heardVolume(VoiceId voice) const {
    auto it = voices_.find(voice.value);
    return it == voices_.end() ? 0 : heard(it->second.volume, it->second.channel);
}

}  // namespace village
