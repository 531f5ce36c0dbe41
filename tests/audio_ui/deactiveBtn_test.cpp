/*
 * Checks the rest period of an advert button against a clock that the test sets by hand. build
 * saves the time of the last advert, makes the scene and runs a frame, after which either the
 * button or the resting picture with its countdown is shown.
 */
#include "audio_ui/deactiveBtn.h"

#include <gtest/gtest.h>

#include "core/keys.h"
#include "platform/base/device_clock.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace village {
namespace {

class DeactiveBtnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine takes ownership of the clock; the raw pointer is kept so that tests can move
        // the time.
        auto c = std::make_unique<FixedClock>(LocalTime{100, 12, 0, 0});
        clock = c.get();
        engine.setClock(std::move(c));
        engine.time().setTimeScale(1);
    }
    void build(int secondsSinceAdvert) {
        // The stamp is saved before the component exists, so that its first frame already finds
        // it.
        keys::set(engine.settings(), keys::update, now() - secondsSinceAdvert);
        Scene& s = engine.newScene();
        button = &s.createObject("advert");
        resting = &s.createObject("resting");
        label = &s.createObject("countdown", resting).addComponent<Text>();
        auto& d = s.createObject("cooldown").addComponent<deactiveBtn>();
        d.btn = button;
        d.deactiveImage = resting;
        d.text = label;
        engine.runFrames(1);
    }
    int now() const { return localStamp(clock->time); }

    Engine engine;
    FixedClock* clock = nullptr;
    GameObject *button = nullptr, *resting = nullptr;
    Text* label = nullptr;
};

TEST_F(DeactiveBtnTest, RestsTenMinutesAfterTheAdvert) {
    // The label is what is left of 600 seconds: 55 s after the advert 545 remain, shown as 9:05,
    // and the seconds keep their leading zero.
    struct Case {
        int since;
        bool shown;
        const char* label;
    } cases[] = {{600, true, ""},      {599, false, "0:01"}, {55, false, "9:05"},
                 {530, false, "1:10"}, {0, false, "10:00"},  {100000, true, ""},
                 {-5000, true, ""}};  // an advert "in the future" (clock set back): no lock-out
    for (const Case& c : cases) {
        build(c.since);
        EXPECT_EQ(button->activeSelf(), c.shown) << c.since;
        EXPECT_EQ(resting->activeSelf(), !c.shown) << c.since;
        if (!c.shown) {
            EXPECT_EQ(label->text, c.label) << c.since;
        }
    }
}

TEST_F(DeactiveBtnTest, CountsDownEverySecondOfPlayAndComesBack) {
    build(598);
    EXPECT_EQ(label->text, "0:02");
    // Time left comes from the device clock, while the refresh is driven by play, so both have to
    // move on.
    clock->time.second = 1;
    engine.runFrames(50);  // one second of play
    EXPECT_EQ(label->text, "0:01");
    clock->time.second = 2;
    engine.runFrames(50);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(resting->activeSelf());
}

}  // namespace
}  // namespace village
