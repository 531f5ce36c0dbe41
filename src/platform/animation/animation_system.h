#pragma once
// The Animation step of one engine's frame: every shown, enabled animator advances by the frame's
// scaled time, in the order they were shown.

#include <memory>
#include <vector>

#include "platform/scene/object.h"

namespace village {

class Animator;
class Engine;

class AnimationSystem {
  public:
    // The system of this engine, hooked into its frame on first use; it ends with the engine.
    static AnimationSystem& of(Engine& engine);

    void add(Animator& a);
    void remove(Animator& a);
    void tick(float seconds);
    std::size_t size() const;

  private:
    std::vector<Ref<Animator>> animators_;
    bool ticking_ = false;
};

}  // namespace village
