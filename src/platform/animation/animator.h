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
// Triggers stay set until a transition uses them or ResetTrigger clears them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/scene/behaviour.h"

namespace village {

class Animator : public Behaviour {
    VILLAGE_BEHAVIOUR(Animator)
  private:
    // What every frame's step reads comes first and lies together, in two cache lines after the
    // behaviour's own fields: the frame walks hundreds of animators scattered over the heap.
    struct Flag {
        bool on = false;
    };
    struct PartPose;
    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float time_ = 0;
    bool entered_ = false;    // the state has just begun: an event at 0 is due
    bool restPosed_ = false;  // the parts this state's clip does not move are back at rest
    int fast_ = -1;           // the playing state's speed bool (-1: none), for `fastState_`
    int fastState_ = -1;      // the state `fast_` was read for; -1: read it again
    int posedState_ = -1;
    const AnimatorController* posed_ = nullptr;  // posedController_, compared every frame
    const AnimatorController* bound_ = nullptr;  // boundController_, compared every frame
    std::size_t boundParameters_ = 0;            // parameters there were when bound
    // Which transition holds depends only on the state, the parameters and the time played in
    // the state. Once none held, none will until one of them changes or the time reaches the
    // first exit time still to come, so the frames in between skip the test.
    std::uint64_t changes_ = 1;  // grows with every change of state or parameter value
    std::uint64_t quietAt_ = 0;  // changes_ when no transition last held; 0: test again
    float quietUntil_ = 0;       // time in the state at which one may hold
    std::vector<Flag> values_;
    std::vector<PartPose> parts_;

  public:
    Animator() = default;
    // A copy plays its own parts from its controller's first state, with the same parameters.
    Animator(const Animator& other);

    float speed = 1;             // multiplies every state's speed
    std::string controllerName;  // for dumps; set through setController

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
    float stateTime() const { return time_; }

    // One step of `seconds` of play time; the Animation step of the frame calls it.
    void tick(float seconds);
    // Asks the memory for what a coming tick reads (prefetch.h): at stage 0 this animator, at 1
    // (which reads it) its table of parts.
    void prefetch(int stage) const;

    void onEnable() override;
    void onDisable() override;
    void visit(Fields& f) override;

  private:
    // What posing reads each frame comes first, the name last.
    struct PartPose {
        int track = -1;         // the posed state's track that moves it; -1: none, it rests
        bool resolved = false;  // `part` is looked up in this animator's own tree
        float restRotation = 0;
        Vec2 restPosition;
        Ref<GameObject> part;
        std::string path;
    };
    struct ParameterName {
        std::string name;
        bool trigger = false;
    };
    // The parameter's value, made (false) if it has none yet.
    Flag& slot(const std::string& name, bool trigger);
    void set(Flag& f, bool value) {
        if (f.on == value) return;
        f.on = value;
        ++changes_;
    }
    int find(const std::string& name, bool trigger) const;
    void bindConditions();
    bool* conditionValue(std::size_t transition, std::size_t condition);
    // Whether the transition may be taken now. One whose conditions hold but whose exit time is
    // still to come lowers `dueAt` to that time.
    bool conditionsHold(std::size_t transition, float& dueAt);
    // Takes the first transition that holds, if any.
    void transit();
    void enter(int state);
    // Fires the clip's events due in (from, to]; false when one destroyed this animator or hid
    // its object.
    bool fireEvents(float from, float to);
    void pose();
    void matchTracks(const AnimationClip& clip);
    PartPose* restingPose(const std::string& path);

    // Bool and trigger parameters, in the order they were first declared or set; their values
    // (values_, above) sit together apart from the names, so the frame's transition tests read
    // one short table.
    std::vector<ParameterName> names_;
    // Where each condition of each transition finds its parameter, looked up by name once per
    // controller rather than on every frame (parameters are never taken away).
    // -1: the controller does not declare it and nobody has set it yet (it reads false).
    std::shared_ptr<const AnimatorController> boundController_;
    std::vector<int> conditionParameter_;      // every transition's conditions, in order
    std::vector<std::size_t> firstCondition_;  // per transition, where its conditions begin
    std::vector<int> speedParameter_;          // per state, its speed bool (-1: none yet)
    // The state whose clip's tracks the parts were matched to (PartPose::track), by path once
    // per state rather than every frame. The controller is held so its address cannot come back
    // as another's.
    std::shared_ptr<const AnimatorController> posedController_;
};

}  // namespace village
