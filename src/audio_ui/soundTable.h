#pragma once
// The sound table a scene gives its manager: one entry per synthesized clip, named after it, at
// the volumes the on/off switches expect (effects 1, the work loops "catwalk" and "mine" 0.3, the
// music "theme" 0.3 and looping).

#include <string>
#include <vector>

#include "audio_ui/sound.h"
#include "platform/audio/sound_recipe.h"

namespace village {

std::vector<sound> soundTable(const std::vector<std::string>& names);
// The names of a sounds file's recipes, in name order; bad recipes are reported in `errors`.
std::vector<sound> soundTable(const SoundRecipes& recipes);
std::vector<sound> loadSoundTable(const std::string& path, std::vector<std::string>* errors);

}  // namespace village
