#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/animation_system.h"
#include "platform/base/prefetch.h"
#include "platform/base/short_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {
// A clip far shorter than a frame still fires a bounded number of rounds per frame.
constexpr int kMaxRoundsPerTick = 64;
}  // namespace

Animator::Animator(const Animator& other)
    : Behaviour(other),
      controller_(other.controller_),
      values_(other.values_),
      parts_(other.parts_),
      speed(other.speed),
      controllerName(other.controllerName),
      names_(other.names_) {
    // The copy's parts are its own children, at the resting pose of the original's.
    for (PartPose& p : parts_) {
        p.part.reset();
        p.resolved = false;
    }
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    controllerName = controller_ ? controller_->name : std::string();
    ++changes_;
    state_ = -1;
    time_ = 0;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters) {
        const bool trigger = p.kind == AnimatorParameter::Kind::Trigger;
        if (find(p.name, trigger) < 0) slot(p.name, trigger).on = p.defaultValue;
    }
}

int Animator::find(const std::string& name, bool trigger) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i].trigger == trigger && sameShortText(names_[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

Animator::Flag& Animator::slot(const std::string& name, bool trigger) {
    const int i = find(name, trigger);
    if (i >= 0) return values_[static_cast<std::size_t>(i)];
    names_.push_back({name, trigger});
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
    if (!controller_ || state_ < 0) return {};
    return controller_->states[static_cast<std::size_t>(state_)].name;
}

void Animator::onEnable() {
    AnimationSystem::of(engine()).add(*this);
}
void Animator::onDisable() {
    AnimationSystem::of(engine()).remove(*this);
}

void Animator::visit(Fields& f) {
    f("controllerName", controllerName);
    f("speed", speed);
    // Bools then triggers, each by name: the order dumps and state hashes have always had.
    std::vector<std::size_t> order(names_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (names_[a].trigger != names_[b].trigger) return !names_[a].trigger;
        return names_[a].name < names_[b].name;
    });
    for (std::size_t i : order) {
        f((names_[i].trigger ? "trigger." : "bool.") + names_[i].name, values_[i].on);
    }
    ++changes_;  // the fields may have been written
}

void Animator::bindConditions() {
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
    boundController_ = controller_;
    bound_ = controller_.get();
    boundParameters_ = names_.size();
    fastState_ = -1;
    ++changes_;
}

bool* Animator::conditionValue(std::size_t transition, std::size_t condition) {
    const int i = conditionParameter_[firstCondition_[transition] + condition];
    return i < 0 ? nullptr : &values_[static_cast<std::size_t>(i)].on;
}

bool Animator::conditionsHold(std::size_t transition, float& dueAt) {
    const AnimatorTransition& t = controller_->transitions[transition];
    for (std::size_t i = 0; i < t.conditions.size(); ++i) {
        const bool* value = conditionValue(transition, i);
        const bool set = value && *value;
        if (set != (t.conditions[i].kind != AnimatorCondition::Kind::IfFalse)) return false;
    }
    if (t.hasExitTime) {
        const float length = controller_->states[static_cast<std::size_t>(state_)].clip->length;
        const float exit = t.exitTime * length;
        if (time_ < exit) {
            dueAt = std::min(dueAt, exit);
            return false;
        }
    }
    return true;
}

void Animator::enter(int state) {
    state_ = state;
    time_ = 0;
    entered_ = true;
    ++changes_;
}

void Animator::transit() {
    if (quietAt_ == changes_ && time_ < quietUntil_) return;
    const auto& transitions = controller_->transitions;
    float dueAt = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (t.from >= 0 && t.from != state_) continue;
        if (t.from < 0 && t.to == state_)
            continue;  // an any-state transition does not restart its target
        if (!conditionsHold(i, dueAt)) continue;
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            // A trigger that held is set, so it has its entry in the table.
            if (t.conditions[c].kind == AnimatorCondition::Kind::Trigger)
                *conditionValue(i, c) = false;
        }
        enter(t.to);
        return;
    }
    quietAt_ = changes_;
    quietUntil_ = dueAt;
}

void Animator::tick(float seconds) {
    if (!controller_ || controller_->states.empty()) return;
    if (state_ < 0) enter(controller_->defaultState);

    // The tables only grow, so a new size means a parameter set for the first time.
    if (bound_ != controller_.get() || boundParameters_ != names_.size()) bindConditions();
    transit();

    const AnimatorState& st = controller_->states[static_cast<std::size_t>(state_)];
    float rate = speed * st.speed;
    if (fastState_ != state_) {
        fastState_ = state_;
        fast_ = speedParameter_[static_cast<std::size_t>(state_)];
    }
    if (fast_ >= 0 && values_[static_cast<std::size_t>(fast_)].on) rate *= st.fastSpeed;
    const float from = time_;
    float to = time_ + seconds * rate;
    if (!st.clip->loop) to = std::min(to, st.clip->length);
    time_ = to;
    const AnimationClip& clip = *st.clip;
    if (!clip.events.empty()) {
        const bool stands = fireEvents(from, to);
        entered_ = false;
        if (!stands) return;
    }
    entered_ = false;
    pose();
}

void Animator::prefetch(int stage) const {
    if (stage == 0) {
        const char* hot = reinterpret_cast<const char*>(&controller_);
        prefetchMemory(hot);
        prefetchMemory(hot + 64);
    } else if (!parts_.empty()) {
        prefetchMemory(parts_.data());
    }
}

bool Animator::fireEvents(float from, float to) {
    const int state = state_;
    const AnimationClip& clip = *controller_->states[static_cast<std::size_t>(state)].clip;
    // Taken before the first event: the clip is held so an event that swaps the controller
    // cannot pull it away mid-loop, and this animator's life tells whether an event destroyed it.
    std::shared_ptr<const AnimatorController> hold;
    LifeHandle self;
    const bool includeStart = entered_;
    const int lastRound = clip.loop ? static_cast<int>(std::floor(to / clip.length)) : 0;
    const int firstRound = clip.loop ? static_cast<int>(std::floor(from / clip.length)) : 0;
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
            gameObject().call(ev.operation, ev.argument);
            // An event may destroy or hide the object, switch this animator off or change its
            // state.
            if (!self->target || !gameObject().activeInHierarchy()) return false;
            if (!enabled() || state_ != state || controller_ != hold) return true;
        }
    }
    return true;
}

Animator::PartPose* Animator::restingPose(const std::string& path) {
    for (PartPose& p : parts_) {
        if (p.path != path) continue;
        if (!p.resolved) {
            p.resolved = true;
            p.part = transform().find(path);
        }
        return p.part ? &p : nullptr;
    }
    GameObject* part = transform().find(path);
    PartPose p;
    p.path = path;
    p.resolved = true;
    if (part) {
        p.part = part;
        p.restPosition = part->transform().localPosition();
        p.restRotation = part->transform().localRotation();
    }
    parts_.push_back(p);
    return part ? &parts_.back() : nullptr;
}

void Animator::matchTracks(const AnimationClip& clip) {
    for (const PartTrack& track : clip.parts) restingPose(track.part);
    for (PartPose& p : parts_) {
        p.track = -1;
        for (std::size_t t = 0; t < clip.parts.size(); ++t) {
            if (clip.parts[t].part == p.path) p.track = static_cast<int>(t);
        }
    }
    posedController_ = controller_;
    posed_ = controller_.get();
    posedState_ = state_;
    restPosed_ = false;
}

void Animator::pose() {
    const AnimatorState& st = controller_->states[static_cast<std::size_t>(state_)];
    const AnimationClip& clip = *st.clip;
    const float local = clip.loop ? std::fmod(time_, clip.length) : time_;
    if (posed_ != controller_.get() || posedState_ != state_) matchTracks(clip);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        PartPose& p = parts_[i];
        const int track = p.track;
        if (track < 0 && restPosed_) continue;
        if (!p.resolved) restingPose(p.path);
        GameObject* obj = p.part.get();
        if (!obj) continue;
        const PoseKey key =
            track < 0 ? PoseKey{} : clip.parts[static_cast<std::size_t>(track)].at(local);
        // Parts the clip does not move go back to rest. A part already where it belongs is left
        // alone, so what follows its pose sees it standing still.
        Transform& t = obj->transform();
        const Vec2 position = p.restPosition + key.offset;
        const float rotation = p.restRotation + key.rotation;
        if (t.localPosition() != position) t.setLocalPosition(position);
        if (t.localRotation() != rotation) t.setLocalRotation(rotation);
    }
    restPosed_ = true;
}

}  // namespace village
