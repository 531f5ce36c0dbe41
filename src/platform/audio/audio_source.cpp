/*
 * Plays a clip through the engine's sound device and remembers the last voice started, which later
 * stops, volume changes and queries refer to.
 */
#include "platform/audio/audio_source.h"

#include "platform/scene/engine.h"

namespace village {

AudioDevice* AudioSource::device() const {
    return engine().audio();
}

void AudioSource::play() {
    AudioDevice* d = device();
    if (!d) return;
    // Without this the old voice, perhaps a looping one, would play on with its id lost.
    if (voice_.id.valid()) d->stop(voice_.id);
    voice_.id = d->play(d->clip(clip), volume, pitch, loop, channel);
}

void AudioSource::stop() {
    AudioDevice* d = device();
    if (d && voice_.id.valid()) d->stop(voice_.id);
}

void AudioSource::setVolume(float v) {
    // Stored even with no device or voice, so the next `play` uses it.
    volume = v;
    AudioDevice* d = device();
    if (d && voice_.id.valid()) d->setVolume(voice_.id, v);
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = device();
    return d && voice_.id.valid() && d->isPlaying(voice_.id);
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::visit(Fields& f) {
    f("clip", clip);
    f("volume", volume);
    f("pitch", pitch);
    f("loop", loop);
    f("channel", channel);
}

}  // namespace village
