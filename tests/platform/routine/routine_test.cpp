// Routine timing on the scaled and real clocks, stopping, and routines that belong to the
// behaviour that started them.
#include <gtest/gtest.h>

#include "platform/scene/engine.h"

namespace village {
namespace {

class Host : public Behaviour {
    VILLAGE_BEHAVIOUR(Host)
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& scene = engine.newScene();
        host = &scene.createObject("host").addComponent<Host>();
        engine.runFrames(1);
    }
    // Frames of 20 ms until the flag is set; -1 if it never is within the limit.
    int framesUntil(const bool& flag, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            engine.runFrames(1);
            if (flag) return i;
        }
        return -1;
    }
    Engine engine;
    Host* host = nullptr;
};

Routine waitScaled(float s, bool& done) {
    co_await seconds(s);
    done = true;
}

Routine waitReal(float s, bool& done) {
    co_await realSeconds(s);
    done = true;
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsIgnoreIt) {
    struct Case {
        float scale;
        bool real;
        float wait;
        int frames;  // 20 ms frames until it resumes; -1 never
    };
    const Case cases[] = {
        {1.0f, false, 0.5f, 25},  // 25 × 20 ms, exactly, not a frame late
        {1.5f, false, 0.5f, 17},  // 30 ms of play a frame: 510 ms
        {3.0f, false, 1.0f, 17},
        {0.0f, false, 0.1f, -1},  // paused: never
        {0.0f, true, 1.0f, 50},   // the wall clock runs on through a pause
        {3.0f, true, 1.0f, 50},
        {1.0f, false, 0.0f, 1},   // a zero wait still yields to the next frame
    };
    for (const Case& c : cases) {
        engine.time().setTimeScale(c.scale);
        bool done = false;
        host->startRoutine(c.real ? waitReal(c.wait, done) : waitScaled(c.wait, done));
        EXPECT_EQ(framesUntil(done, 200), c.frames) << "scale " << c.scale << " wait " << c.wait;
        host->stopAllRoutines();  // the one that never resumes must not outlive `done`
    }
}

Routine counter(int& ticks) {
    for (;;) {
        ++ticks;
        co_await seconds(1);
    }
}

TEST_F(RoutineTest, RoutinesStopWhenTheirObjectIsHiddenAndDoNotStartOnHiddenObjects) {
    engine.time().setTimeScale(1);
    int ticks = 0;
    RoutineHandle h = host->startRoutine(counter(ticks));
    EXPECT_EQ(ticks, 1);  // runs at once up to its first wait
    engine.runRealSeconds(2.0f);
    EXPECT_EQ(ticks, 3);
    host->gameObject().setActive(false);
    EXPECT_FALSE(h.running());
    host->gameObject().setActive(true);
    engine.runRealSeconds(3.0f);
    EXPECT_EQ(ticks, 3);  // showing again does not bring it back

    host->gameObject().setActive(false);
    RoutineHandle none = host->startRoutine(counter(ticks));
    EXPECT_FALSE(none.running());
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, StopOneStopAllAndAwaitAnother) {
    engine.time().setTimeScale(1);
    int a = 0, b = 0;
    RoutineHandle ha = host->startRoutine(counter(a));
    RoutineHandle hb = host->startRoutine(counter(b));
    host->stopRoutine(ha);
    engine.runRealSeconds(1.01f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    host->stopAllRoutines();
    engine.runRealSeconds(2.0f);
    EXPECT_EQ(b, 2);

    bool inner = false, outer = false;
    RoutineHandle hi = host->startRoutine(waitScaled(0.2f, inner));
    host->startRoutine([](RoutineHandle h, bool& out) -> Routine {
        co_await h;
        out = true;
    }(hi, outer));
    EXPECT_EQ(framesUntil(outer), 10);
    EXPECT_TRUE(inner);
}

TEST_F(RoutineTest, UntilNextFrameEndOfFrameAndInvoke) {
    engine.time().setTimeScale(1);
    bool gate = false;
    std::vector<std::string> order;
    host->startRoutine([](bool& g, std::vector<std::string>& o) -> Routine {
        co_await until([&g] { return g; });
        o.push_back("until");
        co_await nextFrame();
        o.push_back("next");
        co_await endOfFrame();
        o.push_back("end");
    }(gate, order));
    engine.runFrames(3);
    EXPECT_TRUE(order.empty());
    gate = true;
    engine.runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"until"}));
    engine.runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"until", "next", "end"}));

    bool called = false;
    host->invoke([&] { called = true; }, 0.1f);
    EXPECT_EQ(framesUntil(called), 5);
}

TEST_F(RoutineTest, ARoutineBelongsToTheBehaviourThatStartedIt) {
    engine.time().setTimeScale(1);
    Host& other = engine.scene().createObject("other").addComponent<Host>();
    int ticks = 0;
    // `other` starts a routine written elsewhere; stopping the first host does not touch it.
    RoutineHandle h = other.startRoutine(counter(ticks));
    host->stopAllRoutines();
    host->gameObject().setActive(false);
    engine.runRealSeconds(1.01f);
    EXPECT_TRUE(h.running());
    EXPECT_EQ(ticks, 2);
    engine.scene().destroy(other.gameObject());
    engine.runFrames(1);
    EXPECT_FALSE(h.running());
}

}  // namespace
}  // namespace village
