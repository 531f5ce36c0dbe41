// The animation system keeps the shown animators' play in its own array of records. Played side
// by side with an animator that keeps everything in itself and reaches its parts through
// references (the way it was done before the records), the same script must give the same
// states, clocks, parameters, events and part poses on every frame, and leave alone the same
// parts: through state changes, speed bools, events that hide or switch off their animator, a
// destroyed part, a swapped controller and records that move when others leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "platform/animation/animation_library.h"
#include "platform/animation/animator.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"

namespace village {
namespace {

// Builds two equal figures in one scene, one driven by Animator and one by ScatteredAnimator, and
// compares them exactly after each frame of a script. The test hands Twins a Case; run applies the
// actions due on a frame to both figures, then frame lets the engine play and ticks
// ScatteredAnimator by hand. Events reach the Worker on the same figure, whose list of calls is
// compared too. The float clocks must be equal to the last bit, so a change to the play rule in
// Animator needs the same change, in the same order of arithmetic, in ScatteredAnimator.
constexpr const char* kData = R"({
  "clips": {
    "idle": {"length": 1, "loop": true,
             "parts": {"head": [{"time": 0}, {"time": 0.5, "offset": [0, 0.02]}, {"time": 1}]}},
    "work": {"length": 1, "loop": true,
             "events": [{"time": 0.5, "call": "work"}, {"time": 0.5, "call": "play", "argument": "mine"},
                        {"time": 0.6, "call": "checkAmount"}],
             "parts": {"arm/tool": [{"time": 0, "rotation": 0}, {"time": 0.5, "rotation": -90, "offset": [0, 0.2]},
                                    {"time": 1, "rotation": 0}]}},
    "strike": {"length": 0.4, "events": [{"time": 0, "call": "swing"}, {"time": 0.2, "call": "dechealth"}],
               "parts": {"arm/tool": [{"time": 0, "rotation": 0}, {"time": 0.4, "rotation": 60}],
                         "body": [{"time": 0}, {"time": 0.2, "offset": [0.1, 0]}, {"time": 0.4}]}},
    "blink": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "call": "blink"}],
              "parts": {"head": [{"time": 0, "rotation": 0}, {"time": 0.5, "rotation": 20}]}},
    "dead": {"length": 1, "events": [{"time": 1, "call": "deadBody"}],
             "parts": {"body": [{"time": 0, "rotation": 0}, {"time": 1, "rotation": 90, "offset": [0, -0.3]}]}}
  },
  "controllers": {
    "figure": {
      "parameters": {"work": "bool", "speed": "bool", "blink": "bool", "fight": "trigger", "dead": "trigger"},
      "default": "idle",
      "states": {"idle": {"clip": "idle"}, "work": {"clip": "work", "speedParameter": "speed"},
                 "strike": {"clip": "strike"}, "blink": {"clip": "blink"}, "dead": {"clip": "dead"}},
      "transitions": [
        {"from": "any", "to": "dead", "when": ["dead"]},
        {"from": "idle", "to": "work", "when": ["work"]},
        {"from": "work", "to": "idle", "when": ["!work"]},
        {"from": ["idle", "work"], "to": "strike", "when": ["fight"]},
        {"from": "strike", "to": "idle", "exitTime": 1},
        {"from": "idle", "to": "blink", "when": ["blink"]},
        {"from": "blink", "to": "idle", "when": ["!blink"]}
      ]
    },
    "other": {
      "parameters": {"work": "bool"},
      "default": "strike",
      "states": {"strike": {"clip": "strike", "speed": 0.5}, "work": {"clip": "work"}},
      "transitions": [{"from": "strike", "to": "work", "exitTime": 1}, {"from": "work", "to": "strike", "when": ["!work"]}]
    }
  }
})";

const std::set<std::string> kOps = {"work", "checkAmount", "play", "swing", "dechealth", "blink", "deadBody"};

// The animator as it was: everything in the object itself, the parts through references, every
// part compared with its transform on every frame. The test ticks it.
class ScatteredAnimator : public Behaviour {
    VILLAGE_BEHAVIOUR(ScatteredAnimator)
  public:
    // State -1 marks a controller that has not begun: the next tick enters its default state. The
    // list of parts is kept with the rest poses already taken, since by now the parts may stand in
    // the middle of a clip.
    void setController(std::shared_ptr<const AnimatorController> c) {
        controller_ = std::move(c);
        state_ = -1;
        time_ = 0;
        for (const AnimatorParameter& p : controller_->parameters) {
            auto& table = p.kind == AnimatorParameter::Kind::Trigger ? triggers_ : bools_;
            // A parameter that already has a value keeps it, so work, set to true before the swap
            // to "other", is still true there. Names not seen before get the declared default.
            if (!table.count(p.name)) table[p.name] = p.defaultValue;
        }
    }
    void SetBool(const std::string& n, bool v) { bools_[n] = v; }
    bool GetBool(const std::string& n) const { return bools_.count(n) && bools_.at(n); }
    void SetTrigger(const std::string& n) { triggers_[n] = true; }
    void ResetTrigger(const std::string& n) { triggers_[n] = false; }
    bool GetTrigger(const std::string& n) const { return triggers_.count(n) && triggers_.at(n); }
    std::string currentState() const {
        return state_ < 0 ? std::string() : controller_->states[std::size_t(state_)].name;
    }
    float stateTime() const { return time_; }

    // The order matters: a transition is chosen on the clock as the last tick left it, and the
    // state it enters then plays this same step. A state entered in a 20 ms frame at speed 1
    // therefore ends that frame at 0.02, not at 0.
    void tick(float seconds) {
        if (state_ < 0) enter(controller_->defaultState);
        transit();
        const AnimatorState& st = controller_->states[std::size_t(state_)];
        float rate = st.speed;
        if (!st.speedParameter.empty() && GetBool(st.speedParameter)) rate *= st.fastSpeed;
        const float from = time_;
        float to = time_ + seconds * rate;
        // The clamp puts the end of a clip exactly on its length. An event at the very end, such
        // as deadBody at 1 in a clip of length 1, is then reached, and an exit time of 1 holds on
        // the following tick. A looping clock keeps counting up instead.
        if (!st.clip->loop) to = std::min(to, st.clip->length);
        time_ = to;
        const bool stands = fireEvents(*st.clip, from, to);
        // Cleared once the events are done, so an event at time 0 fires on the entering tick and
        // not again while a time scale of 0 keeps the clock at 0.
        entered_ = false;
        if (stands) pose();
    }

  private:
    struct Part {
        std::string path;
        int track = -1;
        float restRotation = 0;
        Vec2 restPosition;
        Ref<GameObject> part;
    };
    void enter(int state) {
        state_ = state;
        time_ = 0;
        entered_ = true;
    }
    void transit() {
        // The first transition in the list that holds wins, and a tick takes at most one. With
        // both work and fight set in idle, work is listed first, so the figure goes to work on one
        // tick and to strike on the next.
        for (const AnimatorTransition& t : controller_->transitions) {
            // A negative source means any state. Such a transition is passed over while its target
            // is playing, or a dead trigger set again would restart the death clip.
            if ((t.from >= 0 && t.from != state_) || (t.from < 0 && t.to == state_)) continue;
            bool hold = true;
            for (const AnimatorCondition& k : t.conditions) {
                const bool set = k.kind == AnimatorCondition::Kind::Trigger ? GetTrigger(k.parameter)
                                                                            : GetBool(k.parameter);
                hold = hold && set == (k.kind != AnimatorCondition::Kind::IfFalse);
            }
            const float length = controller_->states[std::size_t(state_)].clip->length;
            if (t.hasExitTime && time_ < t.exitTime * length) hold = false;
            if (!hold) continue;
            // Only the transition that was taken uses up its triggers. One that nothing could use
            // yet stays set: a fight set during strike waits until the figure is back in idle or
            // work.
            for (const AnimatorCondition& k : t.conditions) {
                if (k.kind == AnimatorCondition::Kind::Trigger) triggers_[k.parameter] = false;
            }
            enter(t.to);
            return;
        }
    }
    bool fireEvents(const AnimationClip& clip, float from, float to) {
        const int state = state_;
        const auto hold = controller_;
        // An event may destroy this object, so the loop asks this handle, taken beforehand, before
        // it looks at the game object again.
        const LifeHandle self = life();
        // A looping clock is not wrapped, so one step can touch several rounds. In blink, of
        // length 0.5, a step from 0.74 to 0.76 lies in round 1, and the event at 0.25 falls at 1 *
        // 0.5 + 0.25 = 0.75.
        const int last = clip.loop ? int(std::floor(to / clip.length)) : 0;
        const int first = clip.loop ? int(std::floor(from / clip.length)) : 0;
        // At most 64 rounds are played in one step, which bounds the work when a step is huge
        // beside the clip; events of the rounds after that are dropped.
        for (int round = first; round <= last && round - first < 64; ++round) {
            for (const AnimationEvent& ev : clip.events) {
                if (clip.loop && ev.time >= clip.length) continue;
                const float at = float(round) * clip.length + ev.time;
                // The window is open at its start and closed at its end, so an event exactly on
                // the end of a frame fires in that frame and not in the next. Time 0 cannot lie
                // above the start, so swing in strike needs the case for a state just entered.
                if (!((at > from || (entered_ && at == 0 && from == 0)) && at <= to)) continue;
                gameObject().call(ev.operation, ev.argument);
                if (!self->target || !gameObject().activeInHierarchy()) return false;
                // An animator left switched off by its event fires nothing more in this step but
                // is still posed. The blink operation switches off and on within one call, so
                // enabled() is true again here and the loop goes on.
                if (!enabled() || state_ != state || controller_ != hold) return true;
            }
        }
        return true;
    }
    Part* find(const std::string& path) {
        for (Part& p : parts_) {
            if (p.path == path) return &p;
        }
        // The rest pose is read the first time a clip names the part, before pose has written to
        // it, and not again, as later it would include the clip's own movement. A path that finds
        // nothing is stored too and passed over when posing.
        Part p{path};
        if (GameObject* o = transform().find(path)) {
            p.part = o;
            p.restPosition = o->transform().localPosition();
            p.restRotation = o->transform().localRotation();
        }
        parts_.push_back(p);
        return &parts_.back();
    }
    void pose() {
        const AnimationClip& clip = *controller_->states[std::size_t(state_)].clip;
        const float local = clip.loop ? std::fmod(time_, clip.length) : time_;
        // Tracks are matched to parts only after a change of state or controller. Parts that
        // earlier clips moved are still in the list; they get track -1 and go back to rest on this
        // frame.
        if (posed_ != controller_ || posedState_ != state_) {
            for (const PartTrack& t : clip.parts) find(t.part);
            for (Part& p : parts_) {
                p.track = -1;
                for (std::size_t t = 0; t < clip.parts.size(); ++t) {
                    if (clip.parts[t].part == p.path) p.track = int(t);
                }
            }
            posed_ = controller_;
            posedState_ = state_;
            restPosed_ = false;
        }
        for (Part& p : parts_) {
            // A part without a track is put at rest once after the change and then left alone, so
            // whatever else moves it afterwards is not overruled.
            if (p.track < 0 && restPosed_) continue;
            GameObject* obj = p.part.get();
            if (!obj) continue;
            // Keys are added to the rest pose. The tool rests at 10 degrees, and work at 0.25 s
            // turns it by -45, so it stands at -35. An empty key gives the rest pose itself.
            const PoseKey key = p.track < 0 ? PoseKey{} : clip.parts[std::size_t(p.track)].at(local);
            Transform& t = obj->transform();
            const Vec2 position = p.restPosition + key.offset;
            const float rotation = p.restRotation + key.rotation;
            if (t.localPosition() != position) t.setLocalPosition(position);
            if (t.localRotation() != rotation) t.setLocalRotation(rotation);
        }
        restPosed_ = true;
    }

    // posed_ shares ownership of the controller posed last, so a new controller cannot appear at
    // the same address and pass for the old one in pose.
    std::shared_ptr<const AnimatorController> controller_, posed_;
    int state_ = -1, posedState_ = -1;
    float time_ = 0;
    bool entered_ = false, restPosed_ = false;
    std::map<std::string, bool> bools_, triggers_;
    std::vector<Part> parts_;
};

// What the events call, written down; "blink" switches the figure's animator off and on again
// and "deadBody" hides the figure, both from inside the animation step.
class Worker : public Behaviour {
    VILLAGE_BEHAVIOUR(Worker)
  public:
    std::vector<std::string> calls;
    Behaviour* animator = nullptr;
    void operations(Operations& ops) override {
        for (const char* op : {"work", "checkAmount", "swing", "dechealth"}) {
            ops(op, [this, op] { calls.push_back(op); });
        }
        ops.withArgument("play", [this](const std::string& s) { calls.push_back("play " + s); });
        ops("blink", [this] {
            calls.push_back("blink");
            animator->setEnabled(false);
            animator->setEnabled(true);
        });
        ops("deadBody", [this] {
            calls.push_back("deadBody");
            gameObject().setActive(false);
        });
    }
};

// In the order of Figure::parts, as paths from the root. No clip moves arm itself, so it shows
// that the parent of a moved part is left alone.
const char* const kParts[] = {"head", "arm", "arm/tool", "body"};

struct Figure {
    GameObject* root = nullptr;
    Worker* worker = nullptr;
    // Owned by the scene. An entry becomes null when a script destroys its object, and frame then
    // skips it.
    GameObject* parts[4] = {};
};

Figure makeFigure(Scene& scene, const std::string& name) {
    Figure f;
    f.root = &scene.createObject(name);
    f.parts[0] = &scene.createObject("head", f.root);
    f.parts[0]->transform().setLocalPosition({0, 1});
    f.parts[1] = &scene.createObject("arm", f.root);
    f.parts[2] = &scene.createObject("tool", f.parts[1]);
    f.parts[2]->transform().setLocalPosition({0.3f, 0});
    f.parts[2]->transform().setLocalRotation(10);
    f.parts[3] = &scene.createObject("body", f.root);
    f.parts[3]->transform().setLocalRotation(-5);
    f.worker = &f.root->addComponent<Worker>();
    return f;
}

// One line of a script: on this frame, do this to both figures.
struct Action {
    enum Kind {
        Bool, Trigger, Reset, Hide, Show, Disable, Enable, DestroyPart, Swap, Scale, CrowdLeaves
    } kind;
    std::string name;
    float value = 0;
};
struct Line {
    // Lines must come in order of frame and lie below 150. run waits at the first line whose frame
    // is not the current one, so a line out of order would hold up those behind it.
    int frame;
    Action action;
};
struct Case {
    const char* what;
    std::vector<Line> script;
};

// Two figures in one scene, the same script played on both.
class Twins {
  public:
    void setUp() {
        std::vector<std::string> errors;
        library = AnimationLibrary::parse(kData, kOps, &errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        Scene& scene = engine.newScene();
        // Figures shown before the two, so that their records lie ahead of the new one's.
        for (int i = 0; i < 30; ++i) {
            GameObject& o = scene.createObject("crowd");
            o.addComponent<Animator>().setController(library.controller("figure"));
            crowd.push_back(&o);
        }
        fresh = makeFigure(scene, "fresh");
        old = makeFigure(scene, "old");
        animator = &fresh.root->addComponent<Animator>();
        reference = &old.root->addComponent<ScatteredAnimator>();
        fresh.worker->animator = animator;
        old.worker->animator = reference;
        animator->setController(library.controller("figure"));
        reference->setController(library.controller("figure"));
        engine.time().setTimeScale(1);
    }

  private:
    template <class A>
    void apply(const Action& a, A& anim, Figure& f) {
        switch (a.kind) {
            case Action::Bool: anim.SetBool(a.name, a.value != 0); break;
            case Action::Trigger: anim.SetTrigger(a.name); break;
            case Action::Reset: anim.ResetTrigger(a.name); break;
            case Action::Hide: f.root->setActive(false); break;
            case Action::Show: f.root->setActive(true); break;
            case Action::Disable: anim.setEnabled(false); break;
            case Action::Enable: anim.setEnabled(true); break;
            case Action::DestroyPart:
                engine.scene().destroy(*f.root->transform().find(a.name));
                break;
            case Action::Swap: anim.setController(library.controller(a.name)); break;
            // Scale and CrowdLeaves touch what both figures share, so run carries them out once
            // and they do nothing here.
            default: break;
        }
    }

    // One frame of both; false once they differ.
    void frame(const char* what, int n) {
        // Has to equal the step the engine gives Animator, for instance 0.034 s at a time scale of
        // 1.7, as even a rounding difference would fail the comparison of clocks.
        const float dt = engine.time().timeScale() * 0.02f;
        // Read after the script's actions and before either animator plays, so a moved stamp is
        // the work of this frame's play.
        std::uint64_t before[2][4];
        for (int i = 0; i < 4; ++i) {
            before[0][i] = fresh.parts[i] ? fresh.parts[i]->transform().poseStamp() : 0;
            before[1][i] = old.parts[i] ? old.parts[i]->transform().poseStamp() : 0;
        }
        engine.runFrames(1);
        if (reference->isActiveAndEnabled()) reference->tick(dt);
        const std::string at = std::string(what) + ", frame " + std::to_string(n);
        ASSERT_EQ(animator->currentState(), reference->currentState()) << at;
        ASSERT_EQ(animator->stateTime(), reference->stateTime()) << at;
        for (const char* b : {"work", "speed", "blink"}) {
            ASSERT_EQ(animator->GetBool(b), reference->GetBool(b)) << at << ", bool " << b;
        }
        for (const char* t : {"fight", "dead"}) {
            ASSERT_EQ(animator->GetTrigger(t), reference->GetTrigger(t)) << at << ", trigger " << t;
        }
        ASSERT_EQ(fresh.worker->calls, old.worker->calls) << at;
        for (int i = 0; i < 4; ++i) {
            GameObject* p = fresh.parts[i];
            GameObject* q = old.parts[i];
            ASSERT_EQ(p == nullptr, q == nullptr) << at;
            if (!p) continue;
            const std::string part = at + ", part " + kParts[i];
            ASSERT_EQ(p->transform().localPosition(), q->transform().localPosition()) << part;
            ASSERT_EQ(p->transform().localRotation(), q->transform().localRotation()) << part;
            // A part already where it belongs is left alone by both.
            ASSERT_EQ(p->transform().poseStamp() != before[0][i],
                      q->transform().poseStamp() != before[1][i])
                << part;
        }
    }

  public:
    void run(const Case& c) {
        std::size_t next = 0;
        for (int n = 0; n < 150; ++n) {
            for (; next < c.script.size() && c.script[next].frame == n; ++next) {
                const Action& a = c.script[next].action;
                if (a.kind == Action::Scale) engine.time().setTimeScale(a.value);
                if (a.kind == Action::CrowdLeaves) {
                    // The pointers stay in the list afterwards, so a script may hold only one such
                    // line.
                    for (GameObject* o : crowd) engine.scene().destroy(*o);
                }
                if (a.kind == Action::DestroyPart) {
                    // Both figures forget the part before either one destroys it, so frame does
                    // not read from an object that is gone.
                    for (Figure* f : {&fresh, &old}) {
                        for (int i = 0; i < 4; ++i) {
                            if (a.name == kParts[i]) f->parts[i] = nullptr;
                        }
                    }
                }
                apply(a, *animator, fresh);
                apply(a, *reference, old);
            }
            frame(c.what, n);
            // A failed assert leaves frame alone, not this loop; without the test the first
            // difference would be followed by reports from later frames.
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Two figures that both stand idle would agree as well, so a script has to make some event
        // fire.
        EXPECT_FALSE(fresh.worker->calls.empty()) << c.what << ": the script fired no event";
    }

  private:
    Engine engine;
    AnimationLibrary library;
    std::vector<GameObject*> crowd;
    Figure fresh, old;
    Animator* animator = nullptr;
    ScatteredAnimator* reference = nullptr;
};

TEST(AnimatorRecordsTest, PlaysAsTheAnimatorThatKeptEverythingInItself) {
    using A = Action;
    // In the trigger script a frame is 0.034 s. The fight of frame 70 starts strike, which reaches
    // its 0.4 s on the twelfth step, frame 81. The fight set on frame 71 waits through it: frame
    // 82 goes to idle, 83 to work, which is listed first, and 84 to strike again. In the swap
    // script "other" plays strike at half speed, so the same clip takes 40 frames there.
    const std::vector<Case> cases = {
        {"a working loop, its speed bool on and off",
         {{1, {A::Bool, "work", 1}}, {30, {A::Bool, "speed", 1}}, {61, {A::Bool, "speed", 0}},
          {90, {A::Bool, "work", 0}}, {100, {A::Bool, "speed", 1}}, {110, {A::Bool, "work", 1}}}},
        {"strikes on a trigger, back on the exit time, a trigger reset before it is used",
         {{0, {A::Scale, "", 1.7f}}, {5, {A::Trigger, "fight"}}, {40, {A::Trigger, "fight"}},
          {40, {A::Reset, "fight"}}, {60, {A::Bool, "work", 1}}, {70, {A::Trigger, "fight"}},
          {71, {A::Trigger, "fight"}}, {90, {A::Scale, "", 0}}, {100, {A::Scale, "", 3}}}},
        {"death hides the figure from its last event, shown again it holds its last frame",
         {{10, {A::Bool, "work", 1}}, {20, {A::Trigger, "dead"}}, {80, {A::Show}},
          {90, {A::Trigger, "fight"}}}},
        {"a part destroyed while its clip moves it",
         {{5, {A::Bool, "work", 1}}, {20, {A::DestroyPart, "arm/tool"}}, {40, {A::Bool, "work", 0}},
          {45, {A::Trigger, "fight"}}, {80, {A::DestroyPart, "body"}}, {85, {A::Trigger, "fight"}}}},
        {"hidden and shown, switched off and on, twice in one frame",
         {{5, {A::Bool, "work", 1}}, {15, {A::Hide}}, {25, {A::Show}}, {35, {A::Disable}},
          {40, {A::Enable}}, {50, {A::Disable}}, {50, {A::Enable}}, {60, {A::Hide}},
          {60, {A::Bool, "work", 0}}, {61, {A::Show}}}},
        {"its own event switches the animator off and on",
         {{5, {A::Bool, "blink", 1}}, {60, {A::Bool, "blink", 0}}, {70, {A::Trigger, "fight"}}}},
        {"the figures ahead of it leave and its record moves up",
         {{1, {A::Bool, "work", 1}}, {10, {A::CrowdLeaves}}, {30, {A::Trigger, "fight"}},
          {31, {A::Bool, "work", 0}}}},
        {"a controller swapped in the middle of a state and back",
         {{5, {A::Bool, "work", 1}}, {25, {A::Swap, "other"}}, {60, {A::Bool, "work", 1}},
          {90, {A::Bool, "work", 0}}, {100, {A::Swap, "figure"}}, {120, {A::Trigger, "fight"}}}},
    };
    // New twins for each script, so that parameters, destroyed parts and the time scale of one do
    // not reach the next.
    for (const Case& c : cases) {
        auto twins = std::make_unique<Twins>();
        twins->setUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        twins->run(c);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
}

}  // namespace
}  // namespace village
