/*
 * Pins down the recording device that other audio tests rely on. Each test plays registered clips,
 * moves time with advance, and reads back the event log or the state of a voice by its id. Volume
 * has two layers: a voice keeps the volume it was given, and its channel's gain is multiplied in
 * only for what is heard. Bad ids and unknown names must give invalid handles or do nothing,
 * without leaving an event behind.
 */
#include "platform/audio/recording_audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace village {
namespace {

using Kind = AudioEvent::Kind;

class RecordingAudioTest : public ::testing::Test {
  protected:
    // 1000 samples a second makes beep 0.5 s and theme 2 s long.
    RecordingAudioTest() : audio(1000) {
        beep = audio.registerClip("beep", std::vector<std::int16_t>(500));  // half a second
        theme = audio.registerClip("theme", std::vector<std::int16_t>(2000));
    }
    RecordingAudio audio;
    ClipId beep;
    ClipId theme;
};

TEST_F(RecordingAudioTest, RecordsPlaysStopsAndVolumesInOrder) {
    VoiceId music = audio.play(theme, 0.3f, 1, true);
    VoiceId one = audio.play(beep, 1, 1.5f, false);
    audio.setVolume(music, 0);
    audio.stop(one);
    VoiceId two = audio.play(beep, 2, -1, false);  // clamped volume, unusable pitch plays at 1

    ASSERT_EQ(audio.events().size(), 5u);
    // Events of every kind are compared in full: a Volume or Stop event also repeats the clip,
    // pitch and loop flag of the voice it concerns.
    struct Expected {
        Kind kind;
        VoiceId voice;
        const char* clip;
        float volume;
        float pitch;
        bool loop;
    };
    const Expected expected[] = {
        {Kind::Play, music, "theme", 0.3f, 1, true}, {Kind::Play, one, "beep", 1, 1.5f, false},
        {Kind::Volume, music, "theme", 0, 1, true},  {Kind::Stop, one, "beep", 1, 1.5f, false},
        {Kind::Play, two, "beep", 1, 1, false},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const AudioEvent& e = audio.events()[i];
        EXPECT_EQ(e.kind, expected[i].kind);
        EXPECT_EQ(e.voice, expected[i].voice);
        EXPECT_EQ(e.clip, expected[i].clip);
        EXPECT_FLOAT_EQ(e.volume, expected[i].volume);
        EXPECT_FLOAT_EQ(e.pitch, expected[i].pitch);
        EXPECT_EQ(e.loop, expected[i].loop);
    }
    // played() lists clip names for Play events alone, so beep appears twice and the volume change
    // and stop are left out.
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"theme", "beep", "beep"}));
    EXPECT_FLOAT_EQ(audio.volume(music), 0);
    // The first beep was already stopped, yet its id is not handed out again for the second.
    EXPECT_NE(one, two);
}

TEST_F(RecordingAudioTest, OneShotsPlayForTheirLengthAtTheirPitchLoopsUntilStopped) {
    VoiceId music = audio.play(theme, 0.3f, 1, true);
    VoiceId normal = audio.play(beep, 1, 1, false);
    VoiceId fast = audio.play(beep, 1, 2, false);  // twice the rate: a quarter second
    audio.advance(0.2);
    EXPECT_TRUE(audio.isPlaying(normal));
    EXPECT_TRUE(audio.isPlaying(fast));
    audio.advance(0.1);
    // At 0.3 s the normal beep (0.5 s) still runs while the fast one (500 samples at pitch 2, 0.25
    // s) is over.
    EXPECT_TRUE(audio.isPlaying(normal));
    EXPECT_FALSE(audio.isPlaying(fast));
    audio.advance(0.3);
    EXPECT_FALSE(audio.isPlaying(normal));
    // A hundred seconds is fifty passes of the 2 s theme.
    audio.advance(100);
    EXPECT_TRUE(audio.isPlaying(music));
    audio.stop(music);
    EXPECT_FALSE(audio.isPlaying(music));
    // Stopping again or changing a finished voice is harmless.
    audio.stop(normal);
    // This voice ended by itself instead of being stopped, so both ways of finishing are covered.
    audio.setVolume(fast, 0.5f);
    EXPECT_FALSE(audio.isPlaying(normal));
}

TEST_F(RecordingAudioTest, ChannelGainsScaleTheirOwnVoicesPlayingAndToCome) {
    const VoiceId music = audio.play(theme, 0.3f, 1, true, AudioChannel::Music);
    // No channel is named here; the later checks show that such voices follow the Sound gain.
    const VoiceId effect = audio.play(beep, 1, 1, true);
    // Clearing the log leaves the voices playing, so the next event seen is the one the gain
    // change causes.
    audio.clearEvents();

    audio.setChannelGain(AudioChannel::Music, 0.5f);
    // Only the music's voice is told, and its own volume is left as the game set it.
    ASSERT_EQ(audio.events().size(), 1u);
    EXPECT_EQ(audio.events()[0].voice, music);
    EXPECT_FLOAT_EQ(audio.events()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(audio.events()[0].heard, 0.15f);
    EXPECT_FLOAT_EQ(audio.heardVolume(effect), 1);

    audio.setChannelGain(AudioChannel::Sound, 0.25f);
    audio.setVolume(music, 0);  // the music switch still silences it under any gain
    // Heard volume is own volume times gain: 0 × 0.5 = 0 here, then 0.3 × 0.5 = 0.15 once the
    // volume is restored.
    EXPECT_FLOAT_EQ(audio.heardVolume(music), 0);
    audio.setVolume(music, 0.3f);
    EXPECT_FLOAT_EQ(audio.heardVolume(music), 0.15f);
    // Started after the gain was set, this voice must pick it up at once: 1 × 0.25.
    const VoiceId later = audio.play(beep, 1, 1, false);
    EXPECT_FLOAT_EQ(audio.events().back().heard, 0.25f);
    EXPECT_FLOAT_EQ(audio.heardVolume(later), 0.25f);

    // Out of range and not a number are held to 0 … 1.
    const std::pair<float, float> gains[] = {{2, 1}, {-1, 0}, {NAN, 0}, {0.75f, 0.75f}};
    for (const auto& [given, kept] : gains) {
        audio.setChannelGain(AudioChannel::Sound, given);
        EXPECT_FLOAT_EQ(audio.channelGain(AudioChannel::Sound), kept) << given;
    }
    // The Sound changes above must not leak into the Music gain, still 0.5.
    EXPECT_FLOAT_EQ(audio.channelGain(AudioChannel::Music), 0.5f);
}

TEST_F(RecordingAudioTest, UnknownClipsPlayNothing) {
    EXPECT_FALSE(audio.clip("Beep").valid()) << "names are case-sensitive";
    EXPECT_EQ(audio.clip("beep"), beep);
    EXPECT_FALSE(audio.play(ClipId{}, 1, 1, false).valid());
    // An id that was not handed out is refused just like the empty one.
    EXPECT_FALSE(audio.play(ClipId{99}, 1, 1, false).valid());
    audio.stop(VoiceId{});
    audio.stop(VoiceId{1234});
    EXPECT_TRUE(audio.events().empty());
    EXPECT_FALSE(audio.isPlaying(VoiceId{}));

    // Registering a known name again keeps its id and replaces the samples, so the length drops
    // from 500 to 100.
    EXPECT_EQ(audio.registerClip("beep", std::vector<std::int16_t>(100)), beep);
    EXPECT_EQ(audio.clipLength(beep), 100u);
}

TEST_F(RecordingAudioTest, RegistersRecipesAtItsOwnRate) {
    SoundRecipe recipe;
    recipe.parts.push_back(TonePart{Waveform::Square, 0, 0.25f, 100, 100, 0, 0, 0.5f});
    // The clip is looked up only if exactly one recipe was registered; otherwise the id stays
    // invalid and the assertion below stops the test.
    ClipId id = audio.registerRecipes({{"tick", recipe}}) == 1 ? audio.clip("tick") : ClipId{};
    ASSERT_TRUE(id.valid());
    // 0.25 s at the device's 1000 samples a second.
    EXPECT_EQ(audio.clipLength(id), 250u);
}

}  // namespace
}  // namespace village
