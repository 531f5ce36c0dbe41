/*
 * Follows sounds from JSON text through parsed recipes to 16-bit samples, and judges the result by
 * measurement, not by stored reference audio. Loudness is read from the highest sample and pitch
 * from how often the signal changes sign. Parsing is tested for tolerance: a bad entry costs that
 * entry and yields an error, while the others still load. The last test runs the same steps over
 * the sounds file in the data folder.
 */
#include "platform/audio/sound_recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/base/paths.h"

namespace village {
namespace {

// Parses text expected to hold one valid recipe. errors.front() is evaluated only when the check
// fails, so it is not called on an empty list. If nothing was parsed, an empty recipe is returned,
// and the caller's own checks fail instead of an end iterator being dereferenced.
SoundRecipe onlyRecipe(const std::string& json) {
    std::vector<std::string> errors;
    SoundRecipes recipes = parseSoundRecipes(json, "test", &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(recipes.size(), 1u);
    return recipes.empty() ? SoundRecipe{} : recipes.begin()->second;
}

// Works in int because -32768 has the magnitude 32768, which 16 bits cannot hold. No samples give
// 0.
int peak(const std::vector<std::int16_t>& samples) {
    int best = 0;
    for (std::int16_t s : samples) best = std::max(best, std::abs(static_cast<int>(s)));
    return best;
}

// Counts changes between neighbours in the half-open range from … to, which must lie within the
// samples. Zero counts as positive, so touching zero from above is not a change. A plain tone
// gives two per cycle.
int signChanges(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++changes;
    return changes;
}

TEST(SoundRecipe, EachWaveformHasItsLengthLoudnessAndPitch) {
    constexpr int kRate = 8000;
    struct Case {
        const char* wave;
        bool tonal;
    };
    for (Case c :
         {Case{"sine", true}, Case{"square", true}, Case{"saw", true}, Case{"noise", false}}) {
        SCOPED_TRACE(c.wave);
        SoundRecipe recipe = onlyRecipe(std::string(R"({"x": {"parts": [{"wave": ")") + c.wave +
                                        R"(", "seconds": 0.25, "hz": 440, "volume": 0.5}]}})");
        std::vector<std::int16_t> samples = synthesize(recipe, kRate);
        // 0.25 s × 8000 samples a second.
        ASSERT_EQ(samples.size(), 2000u);
        // Volume 0.5 should peak near 16383. The floor is 13106, as samples may miss the exact
        // crest of a wave, and the ceiling is 16384, which leaves one step for rounding.
        EXPECT_GT(peak(samples), 32767 * 4 / 10);
        EXPECT_LE(peak(samples), 32767 / 2 + 1);
        EXPECT_EQ(synthesize(recipe, kRate), samples) << "the same recipe always sounds the same";
        // 440 Hz for a quarter second: 110 cycles, two crossings each.
        int changes = signChanges(samples, 0, samples.size());
        // Noise draws a new value once a cycle, so about every second draw changes sign.
        EXPECT_NEAR(changes, c.tonal ? 220 : 55, c.tonal ? 4 : 20);
    }
}

TEST(SoundRecipe, PartsFollowOrOverlapSweepAndFade) {
    constexpr int kRate = 8000;
    // The second part gives no start, so it begins where the first ends, at 0.5 s, and runs to
    // 0.75 s. The noise names its own start and lies on top of it from 0.6 to 0.7 s.
    SoundRecipe melody = onlyRecipe(R"({"m": {"parts": [
        {"wave": "sine", "seconds": 0.5, "hz": 200, "toHz": 800, "attack": 0.05, "release": 0.05},
        {"wave": "square", "seconds": 0.25, "hz": 300},
        {"wave": "noise", "at": 0.6, "seconds": 0.1, "hz": 0}]}})");
    ASSERT_EQ(melody.parts.size(), 3u);
    EXPECT_FLOAT_EQ(melody.parts[1].at, 0.5f);
    // The length is the latest end of any part, not the sum of the parts, which would be 0.85 s.
    EXPECT_DOUBLE_EQ(recipeSeconds(melody), 0.75);
    std::vector<std::int16_t> samples = synthesize(melody, kRate);
    ASSERT_EQ(samples.size(), 6000u);
    // 200 to 800 Hz over half a second: about 425 Hz in its second quarter, 725 Hz in its last.
    EXPECT_NEAR(signChanges(samples, 1000, 2000), 106, 6);
    // 1000 samples last 0.125 s, and 725 Hz × 0.125 s × 2 crossings is about 181.
    EXPECT_NEAR(signChanges(samples, 3000, 4000), 181, 6);
    auto loudest = [&](std::size_t from, std::size_t to) {
        return peak(std::vector<std::int16_t>(samples.begin() + from, samples.begin() + to));
    };
    // Only the first tenth of the 400-sample attack is measured, where the level has barely begun
    // to rise.
    EXPECT_LT(loudest(0, 40), 2000) << "fades in over 400 samples";
    // The attack is over by sample 400, so the tone is at full level here.
    EXPECT_GT(loudest(400, 800), 15000);
    EXPECT_LT(loudest(3960, 4000), 2000) << "fades out";
    // Samples 4800 to 5600 are 0.6 to 0.7 s, where square and noise sound together and reach
    // nearly full scale.
    EXPECT_GT(loudest(4800, 5600), 32000) << "the overlapping parts add up";
    EXPECT_TRUE(synthesize(SoundRecipe{}, kRate).empty());
    // A rate of zero gives no samples, as does a recipe without parts.
    EXPECT_TRUE(synthesize(melody, 0).empty());
}

TEST(SoundRecipe, BadEntriesAreReportedByNameAndTheRestLoad) {
    // The reason is a fragment the error message must contain, so wording around it can change
    // freely.
    struct Case {
        const char* name;
        const char* entry;
        const char* reason;
    };
    const Case cases[] = {
        {"noParts", R"({})", "parts"},
        {"emptyParts", R"({"parts": []})", "parts"},
        {"notObject", R"("beep")", "parts"},
        {"extraField", R"({"parts": [{"wave": "sine", "seconds": 1}], "loop": true})", "besides"},
        {"noWave", R"({"parts": [{"seconds": 0.1}]})", "wave"},
        {"unknownWave", R"({"parts": [{"wave": "tri", "seconds": 0.1}]})", "unknown wave \"tri\""},
        {"noSeconds", R"({"parts": [{"wave": "sine"}]})", "seconds"},
        {"negativeSeconds", R"({"parts": [{"wave": "sine", "seconds": -1}]})", "\"seconds\""},
        {"loud", R"({"parts": [{"wave": "sine", "seconds": 0.1, "volume": 2}]})", "\"volume\""},
        {"textHz", R"({"parts": [{"wave": "saw", "seconds": 0.1, "hz": "high"}]})", "not a number"},
        {"zeroHzTone", R"({"parts": [{"wave": "sine", "seconds": 0.1, "hz": 0}]})", "\"hz\""},
        {"typo", R"({"parts": [{"wave": "sine", "seconds": 0.1, "freq": 3}]})", "\"freq\""},
        {"tooLong", R"({"parts": [{"wave": "sine", "at": 59, "seconds": 2}]})", "60 seconds"},
        {"secondPartBad",
         R"({"parts": [{"wave": "sine", "seconds": 0.1}, {"wave": "sine", "seconds": 0.1, "attack": -1}]})",
         "part 2"},
    };
    // The good entry comes first, so every bad one can be appended with a leading comma.
    std::string text = R"({"good": {"parts": [{"wave": "sine", "seconds": 0.1}]})";
    for (const Case& c : cases) text += std::string(", \"") + c.name + "\": " + c.entry;
    text += "}";

    std::vector<std::string> errors;
    SoundRecipes recipes = parseSoundRecipes(text, "sounds.json", &errors);
    EXPECT_EQ(recipes.size(), 1u);
    EXPECT_TRUE(recipes.count("good"));
    // Exactly one error per bad entry, even where an entry might be faulted in several ways.
    ASSERT_EQ(errors.size(), std::size(cases));
    for (const Case& c : cases) {
        std::string prefix = std::string("sounds.json: \"") + c.name + "\": ";
        // rfind with position 0 matches only at the start, which makes this a prefix test for the
        // file and entry name.
        auto found = std::find_if(errors.begin(), errors.end(),
                                  [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        ASSERT_NE(found, errors.end()) << c.name;
        EXPECT_NE(found->find(c.reason), std::string::npos) << *found;
    }
}

TEST(SoundRecipe, UnreadableFilesLoadNothingAndSaySo) {
    // The first text is cut off in the middle; the second is valid JSON, but an array where an
    // object of named sounds is needed.
    for (const char* text : {"{ \"pop\": ", "[1, 2]"}) {
        std::vector<std::string> errors;
        EXPECT_TRUE(parseSoundRecipes(text, "sounds.json", &errors).empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("sounds.json: ", 0), 0u) << errors[0];
    }
    std::vector<std::string> errors;
    EXPECT_TRUE(loadSoundRecipes("/nonexistent/sounds.json", &errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/sounds.json"), std::string::npos);
}

TEST(SoundRecipe, EveryShippedSoundSynthesizesDistinctly) {
    constexpr int kRate = 22050;
    std::vector<std::string> errors;
    SoundRecipes recipes = loadSoundRecipes(dataFolder() + "/sounds.json", &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The sound manager's table; the music first.
    const char* const needed[] = {"theme",  "click",  "buy",     "button",  "pop",
                                  "sell",   "getgem", "levelup", "fight0",  "fight1",
                                  "fight2", "fight3", "mine",    "treecut", "catwalk"};
    // These names must exist; further sounds may be in the file and go through the same checks
    // below.
    for (const char* name : needed) EXPECT_TRUE(recipes.count(name)) << name;

    std::set<std::vector<std::int16_t>> distinct;
    for (const auto& [name, recipe] : recipes) {
        SCOPED_TRACE(name);
        std::vector<std::int16_t> samples = synthesize(recipe, kRate);
        double seconds = static_cast<double>(samples.size()) / kRate;
        if (name == "theme") {
            EXPECT_GE(seconds, 2.0);
            EXPECT_LE(seconds, 10.0);
            // Loops without a click: it starts and ends near silence.
            EXPECT_LT(std::abs(samples.front()), 1000);
            EXPECT_LT(std::abs(samples.back()), 1000);
        } else {
            // Everything but the looping theme is a short effect of at most a second.
            EXPECT_GT(seconds, 0.01);
            EXPECT_LE(seconds, 1.0);
        }
        EXPECT_GT(peak(samples), 32767 / 10);
        // Whole sample lists are compared, so equal sounds under two names shrink the set. The
        // samples are moved away here, so this must stay their last use.
        distinct.insert(std::move(samples));
    }
    EXPECT_EQ(distinct.size(), recipes.size()) << "no two sounds are the same";
}

}  // namespace
}  // namespace village
