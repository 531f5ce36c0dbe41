// The SDL2_mixer device on SDL's dummy sound driver: it mixes in real time and plays to nowhere,
// so voices start, end and stop as on a sound card.
#include "platform/sdl/sdl_audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace village {
namespace {

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        audio = SdlAudio::open(&error);
        ASSERT_NE(audio, nullptr) << error;
    }
    void TearDown() override {
        audio.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    std::vector<std::int16_t> tone(double seconds) const {
        return std::vector<std::int16_t>(static_cast<std::size_t>(seconds * audio->sampleRate()),
                                         1000);
    }
    // Waits, up to two seconds, for a voice to end; answers how long it took.
    double secondsUntilQuiet(VoiceId v) const {
        const auto start = std::chrono::steady_clock::now();
        while (audio->isPlaying(v) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::shared_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, ChannelGainsReachTheMixer) {
    const ClipId hum = audio->registerClip("hum", tone(0.05));
    // Voices take the first free mixer channels, in order.
    const VoiceId music = audio->play(hum, 1, 1, true, AudioChannel::Music);
    const VoiceId effect = audio->play(hum, 0.5f, 1, true);
    ASSERT_TRUE(audio->isPlaying(music) && audio->isPlaying(effect));
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    audio->setChannelGain(AudioChannel::Music, 0.5f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME / 2) << "the sound's voice keeps its own volume";
    audio->setVolume(music, 0.5f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
    audio->setChannelGain(AudioChannel::Sound, 0);
    EXPECT_EQ(Mix_Volume(1, -1), 0);
    audio->stop(music);
    audio->stop(effect);
}

TEST_F(SdlAudioTest, VoicesPlayThroughStopAndLoop) {
    const ClipId blip = audio->registerClip("blip", tone(0.05));
    const ClipId hum = audio->registerClip("hum", tone(0.05));
    EXPECT_EQ(audio->clip("blip"), blip);
    EXPECT_FALSE(audio->clip("Blip").valid());

    const VoiceId once = audio->play(blip, 0.5f, 1, false);
    const VoiceId loop = audio->play(hum, 2.0f, 1, true);  // volume clamped, not refused
    EXPECT_TRUE(audio->isPlaying(once));
    EXPECT_TRUE(audio->isPlaying(loop));
    EXPECT_LT(secondsUntilQuiet(once), 2);  // played through
    EXPECT_TRUE(audio->isPlaying(loop));
    audio->setVolume(loop, 0.1f);
    audio->stop(loop);
    EXPECT_FALSE(audio->isPlaying(loop));
    audio->stop(once);  // harmless once over
    audio->setVolume(once, 1);

    EXPECT_FALSE(audio->play(ClipId{}, 1, 1, false).valid());
    EXPECT_FALSE(audio->play(ClipId{99}, 1, 1, false).valid());
}

TEST_F(SdlAudioTest, PitchChangesHowLongAClipSounds) {
    const ClipId clip = audio->registerClip("pop", tone(1.2));
    const VoiceId fast = audio->play(clip, 1, 4, false);     // 0.3 s
    const VoiceId plain = audio->play(clip, 1, NAN, false);  // unusable pitch: as made, 1.2 s
    EXPECT_LT(secondsUntilQuiet(fast), 1);
    EXPECT_TRUE(audio->isPlaying(plain));

    // Registering a name again replaces its samples, keeps its id and stops its voices.
    EXPECT_EQ(audio->registerClip("pop", tone(0.01)), clip);
    EXPECT_FALSE(audio->isPlaying(plain));
}

TEST_F(SdlAudioTest, EveryChannelBusyDropsTheNewestSoundOnly) {
    const ClipId clip = audio->registerClip("theme", tone(0.05));
    std::vector<VoiceId> voices;
    for (int i = 0; i < SdlAudio::kChannels + 3; ++i)
        voices.push_back(audio->play(clip, 1, 1, true));
    int playing = 0;
    for (VoiceId v : voices) playing += audio->isPlaying(v) ? 1 : 0;
    EXPECT_EQ(playing, SdlAudio::kChannels);
    EXPECT_TRUE(voices.back().valid());
    EXPECT_FALSE(audio->isPlaying(voices.back()));
}

}  // namespace
}  // namespace village
