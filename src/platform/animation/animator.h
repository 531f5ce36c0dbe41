#pragma once
// Plays an animation controller on its object: bool and trigger parameters choose the state, the
// state's clip runs on scaled play time in the Animation step of the frame, its events call named
// operations of the object's behaviours (GameObject::call), and its part tracks pose the child
// objects (rotation and offset from their resting pose).
//
// Each frame: at most one transition is taken (any-state ones first; a trigger is used up by the
// transition that tests it), then the state's clip advances and the events it passes fire, in
// time order; an event at 0 fires on entering the state. A looping clip fires its events on every
// round, a clip that does not loop stops on its last frame (an event at its very end fires once).
// Triggers stay set until a transition uses them or ResetTrigger clears them. A part is given
// its pose when the pose its track gives changes (or it goes back to rest): something else that
// moves a posed part leaves it there until the clip moves it again.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_play.h"
#include "platform/scene/behaviour.h"

namespace village {

class AnimationSystem;

class Animator : public Behaviour {
    VILLAGE_BEHAVIOUR(Animator)
  public:
    Animator() { own_.animator = this; }
    // A copy plays its own parts from its controller's first state, with the same parameters.
    Animator(const Animator& other);
    ~Animator() override;

    std::string controllerName;  // for dumps; set through setController

    // Multiplies every state's speed (1 at first).
    float speed() const { return play().speed; }
    void setSpeed(float s) { play().speed = s; }

    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetBool(const std::string& name, bool value) { set(slot(name, false), value); }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { set(slot(name, true), true); }
    void ResetTrigger(const std::string& name) { set(slot(name, true), false); }
    bool GetTrigger(const std::string& name) const;

    // The state playing now (empty before the first frame or without a controller).
    std::string currentState() const;
    // Seconds of clip played in the current state (past the end for looping clips).
    float stateTime() const { return play().time; }

    // One step of `seconds` of play time; the Animation step of the frame calls it.
    void tick(float seconds) { step(play(), seconds); }

    void onEnable() override;
    void onDisable() override;
    void visit(Fields& f) override;

  private:
    friend class AnimationSystem;
    struct Flag {
        bool on = false;
    };
    struct ParameterName {
        std::string name;
        bool trigger = false;
    };
    static constexpr std::size_t kNoSlot = ~std::size_t{0};

    // The record this animator plays from: its system's while it is listed there, else its own.
    AnimatorPlay& play();
    const AnimatorPlay& play() const { return const_cast<Animator*>(this)->play(); }

    // The frame's step on the record; the rest below is what it reaches only now and then (a
    // state or a parameter changed, an event is due, a part is looked up).
    static void step(AnimatorPlay& p, float seconds);
    static void enter(AnimatorPlay& p, int state);
    static void pose(AnimatorPlay& p);
    // Fires the clip's events due in (from, to]; the record to go on with, or null when an event
    // destroyed this animator or hid its object.
    AnimatorPlay* fireEvents(AnimatorPlay& p, float from, float to);

    // The parameter's value, made (false) if it has none yet.
    Flag& slot(const std::string& name, bool trigger);
    void set(Flag& f, bool value) {
        if (f.on == value) return;
        f.on = value;
        ++play().changes;
    }
    int find(const std::string& name, bool trigger) const;
    void bindConditions(AnimatorPlay& p);
    bool* conditionValue(std::size_t transition, std::size_t condition);
    // Whether the transition may be taken now. One whose conditions hold but whose exit time is
    // still to come lowers `dueAt` to that time.
    bool conditionsHold(const AnimatorPlay& p, std::size_t transition, float& dueAt);
    // Takes the first transition that holds, if any.
    void transit(AnimatorPlay& p);
    void readFast(AnimatorPlay& p);
    void matchTracks(AnimatorPlay& p, const AnimationClip& clip);
    // Makes sure the part at this path is looked up, with its resting pose the first time.
    void restingPose(AnimatorPlay& p, const std::string& path);
    void resolve(AnimatorPart& part, const std::string& path);

    AnimatorPlay own_;
    AnimationSystem* system_ = nullptr;  // the system it is listed in or waits to join
    std::size_t slot_ = kNoSlot;         // its record there

    std::shared_ptr<const AnimatorController> controller_;
    // Bool and trigger parameters, in the order they were first declared or set, and their
    // values apart from the names, so the transition tests read one short table.
    std::vector<ParameterName> names_;
    std::vector<Flag> values_;
    // Each part's path, in the order of the record's parts.
    std::vector<std::string> partPaths_;
    // Where each condition of each transition finds its parameter, looked up by name once per
    // controller rather than on every frame (parameters are never taken away).
    // -1: the controller does not declare it and nobody has set it yet (it reads false).
    std::shared_ptr<const AnimatorController> boundController_;
    std::vector<int> conditionParameter_;      // every transition's conditions, in order
    std::vector<std::size_t> firstCondition_;  // per transition, where its conditions begin
    std::vector<int> speedParameter_;          // per state, its speed bool (-1: none yet)
    // The controller the parts' tracks were matched to (by path, once per state rather than
    // every frame), held so that its address cannot come back as another's.
    std::shared_ptr<const AnimatorController> posedController_;
};

}  // namespace village
