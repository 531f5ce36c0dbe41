// The music and sound switches of the menu and of the level's pause screen show the saved state
// and flip it, whichever of them is pressed.
#include "scenes/sound_switches.h"

#include <gtest/gtest.h>

#include "audio_ui/mute.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "scenes/registry.h"

namespace village {
namespace {

// SetUp() only registers the scenes. Loading is left to the test, which has to save its "music"
// value first.
class SoundSwitchesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
    }
    // Stops at the first frame in which the wanted scene is active and gives up after 40. One more
    // frame then runs in the new scene before anything is looked up in it.
    void runUntilScene(int index) {
        for (int i = 0; i < 40 && engine.activeSceneIndex() != index; ++i) engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), index);
        engine.frame(20'000);
    }
    // The shown switch of a kind, or null.
    mute* shown(mute::type kind) {
        // A scene may hold several switches of one kind, so those that are inactive or disabled
        // are passed over and the first live one wins.
        for (mute* m : engine.scene().findAll<mute>()) {
            if (m->btnType == kind && m->isActiveAndEnabled()) return m;
        }
        return nullptr;
    }
    std::string picture(mute::type kind) {
        mute* m = shown(kind);
        // The placeholder text turns a missing switch into a readable mismatch instead of a null
        // dereference.
        return m ? m->ImageEditor->sprite : "(no switch)";
    }
    // Null when no switch of the kind is shown; the test uses that to prove the switches are
    // hidden during play.
    Button* switchButton(mute::type kind) {
        mute* m = shown(kind);
        return m ? m->gameObject().getComponent<Button>() : nullptr;
    }

    Engine engine;
};

TEST_F(SoundSwitchesTest, MenuAndPauseScreenShowAndFlipTheSavedSwitches) {
    // Only "music" is saved as off. "sound" is left unset, and the menu must show it as on.
    engine.settings().setInt("music", 0);
    engine.loader().load(0);
    // Nothing here asks for scene 1: scene 0 has to move on to it by itself.
    runUntilScene(1);
    EXPECT_EQ(picture(mute::type::music), "music.off");
    EXPECT_EQ(picture(mute::type::sound), "sound");
    ASSERT_NE(switchButton(mute::type::music), nullptr);
    EXPECT_TRUE(switchButton(mute::type::music)->press());
    EXPECT_EQ(picture(mute::type::music), "music");
    // The fallback of -1 is neither switch state, so a value that was not saved cannot pass for 0
    // or 1.
    EXPECT_EQ(engine.settings().getInt("music", -1), 1);

    Button* play = findButton(engine.scene(), "levelLoad", "1");
    ASSERT_NE(play, nullptr);
    play->press();
    runUntilScene(2);
    EXPECT_EQ(switchButton(mute::type::sound), nullptr) << "the switches wait on the pause screen";
    ASSERT_TRUE(findButton(engine.scene(), "pauseGame")->press());
    engine.frame(20'000);
    EXPECT_EQ(picture(mute::type::music), "music");
    EXPECT_EQ(picture(mute::type::sound), "sound");
    ASSERT_NE(switchButton(mute::type::sound), nullptr);
    EXPECT_TRUE(switchButton(mute::type::sound)->press());
    EXPECT_EQ(picture(mute::type::sound), "sound.off");
    EXPECT_EQ(engine.settings().getInt("sound", -1), 0);
    // Music keeps the 1 it got in the menu, so flipping one switch leaves the other alone.
    EXPECT_EQ(engine.settings().getInt("music", -1), 1);
}

}  // namespace
}  // namespace village
