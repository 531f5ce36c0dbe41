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
    outside().decodeImage = [](const std::string& bytes, Picture* out, std::string* why) {
        return decodePicture(bytes, adShow::kMaxIconSide, out, why);
    };
    std::string soundError;
    if (auto audio = SdlAudio::open(&soundError)) {
        std::vector<std::string> errors;
        audio->registerRecipes(loadSoundRecipes(dataFolder() + "/sounds.json", &errors));
        for (const std::string& e : errors) debugLog(e);
        engine.setAudio(audio);
    } else {
        std::cerr << "village: " << soundError << "; playing without sound\n";
        debugLog(soundError + "; playing without sound");
    }
}

}  // namespace village
