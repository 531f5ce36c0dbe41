// The game boots from the start scene into the menu, and the menu's buttons work.
#include "scenes/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio_ui/audioManage.h"
#include "core/colletion.h"
#include "core/gametime.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"

namespace village {
namespace {

// Starts the engine from scene 0 and follows it into the menu, then checks that the stored wallet
// is shown and that menu buttons change settings and load scenes. The second test feeds
// registration a missing or broken layout and expects a refusal that names its reason and leaves
// scenes 0 and 1 unregistered.
TEST(RegistryTest, StartSceneBootsIntoTheMenuWithTheWallet) {
    Engine engine;
    engine.settings().setInt("coin", 120);
    engine.settings().setInt("gems", 7);
    std::string error;
    ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
    bool campaign = false;
    // Takes the place of the real campaign under index 2, so it has to come after registerScenes.
    // The flag tells that the scene was really built.
    engine.loader().add(2, "campaign", [&](Scene&) { campaign = true; });

    engine.loader().load(0);
    engine.frame(20'000);
    ASSERT_EQ(engine.activeSceneIndex(), 0);
    // The start scene moves on by itself. The limit of 20 frames keeps a boot that hangs from
    // looping forever.
    for (int i = 0; i < 20 && engine.activeSceneIndex() != 1; ++i) engine.frame(20'000);
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    engine.frame(20'000);

    Scene& menu = engine.scene();
    colletion* wallet = menu.findFirst<colletion>();
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->coinTxt->text, "120");
    EXPECT_EQ(wallet->gemsTxt->text, "7");
    // The managers and the play clock came along from the start scene.
    EXPECT_NE(menu.findFirst<audioManage>(), nullptr);
    EXPECT_NE(menu.findFirst<gametime>(), nullptr);

    ASSERT_NE(findButton(menu, "MusicVoioumChange"), nullptr);
    EXPECT_TRUE(findButton(menu, "MusicVoioumChange")->press());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine.settings().getInt("music", -1), 0);
    ASSERT_NE(findButton(menu, "levelLoad", "2"), nullptr);  // the duel scene, 3
    Button* play = findButton(menu, "levelLoad", "1");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->press());
    for (int i = 0; i < 10 && !campaign; ++i) engine.frame(20'000);
    EXPECT_TRUE(campaign);
    EXPECT_EQ(engine.activeSceneIndex(), 2);
}

TEST(RegistryTest, UnreadableLayoutIsRefusedWithItsReason) {
    const auto dir = std::filesystem::temp_directory_path() / "village-registry-test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* content;  // null: no file
        const char* reason;
    } cases[] = {
        {nullptr, "cannot be read"},
        {"{ not json", "menu.json"},
        {R"({"loading": {}})", "menu.json"},
    };
    for (const Case& c : cases) {
        // The file of the previous case goes first, so the null case really finds none. The stream
        // below is a temporary, closed at the end of its statement, so the content is on disk
        // before registerScenes reads it.
        std::filesystem::remove(dir / "menu.json");
        if (c.content) std::ofstream(dir / "menu.json") << c.content;
        SceneLoader loader;
        std::string error;
        EXPECT_FALSE(registerScenes(loader, dir.string(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(loader.has(0));
        EXPECT_FALSE(loader.has(1));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace village
