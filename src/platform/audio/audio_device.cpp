/*
 * Turns recipes into registered clips and works out a voice's level as its volume times its
 * channel's gain.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cmath>

namespace village {

ClipId AudioDevice::registerRecipe(const std::string& name, const SoundRecipe& recipe) {
    return registerClip(name, synthesize(recipe, sampleRate()));
}

int AudioDevice::registerRecipes(const SoundRecipes& recipes) {
    int registered = 0;
    for (const auto& [name, recipe] : recipes)
        if (registerRecipe(name, recipe).valid()) ++registered;
    return registered;
}

void AudioDevice::setChannelGain(AudioChannel channel, float gain) {
    // NaN is caught first because `std::clamp` would let it through.
    gains_[static_cast<std::size_t>(channel)] = std::isnan(gain) ? 0 : std::clamp(gain, 0.0f, 1.0f);
    // Called after the gain is stored, so the hook reads the new value.
    gainChanged(channel);
}

float AudioDevice::heard(float volume, AudioChannel channel) const {
    if (!(volume > 0)) return 0;  // NaN too
    return std::min(volume, 1.0f) * channelGain(channel);
}

}  // namespace village
