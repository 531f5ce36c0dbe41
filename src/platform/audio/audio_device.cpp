#include "platform/audio/audio_device.h"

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

}  // namespace village
