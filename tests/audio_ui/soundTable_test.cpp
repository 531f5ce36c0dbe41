/*
 * Checks the shipped sound file against the names, loop flags and start volumes expected of it;
 * loading must report no error.
 */
#include "audio_ui/soundTable.h"

#include <gtest/gtest.h>

#include <set>

namespace village {
namespace {

TEST(SoundTable, ShippedClipsGiveEveryNameTheGamePlaysAtTheSwitchesStartVolumes) {
    std::vector<std::string> errors;
    const std::vector<sound> table = loadSoundTable(VILLAGE_DATA_DIR "/sounds.json", &errors);
    EXPECT_TRUE(errors.empty());
    std::set<std::string> names;
    for (const sound& s : table) {
        names.insert(s.name);
        EXPECT_EQ(s.clip, s.name);
        EXPECT_FLOAT_EQ(s.pitch, 1);
        EXPECT_EQ(s.loop, s.name == "theme") << s.name;
        // Three clips start at 0.3 and the rest at full volume: "mine" expects 0.3, "click" 1.
        const float expected =
            s.name == "theme" || s.name == "mine" || s.name == "catwalk" ? 0.3f : 1;
        EXPECT_FLOAT_EQ(s.volume, expected) << s.name;
    }
    for (const char* needed :
         {"theme", "click", "buy", "button", "pop", "sell", "getgem", "levelup", "fight0", "fight1",
          "fight2", "fight3", "mine", "treecut", "catwalk"}) {
        EXPECT_TRUE(names.contains(needed)) << needed;
    }
    // Fight sounds are numbered 0 to 3, so a bare "fight" entry must not appear.
    EXPECT_FALSE(names.contains("fight"));
}

}  // namespace
}  // namespace village
