/*
 * Runs the sound manager in real scenes and reads what it did from a recording device. A test
 * first changes the fixture's table or the saved settings, then calls load, which builds a scene
 * with a manager; changes made after that would come too late for its start. The switches work
 * through the volumes of the entries and their players, so a muted sound still counts as played.
 * The first manager outlives scene changes, and later ones give way to it.
 */
#include "audio_ui/audioManage.h"

#include <set>

#include "audio_ui/sound_fixture.h"
#include "core/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/base/debug_log.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"

namespace village {
namespace {

using Kind = AudioEvent::Kind;

using AudioManageTest = SoundFixture;

// Nothing is saved yet, so the theme starts at its own level of 0.3 and both switches read on.
TEST_F(AudioManageTest, FreshInstallPlaysTheLoopingThemeWithMusicAndSoundOn) {
    audioManage& m = load(0);
    ASSERT_EQ(audio->played(), std::vector<std::string>{"theme"});
    const AudioEvent* theme = lastEvent("theme");
    EXPECT_FLOAT_EQ(theme->volume, 0.3f);
    EXPECT_TRUE(theme->loop);
    EXPECT_TRUE(m.isMusic());
    EXPECT_TRUE(m.isSound());
    // Every entry has its own player on the manager's object.
    for (const sound& s : m.sounds) {
        ASSERT_TRUE(s.source) << s.name;
        EXPECT_EQ(&s.source->gameObject(), &m.gameObject());
        EXPECT_EQ(s.source->clip, s.clip);
    }
}

TEST_F(AudioManageTest, SavedSwitchesApplyAtStart) {
    // The settings have to be written before load, because the manager applies them as it starts.
    keys::set(engine.settings(), keys::music, 0);
    keys::set(engine.settings(), keys::sound, 0);
    audioManage& m = load(0);

    EXPECT_EQ(audio->played(), std::vector<std::string>{"theme"});  // it plays, silently
    EXPECT_FLOAT_EQ(lastEvent("theme")->volume, 0);
    EXPECT_FALSE(m.isMusic());
    EXPECT_FALSE(m.isSound());
    EXPECT_FLOAT_EQ(entry(m, "pop").volume, 0);
    EXPECT_FLOAT_EQ(entry(m, "mine").volume, 0);

    // Muting does not hold back the play call: the device still gets an event, with volume 0.
    m.play("pop");
    EXPECT_FLOAT_EQ(lastEvent("pop")->volume, 0);
}

TEST_F(AudioManageTest, TogglesFlipOnlyTheirEntriesSaveAndRestore) {
    table.push_back({"odd", "click", 0.5f, 1, {}, false});  // a level the scene chose
    audioManage& m = load(0);
    Settings& s = engine.settings();

    m.voloumChange();
    EXPECT_EQ(keys::get(s, keys::sound), 0);
    EXPECT_FALSE(m.isSound());
    EXPECT_FLOAT_EQ(entry(m, "pop").volume, 0);
    EXPECT_FLOAT_EQ(entry(m, "catwalk").volume, 0);
    EXPECT_FLOAT_EQ(entry(m, "theme").volume, 0.3f);  // music is its own switch
    // The entry and its player both carry a volume, and the toggle has to change the two together
    // or a sound already playing would stay loud.
    EXPECT_FLOAT_EQ(entry(m, "pop").source->volume, 0);

    m.voloumChange();
    EXPECT_EQ(keys::get(s, keys::sound), 1);
    // Each entry returns to its own level, 1 for "pop" and 0.3 for the two loops, not to a common
    // one.
    EXPECT_FLOAT_EQ(entry(m, "pop").volume, 1);
    EXPECT_FLOAT_EQ(entry(m, "mine").volume, 0.3f);
    EXPECT_FLOAT_EQ(entry(m, "catwalk").volume, 0.3f);

    m.MusicVoioumChange();
    EXPECT_EQ(keys::get(s, keys::music), 0);
    EXPECT_FALSE(m.isMusic());
    const AudioEvent* theme = lastEvent("theme");
    EXPECT_EQ(theme->kind, Kind::Volume);  // the playing music is turned down, not restarted
    EXPECT_FLOAT_EQ(theme->volume, 0);
    // The sound entries stay as they were while the music is switched.
    EXPECT_FLOAT_EQ(entry(m, "pop").volume, 1);
    m.MusicVoioumChange();
    EXPECT_EQ(keys::get(s, keys::music), 1);
    EXPECT_FLOAT_EQ(lastEvent("theme")->volume, 0.3f);

    // Four toggles have passed over this entry: 0.5 is neither 0 nor one of the levels the
    // switches know.
    EXPECT_FLOAT_EQ(entry(m, "odd").volume, 0.5f);
}

TEST_F(AudioManageTest, VolumesOtherThanTheOnValuesAreNeverSwitchedOrSaved) {
    // A toggle recognises an entry by its level as well as its name. At 0.5 the others are neither
    // off nor on, so there is nothing to flip and no new state to save.
    for (sound& e : table) {
        if (e.name != "mine") e.volume = 0.5f;  // "mine" stays at its 0.3
    }
    audioManage& m = load(0);
    Settings& s = engine.settings();
    m.MusicVoioumChange();
    m.voloumChange();
    EXPECT_FALSE(s.has("music"));
    EXPECT_FALSE(s.has("sound"));  // only the work loop switched, and it saves nothing
    EXPECT_FLOAT_EQ(entry(m, "mine").volume, 0);
    for (const sound& e : m.sounds) {
        if (e.name != "mine") {
            EXPECT_FLOAT_EQ(e.volume, 0.5f) << e.name;
        }
    }
}

TEST_F(AudioManageTest, FightPicksOneOfFourAndTheLogGetsTheFinalName) {
    table.push_back({"fight", "click", 1, 1, {}, false});  // a trap: must never be played
    audioManage& m = load(0);
    // The theme has already started by itself and would otherwise be counted among the fights.
    audio->clearEvents();
    std::vector<std::string> log;
    DebugLog::setCapture(&log);
    // With even odds, 200 draws miss one of the four names with a chance far below one in a
    // billion, so the check on the set does not fail by bad luck.
    for (int i = 0; i < 200; ++i) m.play("fight");
    // The capture points at a local vector and has to be ended before that goes out of scope.
    DebugLog::setCapture(nullptr);

    const std::vector<std::string> played = audio->played();
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()),
              (std::set<std::string>{"fight0", "fight1", "fight2", "fight3"}));
    EXPECT_EQ(played.size(), 200u);
    // The log has "fight2", say, where the caller asked for "fight": the name is written after the
    // pick.
    EXPECT_EQ(log, played);
}

TEST_F(AudioManageTest, LookupIsByExactNameAndUnknownNamesDoNothing) {
    // The duplicate has a different clip, so using it would show up as "fight0" among the played
    // clips.
    table.push_back({"pop", "fight0", 1, 1, {}, false});  // a later duplicate is never used
    audioManage& m = load(0);
    audio->clearEvents();
    std::vector<std::string> log;
    DebugLog::setCapture(&log);
    m.play("Pop");
    m.play("nothing");
    m.stop("nothing");
    m.play("pop");
    m.clickSound();
    m.stop("theme");
    DebugLog::setCapture(nullptr);
    EXPECT_EQ(audio->played(), (std::vector<std::string>{"pop", "click"}));
    EXPECT_EQ(lastEvent("theme")->kind, Kind::Stop);
    // Names are logged even when no entry matches, as "Pop" and "nothing" show; stopping logs
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"Pop", "nothing", "pop", "click"}));
}

// A table without these entries must not trip the manager: the questions answer true for want of
// anything to read, and the music toggle leaves both the answer and the settings alone.
TEST_F(AudioManageTest, WithoutThemeOrBuyEntriesBothSwitchesReadOnAndTogglesDoNothing) {
    std::erase_if(table, [](const sound& s) { return s.name == "theme" || s.name == "buy"; });
    audioManage& m = load(0);
    EXPECT_TRUE(audio->played().empty());
    m.MusicVoioumChange();
    EXPECT_TRUE(m.isMusic());
    EXPECT_TRUE(m.isSound());
    EXPECT_FALSE(engine.settings().has("music"));
}

TEST_F(AudioManageTest, ALaterScenesManagerRemovesItselfAndTheFirstKeepsItsMusic) {
    audioManage& first = load(0);
    Ref<audioManage> kept(first);
    // A copy, so that the voice id stays at hand whatever the later loads add to the record.
    const AudioEvent theme = *lastEvent("theme");
    load(1);

    ASSERT_TRUE(kept);
    EXPECT_EQ(audioManage::instance, kept.get());
    // The search includes inactive objects, so a duplicate that was merely switched off would be
    // counted too.
    EXPECT_EQ(engine.scene().findAll<audioManage>(true).size(), 1u);
    EXPECT_EQ(plays("theme"), 1);  // not restarted by either scene
    EXPECT_TRUE(audio->isPlaying(theme.voice));
    // Only the survivor's players exist: the duplicate made none before it went.
    EXPECT_EQ(engine.scene().findAll<AudioSource>(true).size(), first.sounds.size());

    load(0);  // and back again
    EXPECT_EQ(audioManage::instance, kept.get());
    EXPECT_EQ(plays("theme"), 1);
}

TEST_F(AudioManageTest, DestroyingTheManagerClearsTheInstance) {
    audioManage& m = load(0);
    engine.scene().destroy(m.gameObject());
    // The removal is given a frame to finish before the instance is looked at. From here on m
    // refers to a destroyed object and must not be used.
    engine.runFrames(1);
    EXPECT_EQ(audioManage::instance, nullptr);
    EXPECT_EQ(lastEvent("theme")->kind, Kind::Stop);
}

}  // namespace
}  // namespace village

namespace village {
namespace {

// Whatever a button runs, a press that made no sound of its own answers with one click.
TEST_F(AudioManageTest, ButtonPressesWithoutASoundOfTheirOwnClick) {
    audioManage& m = load(0);
    struct Case {
        const char* what;
        std::function<void()> action;  // null: the button has nothing to run
        bool shown;
        int clicks;
        int sells;
    } cases[] = {
        {"a silent action", [] {}, true, 1, 0},
        {"an action that plays its own sound", [&m] { m.play("sell"); }, true, 0, 1},
        {"a hidden button", [] {}, false, 0, 0},
        {"a button with nothing to run", nullptr, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& obj = engine.scene().createObject(c.what);
        Button& b = obj.addComponent<Button>();
        b.action = c.action;
        obj.setActive(c.shown);
        // The counts run on from case to case, so what matters is the difference made by this one
        // press.
        const int clicks = plays("click"), sells = plays("sell");
        b.press();
        EXPECT_EQ(plays("click") - clicks, c.clicks);
        EXPECT_EQ(plays("sell") - sells, c.sells);
    }
}

}  // namespace
}  // namespace village
