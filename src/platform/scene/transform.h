#pragma once
// Position, rotation and scale of a scene object, local to its parent. World values are derived.
// Rotation is in degrees about the axis out of the screen.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/vec2.h"

namespace village {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec2 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec2 p) {
        localPosition_ = p;
        touch();
    }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        localRotation_ = degrees;
        touch();
    }
    Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s) {
        localScale_ = s;
        touch();
    }

    Vec2 position() const;
    void setPosition(Vec2 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec2 lossyScale() const;
    // The three world values at once, in one walk up the parents (asking for them one by one
    // walks the chain again for each, and a position walks it again at every level).
    struct WorldPose {
        Vec2 position;
        float rotation = 0;
        Vec2 scale;
    };
    WorldPose worldPose() const;
    // Grows whenever this object or one above it moves, turns, scales or changes parent: while it
    // stands still, so does the world pose.
    std::uint64_t poseStamp() const;
    void translate(Vec2 delta) { setPosition(position() + delta); }

    // A point given in this object's local frame, in world coordinates.
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    GameObject* parent() const { return parent_; }
    // Keeps the world position unless `worldPositionStays` is false.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    // The first direct child with this name; a path with '/' walks down the tree.
    GameObject* find(std::string_view path) const;
    bool isChildOf(const GameObject& ancestor) const;

  private:
    friend class GameObject;
    friend class Scene;
    friend class NearestIndex;
    void detachFromParent();
    // Every change takes a new stamp from one count, so the greatest stamp up the chain changes
    // with any change along it. A grid of positions that files this object hears of it.
    void touch() {
        changedAt_ = ++lastStamp_;
        if (watchedBy_) tellWatcher();
    }
    void tellWatcher() const;
    static inline std::uint64_t lastStamp_ = 0;
    // What a look at the world pose reads comes first, in one line of memory.
    std::uint64_t changedAt_ = ++lastStamp_;
    // The world pose as last worked out, and the pose stamp it was worked out at: a figure's
    // position is asked for many times a step by everything that looks for the nearest enemy.
    mutable std::uint64_t cachedAt_ = 0;
    GameObject* parent_ = nullptr;
    mutable WorldPose cachedPose_;
    float localRotation_ = 0;
    Vec2 localPosition_{};
    Vec2 localScale_{1, 1};
    // The grid of positions (nearest_index.h) that files this object, 0 for none, and where it
    // files it; a stale pair only costs that grid a look at one of its entries.
    std::uint32_t watchSlot_ = 0;
    std::uint8_t watchedBy_ = 0;

    GameObject* owner_;
    std::vector<GameObject*> children_;
};

}  // namespace village
