#pragma once
// Draws the field: the backdrop, then every shown sprite of the scene by sorting order through
// the main camera. Sprites are pictures made from shape recipes (data/shapes.json), rendered once
// into textures and cached.

#include <string>

#include "platform/sdl/letterbox.h"

namespace village {

class Engine;
class Painter;

class SpriteDrawer {
  public:
    explicit SpriteDrawer(Painter& painter) : painter_(painter) {}

    void draw(Engine& engine, const Letterbox& box);
    // An interface image that names a sprite: drawn from its recipe when there is one.
    bool drawIcon(const std::string& name, const PixelRect& box, Color tint);
    // A tap on the field at a reference point.
    void tap(Engine& engine, Vec2 referencePoint);

  private:
    Painter& painter_;
};

}  // namespace village
