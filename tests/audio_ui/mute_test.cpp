/*
 * Checks that the mute buttons draw the saved switches, flip them when pressed and still reach the
 * sound manager after a scene change. The fixture builds the buttons through its `extra` hook
 * while a scene loads, so a saved key has to be written before load for the first pictures to
 * reflect it.
 */
#include "audio_ui/mute.h"

#include "audio_ui/sound_fixture.h"
#include "core/keys.h"
#include "platform/settings/settings.h"
#include "platform/ui/image.h"

namespace village {
namespace {

class MuteTest : public SoundFixture {
  protected:
    MuteTest() {
        // Image is added before mute so that its address can be handed over; the object names are
        // what button() and picture() search for.
        extra = [](Scene& s) {
            for (auto kind : {mute::type::music, mute::type::sound}) {
                GameObject& button = s.createObject(kind == mute::type::music ? "music" : "sound");
                auto& image = button.addComponent<Image>();
                auto& m = button.addComponent<mute>();
                m.btnType = kind;
                m.sound = "speaker";
                m.nosound = "speakerCrossed";
                m.ImageEditor = &image;
            }
        };
    }
    mute& button(const char* name) {
        return *engine.scene().findObject(name)->getComponent<mute>();
    }
    std::string picture(const char* name) {
        return engine.scene().findObject(name)->getComponent<Image>()->sprite;
    }
};

TEST_F(MuteTest, PicturesShowTheSavedStateAndFollowEachPress) {
    keys::set(engine.settings(), keys::music, 0);
    audioManage& m = load(0);
    EXPECT_EQ(picture("music"), "speakerCrossed");
    EXPECT_EQ(picture("sound"), "speaker");

    ASSERT_TRUE(button("music").gameObject().call("MusicVoioumChange"));
    EXPECT_EQ(picture("music"), "speaker");
    EXPECT_TRUE(m.isMusic());
    EXPECT_EQ(keys::get(engine.settings(), keys::music), 1);

    button("sound").MusicVoioumChange();
    EXPECT_EQ(picture("sound"), "speakerCrossed");
    EXPECT_FALSE(m.isSound());
    EXPECT_TRUE(m.isMusic());  // each button switches only its own kind
    button("sound").MusicVoioumChange();
    EXPECT_EQ(picture("sound"), "speaker");
    EXPECT_TRUE(m.isSound());
}

TEST_F(MuteTest, ButtonsInALaterSceneFindTheSurvivingManager) {
    audioManage& m = load(0);
    // Sound is switched off before scene 1 loads with a manager of its own, so a button bound to
    // that one would fail the address check below.
    m.voloumChange();
    load(1);
    EXPECT_EQ(button("sound").audioManage.get(), &m);
    EXPECT_EQ(picture("sound"), "speakerCrossed");
    EXPECT_EQ(picture("music"), "speaker");
}

}  // namespace
}  // namespace village
