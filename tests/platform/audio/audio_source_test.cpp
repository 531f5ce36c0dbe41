/*
 * Checks how an AudioSource drives an audio device by reading back what a RecordingAudio logged.
 * The fixture registers a clip, hands the device to an engine and builds a scene with a single
 * player; tests then call the player and compare the event list or isPlaying. They move the
 * device's clock by hand with advance, so play lengths are plain arithmetic. A separate test uses
 * an engine with no device set, where the same calls must be accepted and have no effect.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/recording_audio.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

using Kind = AudioEvent::Kind;

class AudioSourceTest : public ::testing::Test {
  protected:
    // At 1000 samples a second, a sample count reads directly as milliseconds.
    AudioSourceTest() : audio(std::make_shared<RecordingAudio>(1000)) {
        audio->registerClip("beep", std::vector<std::int16_t>(500));  // half a second
        engine.setAudio(audio);
        Scene& scene = engine.newScene();
        player = &scene.createObject("speaker").addComponent<AudioSource>();
        player->clip = "beep";
        player->volume = 0.5f;
        player->pitch = 2;
        scene.finishBuilding();
    }
    Engine engine;
    std::shared_ptr<RecordingAudio> audio;
    // Points at the component created in the engine's scene; the fixture does not delete it.
    AudioSource* player = nullptr;
};

TEST_F(AudioSourceTest, PlayingAgainRestartsAndVolumeFollowsTheVoice) {
    player->play();
    player->play();
    player->setVolume(0.25f);
    player->stop();

    const auto& e = audio->events();
    // Four calls give five events, because the second play() logs a Stop for the old voice before
    // its own Play.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].kind, Kind::Play);
    EXPECT_EQ(e[0].clip, "beep");
    EXPECT_FLOAT_EQ(e[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(e[0].pitch, 2);
    EXPECT_FALSE(e[0].loop);
    EXPECT_EQ(e[1].kind, Kind::Stop);  // the first voice, cut off by the restart
    EXPECT_EQ(e[1].voice, e[0].voice);
    EXPECT_EQ(e[2].kind, Kind::Play);
    EXPECT_NE(e[2].voice, e[0].voice);
    EXPECT_EQ(e[3].kind, Kind::Volume);
    EXPECT_EQ(e[3].voice, e[2].voice);
    EXPECT_FLOAT_EQ(e[3].volume, 0.25f);
    EXPECT_EQ(e[4].kind, Kind::Stop);
    // setVolume() changes the component's field as well as the voice that is sounding.
    EXPECT_FLOAT_EQ(player->volume, 0.25f);
}

TEST_F(AudioSourceTest, PlaysForTheClipLengthAtItsPitchOrUntilStoppedWhenLooping) {
    EXPECT_FALSE(player->isPlaying());
    player->play();
    audio->advance(0.2);  // half a second of samples at pitch 2 lasts 0.25 s
    EXPECT_TRUE(player->isPlaying());
    // The clock is now at 0.3 s, past the 0.25 s end.
    audio->advance(0.1);
    EXPECT_FALSE(player->isPlaying());

    player->loop = true;
    player->play();
    audio->advance(10);
    EXPECT_TRUE(player->isPlaying());
    player->stop();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingThePlayerStopsItsSoundAndACopyStartsSilent) {
    player->loop = true;
    player->play();
    GameObject& copy = engine.scene().instantiate(player->gameObject());
    AudioSource* copied = copy.getComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_EQ(copied->clip, "beep");

    engine.scene().destroy(player->gameObject());
    // A frame runs before the events are read, so a destroy that waits for the frame still counts.
    engine.frame(20'000);
    // The original's Play and Stop; the copy has added nothing.
    ASSERT_EQ(audio->events().size(), 2u);
    EXPECT_EQ(audio->events()[1].kind, Kind::Stop);
}

TEST(AudioSourceSilent, WithoutADeviceNothingPlays) {
    Engine engine;
    Scene& scene = engine.newScene();
    auto& player = scene.createObject("speaker").addComponent<AudioSource>();
    scene.finishBuilding();
    player.clip = "beep";
    player.play();
    player.setVolume(0);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(AudioSourceTest, AnUnknownClipPlaysNothing) {
    player->clip = "nope";
    player->play();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(audio->played().empty());
}

}  // namespace
}  // namespace village
