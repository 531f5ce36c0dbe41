#include "app/window/late_audio.h"

#include <gtest/gtest.h>

#include "platform/audio/recording_audio.h"

namespace village {
namespace {

// Lengths follow the rate, so the clips last 10 s and 0.1 s on either device: at 22050 the click
// has 2205 samples.
std::shared_ptr<RecordingAudio> deviceWithClips(int rate) {
    auto d = std::make_shared<RecordingAudio>(rate);
    d->registerClip("music", std::vector<std::int16_t>(static_cast<std::size_t>(rate) * 10));
    d->registerClip("click", std::vector<std::int16_t>(static_cast<std::size_t>(rate) / 10));
    return d;
}

TEST(LateAudio, WhatPlaysOnTheStandInCarriesOverToTheSpeakersWithItsSettings) {
    auto standIn = deviceWithClips(22050);
    LateAudio audio(standIn);
    audio.setChannelGain(AudioChannel::Music, 0.5f);
    const VoiceId music = audio.play(audio.clip("music"), 0.8f, 1, true, AudioChannel::Music);
    // One voice is stopped by hand and the next runs out by itself; neither may come back on the
    // speakers.
    const VoiceId stopped = audio.play(audio.clip("click"), 1, 1, false);
    audio.stop(stopped);
    const VoiceId click = audio.play(audio.clip("click"), 0.3f, 1.2f, false);
    audio.setVolume(music, 0.6f);
    standIn->advance(1);  // the click is over before the speakers open
    ASSERT_TRUE(audio.isPlaying(music));

    auto speakers = deviceWithClips(44100);
    audio.switchTo(speakers);
    EXPECT_EQ(audio.sampleRate(), 44100);
    EXPECT_EQ(speakers->played(), std::vector<std::string>{"music"});
    // The start carries the last volume set, 0.6, and not the 0.8 first played with. With the
    // channel gain of 0.5 that is heard at 0.3.
    const AudioEvent& start = speakers->events().front();
    EXPECT_FLOAT_EQ(start.volume, 0.6f);
    EXPECT_TRUE(start.loop);
    EXPECT_EQ(start.channel, AudioChannel::Music);
    EXPECT_FLOAT_EQ(start.heard, 0.3f);  // the gain set before the switch holds
    EXPECT_TRUE(audio.isPlaying(music));
    EXPECT_FALSE(audio.isPlaying(click));
    EXPECT_FALSE(audio.isPlaying(stopped));

    // The ids the game holds keep reaching the right voice, and new ones play on the speakers.
    const VoiceId later = audio.play(audio.clip("click"), 1, 1, false);
    audio.setVolume(music, 0.2f);
    EXPECT_FLOAT_EQ(speakers->volume(speakers->events().front().voice), 0.2f);
    audio.stop(music);
    EXPECT_FALSE(audio.isPlaying(music));
    EXPECT_TRUE(audio.isPlaying(later));
    audio.setChannelGain(AudioChannel::Sound, 0.25f);
    EXPECT_FLOAT_EQ(speakers->channelGain(AudioChannel::Sound), 0.25f);
    EXPECT_EQ(speakers->played(), (std::vector<std::string>{"music", "click"}));
}

TEST(LateAudio, UnknownClipsPlayNothingOnEitherDevice) {
    LateAudio audio(deviceWithClips(22050));
    EXPECT_FALSE(audio.clip("thunder").valid());
    EXPECT_FALSE(audio.play(audio.clip("thunder"), 1, 1, true).valid());
    EXPECT_FALSE(audio.play(ClipId{7}, 1, 1, true).valid());
    auto speakers = std::make_shared<RecordingAudio>(44100);  // knows no clip at all
    const VoiceId music = audio.play(audio.clip("music"), 1, 1, true);
    audio.switchTo(speakers);
    EXPECT_FALSE(audio.isPlaying(music));
    EXPECT_TRUE(speakers->played().empty());
}

}  // namespace
}  // namespace village
