/*
 * Derives world position, rotation and scale from local values by going up the chain of parents,
 * and turns world values back into local ones. Each change takes a fresh stamp through touch(),
 * and worldPose() reuses its cached result while the greatest stamp up the chain is unchanged.
 * Code that writes a local value or parent_ must therefore call touch(), or stale poses are
 * returned. Parent and child links are kept in step by setParent() and detachFromParent().
 */
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/game_object.h"
#include "platform/scene/nearest_index.h"

namespace village {
namespace {

Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Transform::WorldPose Transform::worldPose() const {
    if (!parent_) return {localPosition_, localRotation_, localScale_};
    const std::uint64_t stamp = poseStamp();
    // Stamps start at 1 and cachedAt_ at 0, so the first call under a parent works the pose out.
    if (stamp == cachedAt_) return cachedPose_;
    const WorldPose p = parent_->transform().worldPose();
    // The offset is scaled, then turned, then moved. With a parent at (10, 0), turned 90 degrees
    // and scaled by 2, local (1, 0) becomes (2, 0), then (0, 2), then world (10, 2).
    cachedPose_ = {
        p.position + rotate({localPosition_.x * p.scale.x, localPosition_.y * p.scale.y}, p.rotation),
        p.rotation + localRotation_,
        {p.scale.x * localScale_.x, p.scale.y * localScale_.y}};
    cachedAt_ = stamp;
    return cachedPose_;
}

std::uint64_t Transform::poseStamp() const {
    std::uint64_t stamp = changedAt_;
    for (GameObject* p = parent_; p; p = p->transform().parent_) {
        stamp = std::max(stamp, p->transform().changedAt_);
    }
    return stamp;
}

Vec2 Transform::transformPoint(Vec2 local) const {
    const WorldPose p = worldPose();
    return p.position + rotate({local.x * p.scale.x, local.y * p.scale.y}, p.rotation);
}

// Undoes transformPoint() in reverse order: move, turn, scale. An axis with scale 0 has no inverse
// and gives 0, so setPosition() under such a parent stores 0 for that axis.
Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    const WorldPose p = worldPose();
    const Vec2 v = rotate(world - p.position, -p.rotation);
    return {p.scale.x != 0 ? v.x / p.scale.x : 0, p.scale.y != 0 ? v.y / p.scale.y : 0};
}

void Transform::tellWatcher() const {
    NearestIndex::moved(watchedBy_, watchSlot_);
}

Vec2 Transform::position() const {
    return worldPose().position;
}

void Transform::setPosition(Vec2 world) {
    localPosition_ = parent_ ? parent_->transform().inverseTransformPoint(world) : world;
    touch();
}

// Angles are summed without wrapping: 270 under 180 gives 450.
float Transform::rotation() const {
    return parent_ ? parent_->transform().rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - parent_->transform().rotation() : worldDegrees;
    touch();
}

Vec2 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec2 p = parent_->transform().lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y};
}

void Transform::detachFromParent() {
    if (!parent_) return;
    parent_->treeChanged();
    // A child is listed once: taking out just that one, rather than sweeping the whole list for
    // it, leaves a parent of thousands (a battle's arrows) a short look and a block move.
    auto& siblings = parent_->transform().children_;
    if (!siblings.empty() && siblings.back() == owner_) {
        siblings.pop_back();
    } else if (auto it = std::find(siblings.begin(), siblings.end(), owner_); it != siblings.end()) {
        siblings.erase(it);
    }
    parent_ = nullptr;
    touch();
}

void Transform::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == owner_) return;
    if (parent && parent->transform().isChildOf(*owner_)) return;  // would make a loop
    // The world values and the active state are read before detaching, because they depend on the
    // old parent.
    const Vec2 world = position();
    const float worldRotation = rotation();
    const Vec2 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();
    detachFromParent();
    parent_ = parent;
    // detachFromParent() returns early when there was no parent, so the new link needs its own
    // stamp.
    touch();
    if (parent_) parent_->transform().children_.push_back(owner_);
    if (worldPositionStays) {
        // Size too: an arrow that sticks into a target must not take on the target's scale.
        const Vec2 p = parent_ ? parent_->transform().lossyScale() : Vec2{1, 1};
        // World scale 1 under a parent of scale 2 gives local 0.5; a parent scale of 0 cannot be
        // divided out, so the world scale is stored as it is.
        localScale_ = {p.x != 0 ? worldScale.x / p.x : worldScale.x,
                       p.y != 0 ? worldScale.y / p.y : worldScale.y};
        setPosition(world);
        setRotation(worldRotation);
    }
    owner_->hierarchyChanged(wasActive);
}

GameObject* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->name != head) continue;
        if (slash == std::string_view::npos) return c;
        // Only the first child with a matching name is followed: if it lacks the rest of the path
        // the result is null, even when a later sibling of that name has it.
        return c->transform().find(path.substr(slash + 1));
    }
    return nullptr;
}

// Looks at every level above, but an object does not count as its own child, which is why
// setParent() tests for owner_ separately.
bool Transform::isChildOf(const GameObject& ancestor) const {
    for (GameObject* p = parent_; p; p = p->transform().parent_) {
        if (p == &ancestor) return true;
    }
    return false;
}

}  // namespace village
