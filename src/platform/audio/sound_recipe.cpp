/*
 * Turns JSON text into recipes, and recipes into samples, in two separate halves. Parsing runs
 * from loadSoundRecipes through parseSoundRecipes to parseRecipe and parsePart; the first problem
 * ends that entry, and its reason gains a prefix on the way up. synthesize sizes a float buffer by
 * recipeSeconds, lets mixPart add each part to it and converts the sum to 16 bits last. Field
 * ranges are checked only while parsing, so synthesize takes a recipe built in code as it stands.
 */
#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "platform/base/debug_log.h"

namespace village {
namespace {

using nlohmann::json;

// Bounds that keep a mistyped number in the file from asking for minutes of samples.
constexpr double kMaxClipSeconds = 60;
constexpr double kMaxHz = 20000;
constexpr std::size_t kMaxParts = 512;

struct WaveName {
    const char* name;
    Waveform wave;
};
constexpr WaveName kWaveNames[] = {{"sine", Waveform::Sine},
                                   {"square", Waveform::Square},
                                   {"saw", Waveform::Saw},
                                   {"noise", Waveform::Noise}};

// Reads an optional number field into `out`; false with the reason when present but unusable.
bool readNumber(const json& part, const char* field, double min, double max, float* out,
                std::string* error) {
    auto it = part.find(field);
    // A missing field leaves `out` as it was, so the caller must store the default before the
    // call.
    if (it == part.end()) return true;
    if (!it->is_number()) {
        *error = std::string("\"") + field + "\" is not a number";
        return false;
    }
    double v = it->get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
        std::ostringstream text;
        text << '"' << field << "\" is " << v << ", outside " << min << " to " << max;
        *error = text.str();
        return false;
    }
    *out = static_cast<float>(v);
    return true;
}

bool parsePart(const json& in, float follows, TonePart* part, std::string* error) {
    if (!in.is_object()) {
        *error = "is not an object";
        return false;
    }
    static const char* const kFields[] = {"wave", "at",     "seconds", "hz",
                                          "toHz", "attack", "release", "volume"};
    // Unknown names are refused so that a misspelt optional field is reported instead of quietly
    // leaving its default in force.
    for (const auto& item : in.items()) {
        if (std::find_if(std::begin(kFields), std::end(kFields),
                         [&](const char* f) { return item.key() == f; }) == std::end(kFields)) {
            *error = "unknown field \"" + item.key() + "\"";
            return false;
        }
    }
    auto wave = in.find("wave");
    if (wave == in.end() || !wave->is_string()) {
        *error = "needs \"wave\": sine, square, saw or noise";
        return false;
    }
    const WaveName* named = std::find_if(std::begin(kWaveNames), std::end(kWaveNames),
                                         [&](const WaveName& w) { return *wave == w.name; });
    if (named == std::end(kWaveNames)) {
        *error = "unknown wave \"" + wave->get<std::string>() + "\"";
        return false;
    }
    part->wave = named->wave;
    if (!in.contains("seconds")) {
        *error = "needs \"seconds\"";
        return false;
    }
    // Set before the read, so a part without "at" keeps the end of the previous part as its start.
    part->at = follows;
    // At 0 Hz a tone's phase would stand still and give a constant level, while noise uses 0 to
    // draw at every sample.
    double minHz = part->wave == Waveform::Noise ? 0 : 1;
    if (!readNumber(in, "at", 0, kMaxClipSeconds, &part->at, error) ||
        !readNumber(in, "seconds", 0.001, kMaxClipSeconds, &part->seconds, error) ||
        !readNumber(in, "hz", minHz, kMaxHz, &part->hz, error))
        return false;
    // This must come after "hz" is read. A part with only "hz" 300 then stays at 300 instead of
    // sweeping to the default of 440.
    part->toHz = part->hz;
    if (!readNumber(in, "toHz", minHz, kMaxHz, &part->toHz, error) ||
        !readNumber(in, "attack", 0, kMaxClipSeconds, &part->attack, error) ||
        !readNumber(in, "release", 0, kMaxClipSeconds, &part->release, error) ||
        !readNumber(in, "volume", 0, 1, &part->volume, error))
        return false;
    // Each number can pass its own limit while the sum does not: "at" 40 with "seconds" 30 would
    // end at 70.
    if (part->at + part->seconds > kMaxClipSeconds) {
        *error = "ends after " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " seconds";
        return false;
    }
    return true;
}

bool parseRecipe(const json& in, SoundRecipe* recipe, std::string* error) {
    // A value that is not an object gives the end iterator, so the next test covers a wrong type
    // and a missing list alike.
    auto parts = in.is_object() ? in.find("parts") : in.end();
    if (parts == in.end() || !parts->is_array() || parts->empty()) {
        *error = "needs a non-empty \"parts\" list";
        return false;
    }
    // "parts" was found above, so a size of 1 proves it is the sole field.
    if (in.size() != 1) {
        *error = "has fields besides \"parts\"";
        return false;
    }
    if (parts->size() > kMaxParts) {
        *error = "has more than " + std::to_string(kMaxParts) + " parts";
        return false;
    }
    float follows = 0;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        TonePart part;
        if (!parsePart((*parts)[i], follows, &part, error)) {
            *error = "part " + std::to_string(i + 1) + ": " + *error;
            // The recipe may already hold earlier parts here; the caller must discard it when the
            // result is false.
            return false;
        }
        // This is the end of the previous part in list order, not the latest end so far. After
        // parts covering 0 to 2 and 0.5 to 1 seconds, a third without "at" starts at 1.
        follows = part.at + part.seconds;
        recipe->parts.push_back(part);
    }
    return true;
}

// Amplitude of one waveform at `phase` cycles; noise is drawn by the caller.
float waveAt(Waveform wave, double phase) {
    // Keeps only the position within the cycle, from 0 up to but not including 1. Phase 2.25
    // becomes 0.25, where the sine is at its peak of 1, the square gives 1 and the saw -0.5.
    double frac = phase - std::floor(phase);
    switch (wave) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(2 * std::numbers::pi * frac));
        case Waveform::Square:
            return frac < 0.5 ? 1.0f : -1.0f;
        case Waveform::Saw:
            return static_cast<float>(2 * frac - 1);
        case Waveform::Noise:
            break;
    }
    return 0;
}

void mixPart(const TonePart& part, std::size_t partIndex, int rate, std::vector<float>* mix) {
    auto start = static_cast<std::size_t>(std::lround(part.at * rate));
    auto count = static_cast<std::size_t>(std::lround(part.seconds * rate));
    // Start, length and buffer size are rounded separately, so a part can overrun the buffer. At
    // rate 3, "at" 0.5 and "seconds" 0.5 round to start 2 and count 2 in a buffer of 3, and count
    // is cut to 1. The inner min keeps the unsigned subtraction from wrapping.
    count = std::min(count, mix->size() - std::min(start, mix->size()));
    double attack = part.attack * rate;
    double release = part.release * rate;
    double phase = 0;
    // A small fixed generator per part: the same recipe always sounds the same.
    std::uint32_t noise = 0x9e3779b9u ^ static_cast<std::uint32_t>(partIndex * 2654435761u);
    float held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Runs from 0 to 1 with both ends included: 300 to 900 Hz over three samples gives 300,
        // 600 and 900. A single sample would otherwise divide by zero.
        double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
        double hz = part.hz + (part.toHz - part.hz) * t;
        double before = phase;
        // The phase is summed step by step so that a sweep stays continuous while the frequency
        // changes. Tones use the value from before the step, so the first sample is at phase 0.
        phase += hz / rate;
        float value;
        if (part.wave == Waveform::Noise) {
            // A new value each time the phase crosses a whole cycle, or every sample at 0 Hz.
            if (hz <= 0 || i == 0 || std::floor(phase) != std::floor(before)) {
                noise = noise * 1664525u + 1013904223u;
                // The shift leaves 24 bits, which a float holds exactly; dividing by 2^23 and
                // subtracting 1 gives a value from -1 up to just under 1.
                held = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
            }
            value = held;
        } else {
            value = waveAt(part.wave, before);
        }
        // The lower of the two fades wins where they overlap. With 100 samples, an attack of 10
        // and a release of 20, sample 5 is at 0.5 and so is sample 90; the last, 99, is at 0.05.
        double envelope = 1;
        if (attack > 0) envelope = std::min(envelope, static_cast<double>(i) / attack);
        if (release > 0) envelope = std::min(envelope, static_cast<double>(count - i) / release);
        (*mix)[start + i] += static_cast<float>(value * envelope * part.volume);
    }
}

}  // namespace

// Takes the latest end over all parts, since a part with its own "at" may finish before an earlier
// one.
double recipeSeconds(const SoundRecipe& recipe) {
    double end = 0;
    for (const TonePart& part : recipe.parts)
        end = std::max(end, static_cast<double>(part.at) + part.seconds);
    return end;
}

std::vector<std::int16_t> synthesize(const SoundRecipe& recipe, int sampleRate) {
    if (sampleRate <= 0) return {};
    std::vector<float> mix(
        static_cast<std::size_t>(std::lround(recipeSeconds(recipe) * sampleRate)));
    for (std::size_t i = 0; i < recipe.parts.size(); ++i)
        mixPart(recipe.parts[i], i, sampleRate, &mix);
    std::vector<std::int16_t> samples(mix.size());
    // Sums may pass full scale until this point. Clamping before scaling turns 1.5 into 32767;
    // unclamped, it would not fit in 16 bits.
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767));
    return samples;
}

SoundRecipes parseSoundRecipes(const std::string& text, const std::string& source,
                               std::vector<std::string>* errors) {
    auto report = [&](const std::string& error) {
        debugLog(error);
        if (errors) errors->push_back(error);
    };
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        report(source + ": not valid JSON: " + e.what());
        return {};
    }
    if (!root.is_object()) {
        report(source + ": expected an object of named recipes");
        return {};
    }
    SoundRecipes recipes;
    // The recipe and error are fresh for each entry, so a failed one leaves nothing behind for the
    // next.
    for (const auto& item : root.items()) {
        SoundRecipe recipe;
        std::string error;
        if (parseRecipe(item.value(), &recipe, &error))
            recipes.emplace(item.key(), std::move(recipe));
        else
            report(source + ": \"" + item.key() + "\": " + error);
    }
    return recipes;
}

SoundRecipes loadSoundRecipes(const std::string& path, std::vector<std::string>* errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string error = path + ": cannot be read";
        debugLog(error);
        if (errors) errors->push_back(error);
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseSoundRecipes(text.str(), path, errors);
}

}  // namespace village
