#pragma once
// Depth order of one sprite part: a sprite lower on the field (smaller y of the figure's feet) is
// drawn in front and slightly larger. Each third of a world unit of depth is one band of six
// order steps; `oeeset` orders the parts of one figure inside its band.

#include "platform/render/sprite_renderer.h"
#include "platform/scene/behaviour.h"

namespace village {

class sorttingOrder : public Behaviour {
    VILLAGE_BEHAVIOUR(sorttingOrder)
  public:
    Ref<SpriteRenderer> sprite;  // taken from this object when not set
    Ref<GameObject> groundHit;   // the figure's feet marker; this object's own y when not set
    bool staticObject = false;   // scenery that never moves: drawn just behind figures of its band
    Vec2 scal;                   // the local scale this part started with
    int oeeset = 0;
    bool isScal = false;  // keeps its size; only the order changes

    void start() override;
    void visit(Fields& f) override;

    // Re-applies the order if it looks stale.
    void check();
    // Applies order and size for a depth value y (callers pass −3 × the feet's y).
    void changeOrder(float y);

  private:
    float feetY() const;
};

}  // namespace village
