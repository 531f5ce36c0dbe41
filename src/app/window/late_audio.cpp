/*
 * Forwards sound calls to the current device and translates ids on the way. A clip id is an index
 * into clipNames_, looked up by name on whichever device is current at each play. A voice id is a
 * key into voices_, whose entry holds the device's own voice and the settings to start it again.
 * switchTo uses both to carry playing sounds across while callers keep their ids.
 */
#include "app/window/late_audio.h"

#include <algorithm>
#include <utility>

namespace village {

LateAudio::LateAudio(std::shared_ptr<AudioDevice> standIn) : device_(std::move(standIn)) {}

void LateAudio::switchTo(std::shared_ptr<AudioDevice> device) {
    if (!device) return;
    // The gains go over before the voices, so a carried voice starts at its channel's level.
    for (AudioChannel c : {AudioChannel::Sound, AudioChannel::Music})
        device->setChannelGain(c, channelGain(c));
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // v.on is still an id of the old device here, so device_ may be replaced only after the
        // last voice has been handled.
        if (!device_->isPlaying(v.on)) {
            it = voices_.erase(it);
            continue;
        }
        device_->stop(v.on);
        v.on = device->play(device->clip(clipNames_[v.clip]), v.volume, v.pitch, v.loop,
                            v.channel);
        ++it;
    }
    device_ = std::move(device);
}

ClipId LateAudio::registerClip(const std::string& name, std::vector<std::int16_t> samples) {
    if (!device_->registerClip(name, std::move(samples)).valid()) return {};
    return clip(name);
}

ClipId LateAudio::clip(const std::string& name) const {
    if (!device_->clip(name).valid()) return {};
    // The first request for a name fixes its id: two names get 0 and 1, and asking for the first
    // again gives 0. Names are not removed, so an id outlives a switch.
    auto [it, fresh] = clipIds_.try_emplace(name, clipNames_.size());
    if (fresh) clipNames_.push_back(name);
    return ClipId{static_cast<int>(it->second)};
}

ClipId LateAudio::onDevice(std::size_t clip) const {
    return clip < clipNames_.size() ? device_->clip(clipNames_[clip]) : ClipId{};
}

VoiceId LateAudio::play(ClipId clip, float volume, float pitch, bool loop, AudioChannel channel) {
    if (!clip.valid()) return {};
    const auto index = static_cast<std::size_t>(clip.value);
    const VoiceId on = device_->play(onDevice(index), volume, pitch, loop, channel);
    if (!on.valid()) return {};
    prune();
    const VoiceId voice{nextVoice_++};
    voices_[voice.value] = Voice{on, index, volume, pitch, loop, channel};
    return voice;
}

void LateAudio::stop(VoiceId voice) {
    auto it = voices_.find(voice.value);
    if (it == voices_.end()) return;
    device_->stop(it->second.on);
    voices_.erase(it);
}

void LateAudio::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice.value);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    device_->setVolume(it->second.on, volume);
}

bool LateAudio::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice.value);
    return it != voices_.end() && device_->isPlaying(it->second.on);
}

void LateAudio::gainChanged(AudioChannel channel) {
    device_->setChannelGain(channel, channelGain(channel));
}

void LateAudio::prune() {
    if (voices_.size() < pruneAt_) return;
    std::erase_if(voices_, [this](const auto& v) { return !device_->isPlaying(v.second.on); });
    // With 40 voices left the next sweep waits for 80, with 20 it waits for 64, so sweeps stay
    // rare as the table grows.
    pruneAt_ = std::max<std::size_t>(64, voices_.size() * 2);
}

}  // namespace village
