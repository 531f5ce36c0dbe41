// Animators played by the frame: transitions on bools, triggers and exit times, events calling
// named operations on the same object, part poses, and the loader's reports.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "platform/animation/animation_library.h"
#include "platform/animation/animator.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"

namespace village {
namespace {

// Plays small controllers for a counted number of 20 ms frames and checks the state, the calls
// that reached a recording Worker and the pose of a part. The AnimatorTest fixture starts its
// tests one frame into the default state. One of them drives Animator and PlainAnimator through
// the same random script and demands the same states, clocks and triggers. The other two suites
// set up their own data: one swaps the controller from inside an event, the other gives the loader
// faulty text and checks both the reports and what is left to play.
constexpr const char* kData = R"({
  "clips": {
    "idle": {"length": 1, "loop": true},
    "work": {"length": 1, "loop": true,
             "events": [{"time": 0.5, "call": "work"}, {"time": 0.5, "call": "play", "argument": "mine"},
                        {"time": 0.6, "call": "checkAmount"}],
             "parts": {"arm/tool": [{"time": 0, "rotation": 0}, {"time": 0.5, "rotation": -90, "offset": [0, 0.2]},
                                    {"time": 1, "rotation": 0}]}},
    "strike": {"length": 0.4, "events": [{"time": 0.2, "call": "dechealth"}]},
    "dead": {"length": 1, "events": [{"time": 1, "call": "deadBody"}]}
  },
  "controllers": {
    "worker": {
      "parameters": {"work": "bool", "speed": "bool", "fight": "trigger", "dead": "trigger"},
      "default": "idle",
      "states": {"idle": {"clip": "idle"}, "work": {"clip": "work", "speedParameter": "speed"},
                 "strike": {"clip": "strike"}, "dead": {"clip": "dead"}},
      "transitions": [
        {"from": "idle", "to": "work", "when": ["work"]},
        {"from": "work", "to": "idle", "when": ["!work"]},
        {"from": ["idle", "work"], "to": "strike", "when": ["fight"]},
        {"from": "strike", "to": "idle", "exitTime": 1},
        {"from": "any", "to": "dead", "when": ["dead"]}
      ]
    }
  }
})";

const std::set<std::string> kOps = {"work", "checkAmount", "play", "dechealth", "deadBody"};

class Worker : public Behaviour {
    VILLAGE_BEHAVIOUR(Worker)
  public:
    std::vector<std::string> calls;
    void operations(Operations& ops) override {
        ops("work", [this] { calls.push_back("work"); });
        ops("checkAmount", [this] { calls.push_back("checkAmount"); });
        ops("dechealth", [this] { calls.push_back("dechealth"); });
        ops("deadBody", [this] {
            calls.push_back("deadBody");
            // Hides the figure from inside the animation step that fired the event, while its
            // animator is still at work.
            gameObject().setActive(false);
        });
        ops.withArgument("play", [this](const std::string& s) { calls.push_back("play " + s); });
    }
};

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<std::string> errors;
        library = AnimationLibrary::parse(kData, kOps, &errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        Scene& scene = engine.newScene();
        GameObject& obj = scene.createObject("farmer");
        GameObject& arm = scene.createObject("arm", &obj);
        tool = &scene.createObject("tool", &arm);
        tool->transform().setLocalPosition({0.3f, 0});
        tool->transform().setLocalRotation(10);
        worker = &obj.addComponent<Worker>();
        animator = &obj.addComponent<Animator>();
        animator->setController(library.controller("worker"));
        engine.time().setTimeScale(1);
        // This frame enters idle, so what a test sets next is answered by a transition out of idle
        // and not by the entry into the default state.
        engine.runFrames(1);  // 20 ms of play
    }
    // Frames of 20 ms of play.
    void play(float seconds) { engine.runFrames(static_cast<int>(std::lround(seconds * 50))); }

    Engine engine;
    AnimationLibrary library;
    Worker* worker = nullptr;
    Animator* animator = nullptr;
    GameObject* tool = nullptr;
};

TEST_F(AnimatorTest, ALoopingClipCallsItsEventsEveryRoundWhileItsBoolHolds) {
    EXPECT_EQ(animator->currentState(), "idle");
    animator->SetBool("work", true);
    play(0.48f);  // the state begins in the first of these frames: 0.48 s into its clip
    EXPECT_EQ(animator->currentState(), "work");
    EXPECT_TRUE(worker->calls.empty());
    play(0.02f);
    // The 25th frame in work reaches 0.5, where both events sit; they are called in the order in
    // which the clip lists them.
    EXPECT_EQ(worker->calls, (std::vector<std::string>{"work", "play mine"}));
    play(2.5f);  // rounds two and three, and the start of the fourth
    // 125 more frames bring the clock to 3.0. The work event falls at 0.5, 1.5 and 2.5,
    // checkAmount at 0.6, 1.6 and 2.6, and the next would come at 3.5.
    EXPECT_EQ(std::count(worker->calls.begin(), worker->calls.end(), "work"), 3);
    EXPECT_EQ(std::count(worker->calls.begin(), worker->calls.end(), "checkAmount"), 3);

    animator->SetBool("work", false);
    play(0.02f);
    EXPECT_EQ(animator->currentState(), "idle");
    worker->calls.clear();
    play(3);
    EXPECT_TRUE(worker->calls.empty());
}

TEST_F(AnimatorTest, TheSpeedBoolPlaysItsStateFasterAndPausedPlayStandsStill) {
    animator->SetBool("work", true);
    animator->SetBool("speed", true);
    play(2.0f);
    // 100 frames at double speed are 4 s of the clip, with strokes at 0.5, 1.5, 2.5 and 3.5.
    EXPECT_EQ(std::count(worker->calls.begin(), worker->calls.end(), "work"), 4);
    worker->calls.clear();
    engine.time().setTimeScale(0);
    // A step of no length crosses no event, however many frames run. The clock keeps its 4 s, and
    // the play below goes on from there.
    engine.runFrames(200);
    EXPECT_TRUE(worker->calls.empty());
    engine.time().setTimeScale(3);  // 60 ms of play a frame, twice as fast again
    engine.runFrames(25);           // 1.5 s of play at double speed: three strokes
    // A frame adds 0.02 * 3 * 2 = 0.12 s to the clock, so 25 of them lead from 4 to 7, past the
    // strokes at 4.5, 5.5 and 6.5.
    EXPECT_EQ(std::count(worker->calls.begin(), worker->calls.end(), "work"), 3);
}

TEST_F(AnimatorTest, ATriggerIsUsedOnceAndAClipWithExitTimeReturns) {
    animator->SetTrigger("fight");
    play(0.02f);
    EXPECT_EQ(animator->currentState(), "strike");
    EXPECT_FALSE(animator->GetTrigger("fight"));
    // 25 frames: 19 more bring strike to its end at 0.4, the next takes the exit transition, and
    // idle plays the rest. The event at 0.2 is passed once on the way.
    play(0.5f);
    EXPECT_EQ(worker->calls, (std::vector<std::string>{"dechealth"}));
    EXPECT_EQ(animator->currentState(), "idle");

    animator->SetTrigger("fight");
    // Set and reset between two frames, so no tick sees the trigger.
    animator->ResetTrigger("fight");
    play(1);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_EQ(worker->calls.size(), 1u);
}

TEST_F(AnimatorTest, TheDeathClipEndsOnceWithItsLastEventFromAnyState) {
    animator->SetBool("work", true);
    // Five frames reach 0.1 s, short of the first event of work at 0.5, so the call expected below
    // can come only from the death clip.
    play(0.1f);
    animator->SetTrigger("dead");
    play(0.98f);
    EXPECT_EQ(animator->currentState(), "dead");
    EXPECT_TRUE(animator->gameObject().activeSelf());
    // By count one frame would do, but fifty float additions of 0.02 can end a hair under 1, so
    // there are two. The event still comes once, because the clock stops at the length of the
    // clip.
    play(0.04f);
    EXPECT_EQ(worker->calls, (std::vector<std::string>{"deadBody"}));
    EXPECT_FALSE(animator->gameObject().activeSelf());

    animator->gameObject().setActive(true);  // shown again, it holds its last frame
    // The clock stands at its end, so a step leads from 1 to 1 and crosses nothing. Otherwise
    // deadBody would be called again and hide the figure once more.
    play(2);
    EXPECT_EQ(worker->calls.size(), 1u);
    EXPECT_EQ(animator->currentState(), "dead");
}

TEST_F(AnimatorTest, PartTracksPoseChildrenFromTheirRestingPose) {
    animator->SetBool("work", true);
    play(0.24f);  // 0.24 s into the clip, nearly halfway to the swing
    // 0.24 s is 0.48 of the way to the key at 0.5 s. Keys are added to the rest pose, so the tool
    // stands at 10 - 43.2 = -33.2 degrees, with y raised by 0.096 and x still at its resting 0.3.
    EXPECT_NEAR(tool->transform().localRotation(), 10 - 90 * 0.48f, 1e-3);
    EXPECT_NEAR(tool->transform().localPosition().y, 0.2f * 0.48f, 1e-4);
    EXPECT_NEAR(tool->transform().localPosition().x, 0.3f, 1e-4);
    animator->SetBool("work", false);
    play(0.02f);
    // Idle has no part tracks, so leaving work must itself bring the tool back to rest, within one
    // frame.
    EXPECT_FLOAT_EQ(tool->transform().localRotation(), 10);
    EXPECT_EQ(tool->transform().localPosition(), (Vec2{0.3f, 0}));
}

TEST_F(AnimatorTest, ACopyPosesItsOwnPartsFromTheFirstState) {
    animator->SetBool("work", true);
    play(0.24f);
    // The copy is made in the middle of a swing, with the tool at -33.2 degrees. That must not
    // become the rest pose of the copy.
    GameObject& copy = engine.scene().instantiate(animator->gameObject(), {5, 0}, 0);
    auto* copied = copy.getComponent<Animator>();
    GameObject* copiedTool = copy.transform().find("arm/tool");
    ASSERT_TRUE(copied && copiedTool);
    const float templateRotation = tool->transform().localRotation();
    play(0.1f);
    EXPECT_EQ(copied->currentState(), "work");  // its bool came along
    // The copy starts from the default state and moves on to work in its first frame, so five
    // frames make 0.1 s, a fifth of the way to -90: 10 - 18 = -8. With the pose at copying taken
    // for rest it would be -51.2.
    EXPECT_NEAR(copiedTool->transform().localRotation(), 10 - 90 * 0.2f, 1e-3);
    EXPECT_NEAR(tool->transform().localRotation(), templateRotation - 90 * 0.2f, 1e-3);
}

TEST_F(AnimatorTest, AParameterTheControllerDoesNotDeclareCountsOnceAScriptSetsIt) {
    // A controller made in code may test parameters it never declares; they read false.
    auto clip = std::make_shared<AnimationClip>();
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"calm", clip}, {"alarmed", clip}, {"hit", clip}};
    // Source and target are positions in the list of states, and -1 as a source means any state.
    // No transition leads out of hit.
    c->transitions = {{0, 1, {{AnimatorCondition::Kind::IfTrue, "alarm"}}},
                      {1, 0, {{AnimatorCondition::Kind::IfFalse, "alarm"}}},
                      {-1, 2, {{AnimatorCondition::Kind::Trigger, "hit"}}}};
    animator->setController(c);
    play(0.1f);
    EXPECT_EQ(animator->currentState(), "calm");
    animator->SetBool("alarm", true);
    play(0.02f);
    EXPECT_EQ(animator->currentState(), "alarmed");
    animator->SetBool("alarm", false);
    play(0.02f);
    EXPECT_EQ(animator->currentState(), "calm");
    animator->SetTrigger("hit");
    play(0.02f);
    EXPECT_EQ(animator->currentState(), "hit");
    EXPECT_FALSE(animator->GetTrigger("hit"));  // used up by the transition
}

// The rule of the header, written out plainly: every transition tested on every tick.
struct PlainAnimator {
    const AnimatorController* c = nullptr;
    int state = -1;
    float time = 0;
    std::map<std::string, bool> bools, triggers;

    // Takes at most one transition, the first in the list that holds, judged on the clock before
    // this step; the state it enters then plays the whole step. Events and poses are left out, as
    // the random test does not compare them.
    void tick(float seconds) {
        if (state < 0) enter(c->defaultState);
        for (const AnimatorTransition& t : c->transitions) {
            if ((t.from >= 0 && t.from != state) || (t.from < 0 && t.to == state)) continue;
            bool hold = true;
            for (const AnimatorCondition& k : t.conditions) {
                // A name missing from the map is added as false, which is how an undeclared
                // parameter has to read.
                const bool set = k.kind == AnimatorCondition::Kind::Trigger ? triggers[k.parameter]
                                                                            : bools[k.parameter];
                hold = hold && set == (k.kind != AnimatorCondition::Kind::IfFalse);
            }
            const AnimationClip& clip = *c->states[static_cast<std::size_t>(state)].clip;
            if (t.hasExitTime && time < t.exitTime * clip.length) hold = false;
            if (!hold) continue;
            for (const AnimatorCondition& k : t.conditions) {
                if (k.kind == AnimatorCondition::Kind::Trigger) triggers[k.parameter] = false;
            }
            enter(t.to);
            break;
        }
        const AnimatorState& st = c->states[static_cast<std::size_t>(state)];
        float rate = st.speed;
        if (!st.speedParameter.empty() && bools[st.speedParameter]) rate *= st.fastSpeed;
        time += seconds * rate;
        // Stopping exactly at the length lets an exit time of 1 hold on the next tick.
        if (!st.clip->loop) time = std::min(time, st.clip->length);
    }
    void enter(int s) {
        state = s;
        time = 0;
    }
};

std::shared_ptr<AnimationClip> clipOf(float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    clip->loop = loop;
    return clip;
}

// Bools, triggers, exit times (one behind a bool), a speed bool on the state `fastState`, an
// any-state transition and a bool the controller does not declare.
std::shared_ptr<AnimatorController> fighterController(float strikeLength, int fastState) {
    using K = AnimatorCondition::Kind;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{AnimatorParameter::Kind::Bool, "move"},
                     {AnimatorParameter::Kind::Bool, "speed"},
                     {AnimatorParameter::Kind::Bool, "chain"},
                     {AnimatorParameter::Kind::Trigger, "fight"},
                     {AnimatorParameter::Kind::Trigger, "dead"}};
    // The transitions name these states by position, from 0 for idle to 4 for dead, so a state put
    // in between would shift their meaning.
    c->states = {{"idle", clipOf(1.0f, true)},
                 {"walk", clipOf(0.6f, true), 1.0f, "speed", 2.0f},
                 {"strike", clipOf(strikeLength, false)},
                 {"combo", clipOf(0.5f, false), 1.5f},
                 {"dead", clipOf(1.0f, false)}};
    // Sets the speed parameter of every state anew, walk included, so that only fastState has it.
    // With fastState 4, walk ignores the speed bool and dead plays twice as fast while it is set.
    for (std::size_t i = 0; i < c->states.size(); ++i) {
        c->states[i].speedParameter = static_cast<int>(i) == fastState ? "speed" : "";
        c->states[i].fastSpeed = 2.0f;
    }
    // The order decides between transitions that hold together. With chain set, strike may go to
    // combo from half its clip, 0.2 s of 0.4, and because that is listed before the return to
    // idle, combo still wins once the whole clip has played.
    c->transitions = {{-1, 4, {{K::Trigger, "dead"}}},
                      {0, 2, {{K::Trigger, "fight"}}},
                      {1, 2, {{K::Trigger, "fight"}}},
                      {2, 3, {{K::IfTrue, "chain"}}, true, 0.5f},
                      {2, 0, {}, true, 1.0f},
                      {3, 0, {{K::IfFalse, "chain"}}, true, 1.0f},
                      {0, 1, {{K::IfTrue, "move"}}},
                      {1, 0, {{K::IfFalse, "move"}}},
                      {0, 3, {{K::IfTrue, "alarm"}}},
                      {4, 0, {{K::IfFalse, "move"}, {K::IfTrue, "speed"}}, true, 1.0f}};
    return c;
}

TEST_F(AnimatorTest, TakesTheTransitionsOfTestingEveryOneEveryFrame) {
    // Swapped in the same state, the speed bool of one is not the other's.
    const std::shared_ptr<AnimatorController> controllers[] = {fighterController(0.4f, 1),
                                                               fighterController(0.7f, 4)};
    // The fixed seed plays the same script on each run of the test, so a reported run and frame
    // can be found again. Taking the remainder in pick keeps that true across standard libraries,
    // which uniform_int_distribution does not promise.
    std::mt19937 random(11);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* bools[] = {"move", "speed", "chain", "alarm"};
    const char* triggers[] = {"fight", "dead"};
    // A step of 0 moves no clock but still tests the transitions; one of 0.25 passes half of a 0.4
    // s strike at once, and a second one reaches its end.
    const float steps[] = {0.02f, 0.03f, 0.0f, 0.25f, 0.013f};
    for (int run = 0; run < 20; ++run) {
        Animator& a = engine.scene().createObject("figure").addComponent<Animator>();
        a.gameObject().setActive(false);  // ticked by the test alone
        PlainAnimator plain;
        const auto use = [&](int i) {
            a.setController(controllers[i]);
            // A new PlainAnimator stands at state -1 and time 0, so its next tick enters the
            // default state, as that of the animator with a newly set controller must.
            plain = PlainAnimator{controllers[i].get()};
            for (const AnimatorParameter& p : controllers[i]->parameters) {
                (p.kind == AnimatorParameter::Kind::Trigger ? plain.triggers : plain.bools)[p.name] =
                    false;
            }
        };
        use(run % 2);
        for (int frame = 0; frame < 400; ++frame) {
            // On average one frame in ten sets a bool, one in ten a trigger, one in forty resets a
            // trigger, and one in four hundred swaps the controller, about once a run.
            const int what = pick(10);
            if (what == 0) {
                const char* b = bools[pick(4)];
                const bool on = pick(2) == 1;
                a.SetBool(b, on);
                plain.bools[b] = on;
            } else if (what == 1) {
                const char* t = triggers[pick(2)];
                a.SetTrigger(t);
                plain.triggers[t] = true;
            } else if (what == 2 && pick(4) == 0) {
                const char* t = triggers[pick(2)];
                a.ResetTrigger(t);
                plain.triggers[t] = false;
            } else if (what == 3 && pick(40) == 0) {
                // The pick may name the controller already in use, which then starts over from its
                // first state.
                use(pick(2));  // keeps the parameters it had, as the game's swaps do
                // The call above has just emptied the plain animator's values, so they are read
                // back from the other one, including alarm, which neither controller declares.
                for (const char* b : bools) plain.bools[b] = a.GetBool(b);
                for (const char* t : triggers) plain.triggers[t] = a.GetTrigger(t);
            }
            const float dt = steps[pick(5)];
            a.tick(dt);
            plain.tick(dt);
            ASSERT_EQ(a.currentState(), plain.c->states[static_cast<std::size_t>(plain.state)].name)
                << "run " << run << ", frame " << frame;
            // Compared exactly, so both sides must add the same steps in the same order, also
            // across ticks in which no transition is taken.
            ASSERT_EQ(a.stateTime(), plain.time) << "run " << run << ", frame " << frame;
            // A trigger must be used up on the same tick on both sides, and one that fits no
            // transition must stay set on both.
            for (const char* t : triggers) ASSERT_EQ(a.GetTrigger(t), plain.triggers[t]);
        }
    }
}

// An event may give its animator another controller: the rest of that step must not pose or
// fire from the old controller's state, and the next frame plays the new one from its first state.
TEST(AnimatorSwapTest, AnEventThatSwapsTheControllerPlaysTheNewOneFromItsFirstState) {
    constexpr const char* text = R"({
      "clips": {
        "swing": {"length": 0.4, "loop": true, "events": [{"time": 0.1, "call": "swap"}],
                  "parts": {"arm": [{"time": 0, "rotation": 0}, {"time": 0.4, "rotation": 80}]}},
        "rest": {"length": 1, "loop": true, "events": [{"time": 0.5, "call": "rested"}],
                 "parts": {"arm": [{"time": 0, "rotation": -30}, {"time": 1, "rotation": -30}]}}
      },
      "controllers": {
        "first": {"default": "swing", "states": {"swing": {"clip": "swing"}}},
        "second": {"default": "idle", "states": {"idle": {"clip": "rest"}}}
      }
    })";
    struct Swapper : Behaviour {
        VILLAGE_BEHAVIOUR(Swapper)
      public:
        std::vector<std::string> calls;
        Animator* animator = nullptr;
        std::shared_ptr<const AnimatorController> next;
        void operations(Operations& ops) override {
            ops("swap", [this] {
                calls.push_back("swap");
                animator->setController(next);
            });
            ops("rested", [this] { calls.push_back("rested"); });
        }
    };
    std::vector<std::string> errors;
    const AnimationLibrary library = AnimationLibrary::parse(text, {"swap", "rested"}, &errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    Engine engine;
    Scene& scene = engine.newScene();
    GameObject& figure = scene.createObject("figure");
    GameObject& arm = scene.createObject("arm", &figure);
    Swapper& swapper = figure.addComponent<Swapper>();
    Animator& animator = figure.addComponent<Animator>();
    swapper.animator = &animator;
    swapper.next = library.controller("second");
    animator.setController(library.controller("first"));
    engine.time().setTimeScale(1);
    // Goes frame by frame and stops on that of the swap, so the checks below see the very next
    // one. Twenty frames are a whole round of 0.4 s, well past the event at 0.1.
    for (int frame = 0; frame < 20 && swapper.calls.empty(); ++frame) engine.runFrames(1);
    ASSERT_EQ(swapper.calls, std::vector<std::string>{"swap"});
    EXPECT_EQ(animator.controller(), library.controller("second").get());
    engine.runFrames(1);
    EXPECT_EQ(animator.currentState(), "idle");
    // The rest clip holds -30 throughout, while swing turns from 0 up to 80, so this angle can
    // come only from the new controller's clip.
    EXPECT_FLOAT_EQ(arm.transform().localRotation(), -30);
    // Together with the frame above this makes 0.62 s, past the event at 0.5 and short of its next
    // round at 1.5. The old clip must not call swap again meanwhile.
    engine.runFrames(30);  // past the rest clip's event, once
    EXPECT_EQ(swapper.calls, (std::vector<std::string>{"swap", "rested"}));
    EXPECT_EQ(animator.currentState(), "idle");
}

TEST(AnimationLibraryTest, FaultsAreReportedByNameAndLeaveTheRestPlayable) {
    constexpr const char* text = R"({
      "clips": {
        "work": {"length": 1, "loop": true, "events": [{"time": 0.4, "call": "wrok"}, {"time": 0.5, "call": "work"},
                                                       {"time": 3, "call": "work"}]},
        "bad": {"length": 0},
        "odd": {"length": 1, "events": "none"}
      },
      "controllers": {
        "miner": {"parameters": {"work": "bool", "go": "switch"}, "default": "rest",
                  "states": {"work": {"clip": "work"}, "lost": {"clip": "nothing"}},
                  "transitions": [{"from": "work", "to": "nowhere", "when": ["work"]},
                                  {"from": "work", "to": "work", "when": ["missing"]}]},
        "broken": 7
      }
    })";
    std::vector<std::string> errors;
    AnimationLibrary lib = AnimationLibrary::parse(text, {"work"}, &errors, "animations.json");
    // Reports come sorted by name, not in the order of the text: bad, odd and work among the
    // clips, broken before miner among the controllers. Within miner the parameters come first,
    // then the states, the default state and the transitions.
    const std::vector<std::string> expected = {
        "animations.json: clip \"bad\": length must be above 0",
        "animations.json: clip \"odd\" is malformed",
        "animations.json: clip \"work\": event at 0.4 s calls unknown operation \"wrok\" (no game "
        "class declares it)",
        "animations.json: clip \"work\": event \"work\" at 3 s lies outside the clip",
        "animations.json: controller \"broken\" is not an object",
        "animations.json: controller \"miner\": parameter \"go\" must be \"bool\" or \"trigger\"",
        "animations.json: controller \"miner\": state \"lost\" plays unknown clip \"nothing\"",
        "animations.json: controller \"miner\": default state \"rest\" is unknown",
        "animations.json: controller \"miner\": transition to unknown state \"nowhere\"",
        "animations.json: controller \"miner\": transition to \"work\" tests unknown parameter "
        "\"missing\"",
    };
    // Counted first, so that an extra report fails as well and the loop below stays within both
    // lists.
    ASSERT_EQ(errors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A search back from position 0 can match only at the start, so this asks whether the
        // report begins with the expected text and leaves open what follows it.
        EXPECT_EQ(errors[i].rfind(expected[i], 0), 0u) << errors[i];
    }
    ASSERT_TRUE(lib.controller("miner"));
    // Of three events the one at 0.5 is left: another called an unknown operation, and the third
    // lay at 3 s in a clip of 1 s. In the same way miner keeps just the state whose clip exists.
    EXPECT_EQ(lib.clip("work")->events.size(), 1u);
    EXPECT_EQ(lib.controller("miner")->states.size(), 1u);

    errors.clear();
    // Text that breaks off gives a single report for the whole, under the plain name used when the
    // caller passes none.
    AnimationLibrary::parse("[1, 2", {}, &errors);
    EXPECT_EQ(errors, (std::vector<std::string>{"animations: not a JSON object"}));
    errors.clear();
    // A file that cannot be opened has to show up as one report and not pass for an empty library.
    AnimationLibrary::load("/nonexistent/animations.json", {}, &errors);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace village
