/*
 * Builds sound entries from clip names. The recipe and file overloads only reduce their input to
 * names and end in the first one, where name alone decides volume and looping.
 */
#include "audio_ui/soundTable.h"

namespace village {

std::vector<sound> soundTable(const std::vector<std::string>& names) {
    std::vector<sound> table;
    table.reserve(names.size());
    for (const std::string& name : names) {
        sound s;
        s.name = name;
        s.clip = name;
        if (name == "theme") {
            s.volume = 0.3f;
            s.loop = true;
        } else if (name == "catwalk" || name == "mine") {
            // Quieter like the theme, but loop keeps its default of false.
            s.volume = 0.3f;
        }
        table.push_back(std::move(s));
    }
    return table;
}

std::vector<sound> soundTable(const SoundRecipes& recipes) {
    std::vector<std::string> names;
    for (const auto& [name, recipe] : recipes) names.push_back(name);
    return soundTable(names);
}

std::vector<sound> loadSoundTable(const std::string& path, std::vector<std::string>* errors) {
    return soundTable(loadSoundRecipes(path, errors));
}

}  // namespace village
