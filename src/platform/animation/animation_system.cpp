#include "platform/animation/animation_system.h"

#include <algorithm>
#include <unordered_map>

#include "platform/animation/animator.h"
#include "platform/base/prefetch.h"
#include "platform/scene/engine.h"

namespace village {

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

void AnimationSystem::add(Animator& a) {
    for (const auto& r : animators_) {
        if (r.get() == &a) return;
    }
    animators_.emplace_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    for (auto& r : animators_) {
        if (r.get() == &a) r.reset();
    }
    if (!ticking_) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

std::size_t AnimationSystem::size() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](const auto& r) { return bool(r); }));
}

void AnimationSystem::tick(float seconds) {
    ticking_ = true;
    // Animators shown by an event of this step start next frame.
    const std::size_t n = animators_.size();
    // The animators lie scattered over the heap: each one's life is asked for well ahead, then
    // the animator, then its table of parts, each stage reading what the one before asked for.
    constexpr std::size_t kAhead[] = {4, 2};
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 6 < n) prefetchMemory(animators_[i + 6].life().get());
        for (int stage = 0; stage < 2; ++stage) {
            const std::size_t j = i + kAhead[stage];
            if (j >= n) continue;
            if (const Animator* a = animators_[j].get()) a->prefetch(stage);
        }
        if (Animator* a = animators_[i].get()) a->tick(seconds);
    }
    ticking_ = false;
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace village
