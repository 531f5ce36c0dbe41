#pragma once
// Animation data: clips with a length, events at set times and simple per-part poses, and the
// controllers that choose a clip from bool and trigger parameters. Plain records, shared by every
// animator that plays them; they come from data/animations.json (animation_library.h).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/vec2.h"

namespace village {

// At `time` seconds into the clip, the named operation of a behaviour on the animated object runs
// with `argument` (a sound name, or empty).
struct AnimationEvent {
    float time = 0;
    std::string operation;
    std::string argument;
};

// One key of a part's pose: rotation in degrees and offset in world units from the part's own
// resting pose, blended linearly between keys.
struct PoseKey {
    float time = 0;
    float rotation = 0;
    Vec2 offset;
};

// The pose `t` seconds into a track of `count` keys in time order.
PoseKey samplePose(const PoseKey* keys, std::size_t count, float t);

struct PartTrack {
    std::string part;  // path of a child object below the animated one, "tool" or "arm/tool"
    std::vector<PoseKey> keys;  // in time order

    PoseKey at(float t) const { return samplePose(keys.data(), keys.size(), t); }
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    std::vector<AnimationEvent> events;  // in time order
    std::vector<PartTrack> parts;
};

struct AnimatorCondition {
    enum class Kind { IfTrue, IfFalse, Trigger } kind = Kind::IfTrue;
    std::string parameter;
};

struct AnimatorTransition {
    int from = -1;  // a state index; -1 is any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;  // in clip lengths played in the state
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
    // While this bool parameter is true the state plays `fastSpeed` times faster.
    std::string speedParameter;
    float fastSpeed = 2;
};

struct AnimatorParameter {
    enum class Kind { Bool, Trigger } kind = Kind::Bool;
    std::string name;
    bool defaultValue = false;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // any-state ones are tried first, then in order
    int defaultState = 0;

    int stateIndex(const std::string& state) const;
};

}  // namespace village
