#pragma once
// Sounds are made, not shipped: each clip is a recipe of tones and noise bursts, synthesized to
// 16-bit mono samples at start. The recipes live in data/sounds.json:
//
//   { "pop": { "parts": [ { "wave": "square", "hz": 300, "toHz": 900, "seconds": 0.08,
//                           "attack": 0.002, "release": 0.05, "volume": 0.6 } ] }, ... }
//
// A part starts where the previous one ended unless it gives "at" (seconds from the clip's start),
// so parts can follow each other as a melody or overlap as a chord.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace village {

enum class Waveform { Sine, Square, Saw, Noise };

struct TonePart {
    Waveform wave = Waveform::Sine;
    float at = 0;       // seconds from the clip's start
    float seconds = 0;  // length of the part
    // Frequency in Hz, swept linearly from `hz` to `toHz` over the part. For noise it is how often
    // a new random value is drawn (0: every sample), which makes the burst darker or brighter.
    float hz = 440;
    float toHz = 440;
    float attack = 0;     // seconds of linear fade-in
    float release = 0;    // seconds of linear fade-out at the part's end
    float volume = 0.5f;  // peak amplitude, 0 to 1
};

struct SoundRecipe {
    std::vector<TonePart> parts;
};

using SoundRecipes = std::map<std::string, SoundRecipe>;

// Seconds from the start to the end of the last part.
double recipeSeconds(const SoundRecipe& recipe);

// The recipe's samples, the same on every call (noise comes from a fixed seed). Parts are summed
// and clipped to full scale. An empty recipe or a non-positive rate gives no samples.
std::vector<std::int16_t> synthesize(const SoundRecipe& recipe, int sampleRate);

// Parses a sounds file's text. A bad entry is left out and reported in `errors` as
// "<source>: "<name>": <reason>"; the others load. Text that is not a JSON object loads nothing.
SoundRecipes parseSoundRecipes(const std::string& text, const std::string& source,
                               std::vector<std::string>* errors);
SoundRecipes loadSoundRecipes(const std::string& path, std::vector<std::string>* errors);

}  // namespace village
