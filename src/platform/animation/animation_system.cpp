#include "platform/animation/animation_system.h"

#include <algorithm>
#include <unordered_map>

#include "platform/animation/animator.h"
#include "platform/base/prefetch.h"
#include "platform/scene/engine.h"

namespace village {
namespace {
// Gaps are closed once they are this many and a quarter of the records: the animators after the
// first gap are told their new places, so closing every one at once would cost as much as the
// step saves. Arrows come and go every frame.
constexpr std::size_t kFewGaps = 16;
// How many records ahead the walk asks for the records themselves, and for what posing will
// write. The rest of the frame leaves little of them in the caches, and the step does too much
// between records for the memory's own look-ahead to follow.
constexpr std::size_t kRecordsAhead = 8;
constexpr std::size_t kAhead = 4;
}  // namespace

AnimationSystem& AnimationSystem::of(Engine& engine) {
    static std::unordered_map<const Engine*, std::weak_ptr<AnimationSystem>> systems;
    std::erase_if(systems, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = systems.find(&engine); it != systems.end()) {
        if (auto s = it->second.lock()) return *s;
    }
    // The engine's frame systems own it, so it lives exactly as long as the engine.
    auto system = std::make_shared<AnimationSystem>();
    systems[&engine] = system;
    engine.addSystem(FramePhase::Animation,
                     [system, &engine] { system->tick(engine.time().deltaTime()); });
    return *system;
}

AnimationSystem::~AnimationSystem() {
    for (std::size_t k = 0; k < plays_.size(); ++k) {
        Animator* a = plays_[k].animator;
        if (!a || a->slot_ != k) continue;
        a->own_ = std::move(plays_[k]);
        a->own_.listed = false;
        a->slot_ = Animator::kNoSlot;
        a->system_ = nullptr;
    }
    for (Animator* a : joining_) a->system_ = nullptr;
}

void AnimationSystem::add(Animator& a) {
    if (a.system_ && a.system_ != this) a.system_->remove(a);
    if (a.system_ == this) {
        if (a.slot_ != Animator::kNoSlot && plays_[a.slot_].listed) return;
        if (std::find(joining_.begin(), joining_.end(), &a) != joining_.end()) return;
    }
    a.system_ = this;
    if (ticking_) {
        joining_.push_back(&a);  // animators shown by an event of this step start next frame
        return;
    }
    if (a.slot_ != Animator::kNoSlot) handBack(a.slot_);
    AnimatorPlay& p = plays_.emplace_back(std::move(a.own_));
    p.animator = &a;
    p.listed = true;
    a.slot_ = plays_.size() - 1;
}

void AnimationSystem::remove(Animator& a) {
    if (a.system_ != this) return;
    std::erase(joining_, &a);
    if (a.slot_ == Animator::kNoSlot) return;
    AnimatorPlay& p = plays_[a.slot_];
    if (!p.listed) return;
    p.listed = false;
    ++gaps_;
    if (ticking_) {
        leftDuring_.push_back(a.slot_);
        return;
    }
    handBack(a.slot_);
    if (gaps_ >= kFewGaps && gaps_ * 4 >= plays_.size()) compact();
}

void AnimationSystem::forget(Animator& a) {
    std::erase(joining_, &a);
    if (a.slot_ == Animator::kNoSlot) return;
    AnimatorPlay& p = plays_[a.slot_];
    if (p.listed) {
        p.listed = false;
        ++gaps_;
    }
    p.animator = nullptr;
    a.slot_ = Animator::kNoSlot;
    // A record being stepped stays as it is until the step is over.
    if (!ticking_) p = AnimatorPlay{};
}

void AnimationSystem::handBack(std::size_t slot) {
    AnimatorPlay& p = plays_[slot];
    if (Animator* a = p.animator; a && a->slot_ == slot) {
        a->own_ = std::move(p);
        a->slot_ = Animator::kNoSlot;
    }
    p = AnimatorPlay{};  // lets go of its parts
}

void AnimationSystem::compact() {
    std::size_t w = 0;
    for (std::size_t k = 0; k < plays_.size(); ++k) {
        if (!plays_[k].listed) continue;
        if (w != k) {
            plays_[w] = std::move(plays_[k]);
            plays_[w].animator->slot_ = w;
        }
        ++w;
    }
    plays_.erase(plays_.begin() + static_cast<std::ptrdiff_t>(w), plays_.end());
    gaps_ = 0;
}

std::size_t AnimationSystem::size() const {
    return plays_.size() - gaps_ + joining_.size();
}

void AnimationSystem::tick(float seconds) {
    // While it runs no record moves: those that leave stay in place, those that join wait.
    ticking_ = true;
    const std::size_t n = plays_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kRecordsAhead < n) {
            const char* record = reinterpret_cast<const char*>(&plays_[i + kRecordsAhead]);
            for (std::size_t line = 0; line < sizeof(AnimatorPlay); line += 64) {
                prefetchMemory(record + line);
            }
        }
        if (i + kAhead < n) {
            // What posing may write lies out of the records, in the parts' objects.
            AnimatorPlay& ahead = plays_[i + kAhead];
            for (std::size_t k = 0; k < ahead.partCount(); ++k) {
                const AnimatorPart& part = ahead.part(k);
                if (part.track < 0) continue;
                prefetchMemory(part.life.get());
                prefetchMemory(part.transform);
                prefetchMemory(reinterpret_cast<const char*>(part.transform) + 64);
            }
        }
        AnimatorPlay& p = plays_[i];
        if (p.listed) Animator::step(p, seconds);
    }
    ticking_ = false;
    for (std::size_t slot : leftDuring_) handBack(slot);
    leftDuring_.clear();
    std::vector<Animator*> joining;
    joining.swap(joining_);
    for (Animator* a : joining) add(*a);
    if (gaps_ >= kFewGaps && gaps_ * 4 >= plays_.size()) compact();
}

}  // namespace village
