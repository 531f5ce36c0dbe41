/*
 * Checks the relay that passes clip names from a unit's animation to the sound manager, swapping
 * "mine" for "treecut" when isTree is set. The recording device shows what was really played.
 */
#include "audio_ui/soundManage.h"

#include "audio_ui/sound_fixture.h"

namespace village {
namespace {

using SoundManageTest = SoundFixture;

TEST_F(SoundManageTest, WoodcuttersHearTreecutForMineAndEverythingElsePassesThrough) {
    extra = [](Scene& s) {
        s.createObject("miner").addComponent<soundManage>();
        s.createObject("woodcutter").addComponent<soundManage>().isTree = true;
    };
    load(0);
    auto relays = engine.scene().findAll<soundManage>();
    ASSERT_EQ(relays.size(), 2u);
    audio->clearEvents();

    // The relay numbers rely on findAll giving the miner first and the woodcutter second.
    const struct {
        int relay;
        const char* asked;
        const char* played;
    } cases[] = {{0, "mine", "mine"},
                 {1, "mine", "treecut"},
                 {1, "catwalk", "catwalk"},
                 {1, "treecut", "treecut"},
                 {0, "treecut", "treecut"}};
    for (const auto& c : cases) {
        audio->clearEvents();
        // Animation events reach the relay by operation name.
        ASSERT_TRUE(relays[c.relay]->call("play", c.asked));
        EXPECT_EQ(audio->played(), std::vector<std::string>{c.played}) << c.asked;
    }
}

// Uses no fixture, because the fixture's scenes bring a manager; play must then cope with an empty
// reference.
TEST(SoundManageAlone, WithoutAManagerNothingHappens) {
    Engine engine;
    Scene& scene = engine.newScene();
    auto& relay = scene.createObject("unit").addComponent<soundManage>();
    scene.finishBuilding();
    engine.runFrames(1);
    relay.play("mine");
    EXPECT_FALSE(relay.audioManage);
}

}  // namespace
}  // namespace village
