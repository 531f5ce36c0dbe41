#pragma once
// The Animation step of one engine's frame: every shown, enabled animator advances by the frame's
// scaled time, in the order they were shown. The system holds the listed animators' play records
// (animator_play.h) side by side and walks them in order.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/animation/animator_play.h"

namespace village {

class Animator;
class Engine;

class AnimationSystem {
  public:
    // The system of this engine, hooked into its frame on first use; it ends with the engine.
    static AnimationSystem& of(Engine& engine);

    AnimationSystem() = default;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    // Animators still listed take their records back.
    ~AnimationSystem();

    void add(Animator& a);
    void remove(Animator& a);
    // The animator is going: its record is dropped without being handed back.
    void forget(Animator& a);
    void tick(float seconds);
    std::size_t size() const;

  private:
    friend class Animator;
    AnimatorPlay& record(std::size_t slot) { return plays_[slot]; }
    // Hands a record no longer listed back to its animator, if it still has one.
    void handBack(std::size_t slot);
    // Closes the gaps left by the animators that went, keeping the order.
    void compact();

    std::vector<AnimatorPlay> plays_;
    std::size_t gaps_ = 0;  // records not listed
    bool ticking_ = false;
    // While the step runs, records stay where they are: the animators that leave it keep theirs
    // until it ends (`leftDuring_`), those shown by its events join after it, in order.
    std::vector<std::size_t> leftDuring_;
    std::vector<Animator*> joining_;
};

}  // namespace village
