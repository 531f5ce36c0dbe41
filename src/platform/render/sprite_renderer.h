#pragma once
// What a scene object shows: a named sprite (drawn from a shape recipe by the window), tinted,
// in a sorting order. Higher orders are drawn in front. Switching the behaviour off hides the
// sprite and nothing else.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace village {

class SpriteRenderer : public Behaviour {
    VILLAGE_BEHAVIOUR(SpriteRenderer)
  public:
    std::string sprite;  // a recipe name in data/; empty draws nothing
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    // Left here by the window's drawing from one frame to the next: what `sprite` was found as
    // (an entry of the drawer's own), so a frame need not look every name up again. Only the
    // drawer whose stamp it bears reads it, and only while `sprite` still reads `name`.
    // For a figure, its part objects as last found by name, and the object's tree stamp then.
    struct DrawnAs {
        std::string name;
        std::uint64_t stamp = 0;
        const void* entry = nullptr;
        std::vector<GameObject*> parts;
        std::uint64_t partsStamp = 0;
    };
    mutable DrawnAs drawnAs;

    void visit(Fields& f) override {
        f("sprite", sprite);
        f("color", color);
        f("sortingOrder", sortingOrder);
        f("flipX", flipX);
    }
};

}  // namespace village
