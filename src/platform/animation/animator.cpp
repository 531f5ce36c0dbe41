/*
 * Each step enters the default state if none is playing, tests transitions, moves the clock, fires
 * the events passed and last poses the parts. The record may sit in `own_` or in the system's
 * array, so code that has called an event must fetch it again through `play()`. The `changes`
 * counter ties the steps together: while it stands still, the transition test and the speed bool
 * keep their last answers. Names are looked up once and kept as indices, and tracks are matched
 * again when the controller or state differs.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/animation_system.h"
#include "platform/base/short_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {
// A clip far shorter than a frame still fires a bounded number of rounds per frame.
constexpr int kMaxRoundsPerTick = 64;
}  // namespace

// Parameters come along, but the state, the clock and the lookup tables start fresh, so the first
// step enters the default state and binds again. Parts are added in the order of `partPaths_`,
// which pairs them by index, and stay unresolved until `pose` or `restingPose` finds them among
// the copy's own children.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      controllerName(other.controllerName),
      controller_(other.controller_),
      names_(other.names_),
      values_(other.values_),
      partPaths_(other.partPaths_) {
    own_.animator = this;
    own_.controller = controller_.get();
    const AnimatorPlay& from = other.play();
    own_.speed = from.speed;
    // The copy's parts are its own children, at the resting pose of the original's.
    for (std::size_t i = 0; i < from.partCount(); ++i) {
        AnimatorPart part;
        part.restPosition = from.part(i).restPosition;
        part.restRotation = from.part(i).restRotation;
        own_.addPart(std::move(part));
    }
}

Animator::~Animator() {
    if (system_) system_->forget(*this);
}

// The test is on `slot_`, not `system_`: an animator waiting to join already has a system but
// still plays from `own_`.
AnimatorPlay& Animator::play() {
    return slot_ == kNoSlot ? own_ : system_->record(slot_);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    controllerName = controller_ ? controller_->name : std::string();
    AnimatorPlay& p = play();
    p.controller = controller_.get();
    ++p.changes;
    // With no state, the next step enters the new controller's default one.
    p.state = -1;
    p.time = 0;
    if (!controller_) return;
    for (const AnimatorParameter& param : controller_->parameters) {
        const bool trigger = param.kind == AnimatorParameter::Kind::Trigger;
        // A parameter that already has an entry keeps its value, so a bool set before the
        // controller arrived, or under the previous one, survives the swap. New names take the
        // declared default.
        if (find(param.name, trigger) < 0) slot(param.name, trigger).on = param.defaultValue;
    }
}

int Animator::find(const std::string& name, bool trigger) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i].trigger == trigger && sameShortText(names_[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

// `names_` and `values_` grow together and share indices. The reference returned is good until the
// next new parameter, which may move the values.
Animator::Flag& Animator::slot(const std::string& name, bool trigger) {
    const int i = find(name, trigger);
    if (i >= 0) return values_[static_cast<std::size_t>(i)];
    names_.push_back({name, trigger});
    play().bound = nullptr;  // a condition may test it: look the conditions up again
    return values_.emplace_back();
}

bool Animator::GetBool(const std::string& name) const {
    const int i = find(name, false);
    return i >= 0 && values_[static_cast<std::size_t>(i)].on;
}

bool Animator::GetTrigger(const std::string& name) const {
    const int i = find(name, true);
    return i >= 0 && values_[static_cast<std::size_t>(i)].on;
}

std::string Animator::currentState() const {
    const AnimatorPlay& p = play();
    if (!controller_ || p.state < 0) return {};
    return controller_->states[static_cast<std::size_t>(p.state)].name;
}

void Animator::onEnable() {
    AnimationSystem::of(engine()).add(*this);
}
void Animator::onDisable() {
    if (system_) system_->remove(*this);
}

void Animator::visit(Fields& f) {
    AnimatorPlay& p = play();
    f("controllerName", controllerName);
    f("speed", p.speed);
    // Bools then triggers, each by name: the order dumps and state hashes have always had.
    std::vector<std::size_t> order(names_.size());
    // Indices are sorted, not the tables: the bound conditions refer to parameters by position, so
    // reordering `names_` or `values_` would make them read the wrong ones.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (names_[a].trigger != names_[b].trigger) return !names_[a].trigger;
        return names_[a].name < names_[b].name;
    });
    for (std::size_t i : order) {
        f((names_[i].trigger ? "trigger." : "bool.") + names_[i].name, values_[i].on);
    }
    ++play().changes;  // the fields may have been written
}

// Flattens the conditions into one table of parameter indices. Transitions with 2, 0 and 1
// conditions get the starts 0, 2 and 2, so the last one's condition 0 is found at 2 + 0 = 2.
void Animator::bindConditions(AnimatorPlay& p) {
    conditionParameter_.clear();
    firstCondition_.clear();
    for (const AnimatorTransition& t : controller_->transitions) {
        firstCondition_.push_back(conditionParameter_.size());
        for (const AnimatorCondition& c : t.conditions) {
            conditionParameter_.push_back(
                find(c.parameter, c.kind == AnimatorCondition::Kind::Trigger));
        }
    }
    speedParameter_.clear();
    for (const AnimatorState& st : controller_->states) {
        speedParameter_.push_back(st.speedParameter.empty() ? -1 : find(st.speedParameter, false));
    }
    // Holding the controller keeps its address from being reused, which would make the pointer
    // test in `step` take old tables for a new controller's.
    boundController_ = controller_;
    p.bound = controller_.get();
    ++p.changes;
}

bool* Animator::conditionValue(std::size_t transition, std::size_t condition) {
    const int i = conditionParameter_[firstCondition_[transition] + condition];
    return i < 0 ? nullptr : &values_[static_cast<std::size_t>(i)].on;
}

bool Animator::conditionsHold(const AnimatorPlay& p, std::size_t transition, float& dueAt) {
    const AnimatorTransition& t = controller_->transitions[transition];
    for (std::size_t i = 0; i < t.conditions.size(); ++i) {
        const bool* value = conditionValue(transition, i);
        const bool set = value && *value;
        // A parameter nobody has set reads false, so it satisfies an IfFalse condition and fails
        // the other kinds.
        if (set != (t.conditions[i].kind != AnimatorCondition::Kind::IfFalse)) return false;
    }
    if (t.hasExitTime) {
        const float length = controller_->states[static_cast<std::size_t>(p.state)].clip->length;
        // The exit time is a fraction of the clip: 0.75 of a 2 second clip is due at 1.5. It is
        // tested after the conditions, so a transition they already rule out does not shorten the
        // quiet span.
        const float exit = t.exitTime * length;
        if (p.time < exit) {
            dueAt = std::min(dueAt, exit);
            return false;
        }
    }
    return true;
}

void Animator::enter(AnimatorPlay& p, int state) {
    p.state = state;
    p.time = 0;
    // `fireEvents` takes times strictly after the old clock, so without this flag an event at 0
    // would be missed.
    p.entered = true;
    ++p.changes;
    const AnimatorState& st = p.controller->states[static_cast<std::size_t>(state)];
    p.stateSpeed = st.speed;
    p.fastSpeed = st.fastSpeed;
    p.length = st.clip->length;
    p.loop = st.clip->loop;
    p.hasEvents = !st.clip->events.empty();
}

void Animator::transit(AnimatorPlay& p) {
    const auto& transitions = controller_->transitions;
    float dueAt = std::numeric_limits<float>::infinity();
    // The controller's list order decides when several transitions hold: the first is taken and
    // the rest wait for a later step.
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (t.from >= 0 && t.from != p.state) continue;
        if (t.from < 0 && t.to == p.state)
            continue;  // an any-state transition does not restart its target
        if (!conditionsHold(p, i, dueAt)) continue;
        // Triggers are cleared after the whole transition has held, so a failed test uses none up.
        // This bypasses `set`; `enter` raises `changes` for them.
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            // A trigger that held is set, so it has its entry in the table.
            if (t.conditions[c].kind == AnimatorCondition::Kind::Trigger)
                *conditionValue(i, c) = false;
        }
        enter(p, t.to);
        return;
    }
    p.quietAt = p.changes;
    // The earliest pending exit time, or infinity if none is pending. With exits at 1.5 and 0.8
    // the test runs again at 0.8, or sooner if `changes` grows.
    p.quietUntil = dueAt;
}

void Animator::readFast(AnimatorPlay& p) {
    const int fast = speedParameter_[static_cast<std::size_t>(p.state)];
    p.fastOn = fast >= 0 && values_[static_cast<std::size_t>(fast)].on;
    p.fastAt = p.changes;
}

void Animator::step(AnimatorPlay& p, float seconds) {
    const AnimatorController* controller = p.controller;
    if (!controller || controller->states.empty()) return;
    if (p.state < 0) enter(p, controller->defaultState);

    Animator& a = *p.animator;
    // Binding comes before the transition test, which reads its tables, and raises `changes`, so
    // that test is sure to run.
    if (p.bound != controller) a.bindConditions(p);
    if (p.quietAt != p.changes || p.time >= p.quietUntil) a.transit(p);

    float rate = p.speed * p.stateSpeed;
    // Every change of state, binding or parameter counts in `changes`.
    if (p.fastAt != p.changes) a.readFast(p);
    if (p.fastOn) rate *= p.fastSpeed;
    const float from = p.time;
    // A looping clip's clock is not wrapped here, because `fireEvents` needs the rounds played. At
    // speed 1, state speed 1.5 and fast speed 2, a step of 0.1 adds 0.3.
    float to = p.time + seconds * rate;
    if (!p.loop) to = std::min(to, p.length);
    p.time = to;
    AnimatorPlay* after = &p;
    // Nothing is due when the clip stands still, unless the state has just begun.
    if (p.hasEvents && (to > from || p.entered)) {
        // From here on use `after`, not `p`: an event may have moved the record.
        after = a.fireEvents(p, from, to);
        if (!after) return;
        // An event that swapped the controller leaves nothing to pose until its first state.
        if (!after->controller || after->state < 0) return;
    }
    after->entered = false;
    pose(*after);
}

AnimatorPlay* Animator::fireEvents(AnimatorPlay& p, float from, float to) {
    const int state = p.state;
    const AnimationClip& clip = *p.controller->states[static_cast<std::size_t>(state)].clip;
    // Taken before the first event: the clip is held so an event that swaps the controller
    // cannot pull it away mid-loop, and this animator's life tells whether an event destroyed it.
    std::shared_ptr<const AnimatorController> hold;
    LifeHandle self;
    const bool includeStart = p.entered;
    // With a length of 2, going from 3.9 to 4.1 covers rounds 1 and 2: an event at 1.95 fires at
    // 3.95 and one at 0 fires at 4. Rounds beyond the bound are dropped, since the clock has
    // already moved past them.
    const int lastRound = clip.loop ? static_cast<int>(std::floor(to / clip.length)) : 0;
    const int firstRound = clip.loop ? static_cast<int>(std::floor(from / clip.length)) : 0;
    AnimatorPlay* now = &p;
    for (int round = firstRound; round <= lastRound && round - firstRound < kMaxRoundsPerTick;
         ++round) {
        for (const AnimationEvent& ev : clip.events) {
            // A loop's end is the next round's start: that event fires once, as the start.
            if (clip.loop && ev.time >= clip.length) continue;
            const float at = static_cast<float>(round) * clip.length + ev.time;
            const bool due = (at > from || (includeStart && at == 0 && from == 0)) && at <= to;
            if (!due) continue;
            if (!self) {
                hold = controller_;
                self = life();
            }
            // Cleared before the call, so a step run from inside the event does not fire the start
            // again. `includeStart` still lets this loop's other events at 0 through.
            now->entered = false;
            gameObject().call(ev.operation, ev.argument);
            // An event may destroy or hide the object, switch this animator off or change its
            // state; its record may have moved (to its system or back).
            if (!self->target || !gameObject().activeInHierarchy()) return nullptr;
            now = &play();
            // The clip's remaining events are dropped once the animator is off or has another
            // state or controller.
            if (!enabled() || now->state != state || controller_ != hold) return now;
        }
    }
    return now;
}

void Animator::resolve(AnimatorPart& part, const std::string& path) {
    // Set even when nothing is found, so a missing path is not searched for again on each step.
    part.resolved = true;
    GameObject* found = transform().find(path);
    if (!found) {
        part.life.reset();
        part.transform = nullptr;
        return;
    }
    part.life = found->life();
    part.transform = &found->transform();
    part.position = part.transform->localPosition();
    part.rotation = part.transform->localRotation();
}

void Animator::restingPose(AnimatorPlay& p, const std::string& path) {
    for (std::size_t i = 0; i < partPaths_.size(); ++i) {
        if (partPaths_[i] != path) continue;
        AnimatorPart& part = p.part(i);
        // A copied part is looked up here but keeps the resting pose it was given, not the pose
        // its object has now.
        if (!part.resolved) resolve(part, path);
        return;
    }
    AnimatorPart part;
    resolve(part, path);
    if (part.transform) {
        part.restPosition = part.position;
        part.restRotation = part.rotation;
    }
    partPaths_.push_back(path);
    // Path and part are added together, so index i means the same part in both lists.
    p.addPart(std::move(part));
}

void Animator::matchTracks(AnimatorPlay& p, const AnimationClip& clip) {
    // Parts are added first, so the loop below covers this clip's parts and those left from
    // earlier states, which get track -1.
    for (const PartTrack& track : clip.parts) restingPose(p, track.part);
    for (std::size_t i = 0; i < partPaths_.size(); ++i) {
        AnimatorPart& part = p.part(i);
        part.track = -1;
        for (std::size_t t = 0; t < clip.parts.size(); ++t) {
            if (clip.parts[t].part == partPaths_[i]) part.track = static_cast<int>(t);
        }
        if (part.track >= 0) {
            const std::vector<PoseKey>& keys = clip.parts[static_cast<std::size_t>(part.track)].keys;
            part.keys = keys.data();
            part.keyCount = static_cast<std::uint32_t>(keys.size());
        }
    }
    // Also keeps alive the keys that the parts now point into.
    posedController_ = controller_;
    p.posed = p.controller;
    p.posedState = p.state;
    // Lets `pose` bring parts this clip does not move back to rest once, after which they are
    // skipped.
    p.restPosed = false;
}

void Animator::pose(AnimatorPlay& p) {
    // For a length of 2, a clock of 5 samples the clip at 1.
    const float local = p.loop ? std::fmod(p.time, p.length) : p.time;
    if (p.posed != p.controller || p.posedState != p.state) {
        p.animator->matchTracks(p, *p.controller->states[static_cast<std::size_t>(p.state)].clip);
    }
    const std::size_t n = p.partCount();
    for (std::size_t i = 0; i < n; ++i) {
        AnimatorPart& part = p.part(i);
        const int track = part.track;
        if (track < 0 && p.restPosed) continue;
        if (!part.resolved) p.animator->resolve(part, p.animator->partPaths_[i]);
        if (!part.life) continue;
        const PoseKey key = track < 0 ? PoseKey{} : samplePose(part.keys, part.keyCount, local);
        // Parts the clip does not move go back to rest. A part already where it belongs is left
        // alone, so what follows its pose sees it standing still.
        const Vec2 position = part.restPosition + key.offset;
        const float rotation = part.restRotation + key.rotation;
        if (position == part.position && rotation == part.rotation) continue;
        if (!part.life->target) continue;  // the part is gone
        Transform& t = *part.transform;
        // The transform is compared too, as something else may have moved the part since its last
        // pose.
        if (t.localPosition() != position) t.setLocalPosition(position);
        if (t.localRotation() != rotation) t.setLocalRotation(rotation);
        part.position = position;
        part.rotation = rotation;
    }
    p.restPosed = true;
}

}  // namespace village
