#pragma once
// What a scene object shows: a named sprite (drawn from a shape recipe by the window), tinted,
// in a sorting order. Higher orders are drawn in front. Switching the behaviour off hides the
// sprite and nothing else.

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class SpriteRenderer : public Behaviour {
    VILLAGE_BEHAVIOUR(SpriteRenderer)
  public:
    std::string sprite;  // a recipe name in data/; empty draws nothing
    Color color;
    int sortingOrder = 0;
    bool flipX = false;

    void visit(Fields& f) override {
        f("sprite", sprite);
        f("color", color);
        f("sortingOrder", sortingOrder);
        f("flipX", flipX);
    }
};

}  // namespace village
