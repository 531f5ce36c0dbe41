// The settings screen as a player uses it, from the menu and from a level's pause screen: the
// sliders set the mixer's own gains under the music and sound switches and are saved when the
// finger lifts, full screen reaches the window, the interface size cycles, QUIT ends the game;
// and what is stored reads back, a damaged value as the default with a line in the log.
#include "scenes/settings_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "audio_ui/audioManage.h"
#include "platform/audio/recording_audio.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/window_control.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/interface_scale.h"
#include "platform/ui/text.h"
#include "platform/ui/value_slider.h"
#include "scenes/registry.h"
#include "scenes/settings_prefs.h"

namespace village {
namespace {

class FakeWindow final : public WindowControl {
  public:
    bool fullScreen() const override { return full; }
    void setFullScreen(bool on) override { full = on; }
    // Open to the tests, so one can change the window behind the screen's back.
    bool full = false;
};

class SettingsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Capture starts before anything is loaded, so lines written during registration are kept
        // as well.
        DebugLog::setCapture(&log);
        std::vector<std::string> errors;
        audio->registerRecipes(loadSoundRecipes(VILLAGE_DATA_DIR "/sounds.json", &errors));
        engine.setAudio(audio);
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
    }
    void TearDown() override {
        // The capture points at a member of this fixture and must be let go before that is
        // destroyed. The interface scale is shared by the whole process, so it goes back to 1 for
        // the next test.
        DebugLog::setCapture(nullptr);
        InterfaceScale::set(1);
    }
    void load(int index) {
        engine.loader().load(index);
        // When the wanted scene is already the active one, as on a second load(1), this loop ends
        // at once and the two frames after it carry the reload.
        for (int i = 0; i < 100 && engine.activeSceneIndex() != index; ++i) engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), index);
        engine.runFrames(2);
    }
    bool press(const char* op, const std::string& arg = "") {
        Button* b = findButton(engine.scene(), op, arg);
        // A missing button and one that refuses the press both give false, and no frame passes.
        if (!b || !b->press()) return false;
        engine.frame(20'000);
        return true;
    }
    // Gives null while the screen is closed, which the tests use to tell that it has gone.
    settingsScreen* screen() { return engine.scene().findFirst<settingsScreen>(); }
    // Drags a slider from its left end to `share` of its length and lifts the finger.
    void slide(ValueSlider& s, float share) {
        const RectLayout r = s.rect;
        // Both points lie on the slider's middle line. On a scale of 0 to 100, a share of 0.25
        // ends at 25, and release() is what saves it.
        s.drag({r.position.x, r.center().y});
        s.drag({r.position.x + r.size.x * share, r.center().y});
        s.release();
    }
    VoiceId themeVoice() const {
        // Takes the first start of the theme in the record, so it must be asked before
        // clearEvents() wipes that. Without one, the voice is a default VoiceId.
        for (const AudioEvent& e : audio->events())
            if (e.clip == "theme" && e.kind == AudioEvent::Kind::Play) return e.voice;
        return {};
    }
    bool logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    Engine engine;
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::vector<std::string> log;
};

TEST_F(SettingsScreenTest, SlidersSetTheMixersGainsUnderTheSwitchesAndAreSavedOnLift) {
    load(1);  // a game started on the menu brings its own sound manager
    ASSERT_NE(audioManage::instance, nullptr);
    ASSERT_TRUE(press("openSettings"));
    settingsScreen* s = screen();
    ASSERT_NE(s, nullptr);
    ValueSlider& music = *s->musicSlider.get();
    EXPECT_FLOAT_EQ(music.value(), 100);

    // Four tenths of the length is 40 of 100, which is a gain of 0.4. No release yet, so the value
    // is heard but not stored.
    music.drag({music.rect.position.x + music.rect.size.x * 0.4f, music.rect.center().y});
    EXPECT_FLOAT_EQ(audio->channelGain(AudioChannel::Music), 0.4f) << "heard while dragging";
    EXPECT_FALSE(engine.settings().has("musicVolume")) << "saved once the finger lifts";
    music.release();
    EXPECT_EQ(engine.settings().getInt("musicVolume", -1), 40);
    EXPECT_EQ(s->musicValue.get()->text, "40%");
    const VoiceId theme = themeVoice();
    // The theme plays at 0.3, and under the gain of 0.4 it is heard at 0.12.
    EXPECT_FLOAT_EQ(audio->heardVolume(theme), 0.3f * 0.4f);

    // The music switch works as before, under the gain, with its own key.
    ASSERT_TRUE(press("MusicVoioumChange"));
    EXPECT_FLOAT_EQ(audio->heardVolume(theme), 0);
    EXPECT_EQ(engine.settings().getInt("music", -1), 0);
    ASSERT_TRUE(press("MusicVoioumChange"));
    EXPECT_FLOAT_EQ(audio->heardVolume(theme), 0.3f * 0.4f);

    // Emptied so that the last event checked below can only come from moving the sound slider.
    audio->clearEvents();
    slide(*s->soundSlider.get(), 0.25f);
    EXPECT_EQ(engine.settings().getInt("soundVolume", -1), 25);
    EXPECT_FLOAT_EQ(audio->channelGain(AudioChannel::Sound), 0.25f);
    ASSERT_FALSE(audio->events().empty());
    EXPECT_EQ(audio->events().back().clip, "click") << "a sample of the new level";
    EXPECT_FLOAT_EQ(audio->events().back().heard, 0.25f);
    EXPECT_FLOAT_EQ(audio->channelGain(AudioChannel::Music), 0.4f);

    // The − and + buttons step by a tenth and save at once, held to 0 … 100.
    ASSERT_TRUE(press("stepMusicVolume", "10"));
    EXPECT_EQ(engine.settings().getInt("musicVolume", -1), 50);
    EXPECT_FLOAT_EQ(s->musicSlider.get()->value(), 50);
    // From 25 the steps give 15, 5 and then 0, as the third would fall to -5 and is held at the
    // end of the range.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(press("stepSoundVolume", "-10"));
    EXPECT_EQ(engine.settings().getInt("soundVolume", -1), 0);
    EXPECT_FALSE(findButton(engine.scene(), "stepSoundVolume", "-10")->shortcut.empty());
    // Leaves sound at 20 and music at 40, two different values that are neither the default nor
    // each other, for the new visit to read back.
    ASSERT_TRUE(press("stepSoundVolume", "10"));
    ASSERT_TRUE(press("stepSoundVolume", "10"));
    ASSERT_TRUE(press("stepMusicVolume", "-10"));

    // Saved values come back on a new visit.
    load(1);
    ASSERT_TRUE(press("openSettings"));
    // The screen is looked up again, because s belonged to the scene that the load replaced.
    EXPECT_FLOAT_EQ(screen()->musicSlider.get()->value(), 40);
    EXPECT_EQ(screen()->soundValue.get()->text, "20%");
    ASSERT_TRUE(press("closeSettings"));
    EXPECT_FALSE(screen());
}

TEST_F(SettingsScreenTest, FullScreenSizeAndQuitAnswerAndAreKept) {
    FakeWindow window;
    engine.setWindow(&window);
    load(1);
    ASSERT_TRUE(press("openSettings"));
    settingsScreen& s = *screen();
    ASSERT_TRUE(s.fullScreenButton.get());
    EXPECT_EQ(s.fullScreenButton.get()->label, "FULL SCREEN: OFF");
    ASSERT_TRUE(press("toggleFullScreen"));
    EXPECT_TRUE(window.full);
    EXPECT_EQ(engine.settings().getInt("fullScreen", -1), 1);
    EXPECT_EQ(s.fullScreenButton.get()->label, "FULL SCREEN: ON");
    // Switched back with F11: the screen shows what the window is.
    window.full = false;
    ASSERT_TRUE(press("closeSettings"));
    ASSERT_TRUE(press("openSettings"));
    // s is still the same screen here: the test relies on closing to hide it and not to destroy
    // it. The label has to be worked out afresh on opening, since no button told the screen of the
    // change.
    EXPECT_EQ(s.fullScreenButton.get()->label, "FULL SCREEN: OFF");

    // Starting from the default of 100, three presses go once round the sizes and end where they
    // began.
    for (int expected : {125, 150, 100}) {
        ASSERT_TRUE(press("nextUiScale"));
        EXPECT_EQ(engine.settings().getInt("uiScale", -1), expected);
        EXPECT_FLOAT_EQ(InterfaceScale::get(), static_cast<float>(expected) / 100);
        EXPECT_EQ(s.sizeButton.get()->label, "INTERFACE: " + std::to_string(expected) + "%");
    }
    EXPECT_FALSE(engine.quitRequested());
    ASSERT_TRUE(press("quitGame"));
    EXPECT_TRUE(engine.quitRequested());
    // The window is local to this test and dies before the fixture's engine, so the engine must
    // drop its pointer first.
    engine.setWindow(nullptr);
}

TEST_F(SettingsScreenTest, ThePauseScreenOpensItOverItselfInEveryPlayMode) {
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        // Loads the level directly, without passing through the start scene or the menu.
        load(mode);
        ASSERT_TRUE(press("pauseGame"));
        // Started on the level itself, the switches still show their state.
        const GameObject* pause = engine.scene().findObject("pause menu");
        const Image* picture = pause->transform().find("music")->transform().find("state")
                                   ->getComponent<Image>();
        EXPECT_EQ(picture->sprite, "music");
        EXPECT_FALSE(findButton(engine.scene(), "openSettings")->shortcut.empty());
        ASSERT_TRUE(press("openSettings"));
        ASSERT_NE(screen(), nullptr);
        ASSERT_TRUE(press("closeSettings"));
        EXPECT_EQ(screen(), nullptr);
        // Closing the settings must uncover the pause menu and not resume play, so the menu is
        // still active and time still stands at 0.
        EXPECT_TRUE(engine.scene().findObject("pause menu")->activeSelf());
        EXPECT_EQ(engine.time().timeScale(), 0) << "still paused behind it";
    }
}

TEST_F(SettingsScreenTest, DamagedValuesReadAsDefaultsAndAreLogged) {
    Settings& store = engine.settings();
    // Each entry pairs a key with the words its log line must contain, one for each kind of damage
    // stored below.
    const struct {
        const char* key;
        const char* said;
    } damaged[] = {{"musicVolume", "outside 0 to 100"},
                   {"soundVolume", "no whole number"},
                   {"fullScreen", "outside 0 to 1"},
                   {"uiScale", "not one of 100, 125, 150"}};
    store.setInt("musicVolume", 150);
    store.setString("soundVolume", "loud");
    store.setInt("fullScreen", 7);
    store.setInt("uiScale", 110);
    const PlayerPrefs p = readPlayerPrefs(store);
    EXPECT_EQ(p.musicVolume, 100);
    EXPECT_EQ(p.soundVolume, 100);
    // A stored 7 is not taken as "on" just because it is not zero, and the 110 below is not
    // rounded to a neighbouring size.
    EXPECT_FALSE(p.fullScreen);
    EXPECT_EQ(p.uiScale, 100);
    for (const auto& d : damaged) EXPECT_TRUE(logged(d.said)) << d.key;

    // Without this, lines from the first reading could satisfy the check after the second.
    log.clear();
    store.setFloat("musicVolume", 0.5f);  // written with another type
    store.setInt("soundVolume", 0);
    store.setInt("uiScale", 150);
    const PlayerPrefs q = readPlayerPrefs(store);
    EXPECT_EQ(q.musicVolume, 100);
    EXPECT_TRUE(logged("\"musicVolume\" holds no whole number"));
    EXPECT_EQ(q.soundVolume, 0) << "silence is a sound value";
    EXPECT_EQ(q.uiScale, 150);
    // The sound goes to 0, the music to the full gain of its default 100, and the size of 150
    // becomes a scale of 1.5.
    applyPlayerPrefs(engine);
    EXPECT_FLOAT_EQ(audio->channelGain(AudioChannel::Sound), 0);
    EXPECT_FLOAT_EQ(audio->channelGain(AudioChannel::Music), 1);
    EXPECT_FLOAT_EQ(InterfaceScale::get(), 1.5f);
}

}  // namespace
}  // namespace village
