#pragma once
// What one animator's frame step reads and writes, in one plain record: where it is in its
// controller, its clock, and the parts it poses with their resting and last given poses. The
// animation system keeps the records of the shown animators side by side and walks them in
// order, so a frame streams through one array instead of waiting on hundreds of animators and
// their tables of parts scattered over the heap. A hidden animator keeps its record itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/base/vec2.h"
#include "platform/scene/object.h"

namespace village {

class Animator;
class Transform;

// A child object the animator poses.
struct AnimatorPart {
    Transform* transform = nullptr;  // the part's, good while `life` says it exists
    LifeHandle life;                 // empty while the part is not looked up or was not found
    Vec2 restPosition;
    float restRotation = 0;
    // The local pose the part was last given, or had when it was found: a part whose sampled
    // pose is the same again is not read or written.
    Vec2 position;
    float rotation = 0;
    const PoseKey* keys = nullptr;  // that track's keys
    std::uint32_t keyCount = 0;
    int track = -1;         // the posed state's track that moves it; -1: none, it rests
    bool resolved = false;  // looked up in this animator's own tree (a copy looks up its own)
};

struct AnimatorPlay {
    Animator* animator = nullptr;  // whose record this is; null once it is gone
    const AnimatorController* controller = nullptr;
    int state = -1;
    float time = 0;
    float speed = 1;          // multiplies every state's speed
    // The playing state's own figures, copied on entering it, so the step reads neither the
    // state nor its clip.
    float stateSpeed = 1;
    float fastSpeed = 1;
    float length = 1;
    bool loop = false;
    bool hasEvents = false;
    bool listed = false;      // in its system's walk
    bool entered = false;     // the state has just begun: an event at 0 is due
    bool restPosed = false;   // the parts this state's clip does not move are back at rest
    bool fastOn = false;      // the playing state's speed bool is set
    std::uint64_t fastAt = 0;  // `changes` when fastOn was read; another value: read it again
    // Which transition holds depends only on the state, the parameters and the time played in
    // the state. Once none held, none will until one of them changes or the time reaches the
    // first exit time still to come, so the frames in between skip the test.
    std::uint64_t changes = 1;  // grows with every change of state, binding or parameter value
    std::uint64_t quietAt = 0;  // `changes` when no transition last held; 0: test again
    float quietUntil = 0;       // time in the state at which one may hold
    int posedState = -1;
    const AnimatorController* posed = nullptr;  // the parts' tracks were matched to this one
    const AnimatorController* bound = nullptr;  // the conditions were looked up for this one

    // The parts, most figures' all in the record itself.
    static constexpr std::size_t kNearParts = 3;
    std::size_t partCount() const { return nearCount_ + far_.size(); }
    AnimatorPart& part(std::size_t i) { return i < kNearParts ? near_[i] : far_[i - kNearParts]; }
    const AnimatorPart& part(std::size_t i) const {
        return i < kNearParts ? near_[i] : far_[i - kNearParts];
    }
    void addPart(AnimatorPart p) {
        if (nearCount_ < kNearParts) {
            near_[nearCount_++] = std::move(p);
        } else {
            far_.push_back(std::move(p));
        }
    }

  private:
    std::uint32_t nearCount_ = 0;
    std::array<AnimatorPart, kNearParts> near_;
    std::vector<AnimatorPart> far_;
};

}  // namespace village
