#pragma once
// Collision shapes of a scene object. A trigger collider reports contacts to every behaviour of
// both objects (onTriggerEnter / Stay / Exit) and never pushes anything; any collider can be
// tapped (onTap). Shapes follow the object's scale, mirrored offsets included.

#include "platform/scene/behaviour.h"

namespace village {

class Collider2D : public Behaviour {
  public:
    bool isTrigger = false;
    Vec2 offset;  // centre of the shape in the object's unscaled local frame

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    enum class Kind { Box, Circle };
    virtual Kind kind() const = 0;

  protected:
    void visitCollider(Fields& f) {
        f("isTrigger", isTrigger);
        f("offset", offset);
    }
};

class BoxCollider2D : public Collider2D {
    VILLAGE_BEHAVIOUR(BoxCollider2D)
  public:
    Vec2 size{1, 1};  // full width and height, unscaled

    Kind kind() const override { return Kind::Box; }
    void visit(Fields& f) override {
        visitCollider(f);
        f("size", size);
    }
};

class CircleCollider2D : public Collider2D {
    VILLAGE_BEHAVIOUR(CircleCollider2D)
  public:
    float radius = 0.5f;  // unscaled; scaled by the larger of the two scale factors

    Kind kind() const override { return Kind::Circle; }
    void visit(Fields& f) override {
        visitCollider(f);
        f("radius", radius);
    }
};

}  // namespace village
