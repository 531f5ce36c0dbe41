/*
 * Connects the window's picture decoding and sound output to the game. Pictures go through a
 * process-wide hook that takes no state from the engine, while sound is opened first and given to
 * the engine only if that worked.
 */
#include "app/window/window_media.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/audio/sound_recipe.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/sdl/picture_textures.h"
#include "platform/sdl/sdl_audio.h"
#include "services/adShow.h"
#include "services/outside_services.h"

namespace village {

void attachWindowMedia(Engine& engine) {
    attachWindowPictures(engine);
    // On null the engine is left with the audio device it already has.
    if (auto audio = openWindowSound()) engine.setAudio(std::move(audio));
}

void attachWindowPictures(Engine&) {
    outside().decodeImage = [](const std::string& bytes, Picture* out, std::string* why) {
        return decodePicture(bytes, adShow::kMaxIconSide, out, why);
    };
}

std::shared_ptr<AudioDevice> openWindowSound() {
    std::string soundError;
    auto audio = SdlAudio::open(&soundError);
    if (!audio) {
        std::cerr << "village: " << soundError << "; playing without sound\n";
        debugLog(soundError + "; playing without sound");
        return nullptr;
    }
    std::vector<std::string> errors;
    audio->registerRecipes(loadSoundRecipes(dataFolder() + "/sounds.json", &errors));
    // A recipe error is only logged: the device is still returned with the recipes that did load.
    for (const std::string& e : errors) debugLog(e);
    return audio;
}

}  // namespace village
