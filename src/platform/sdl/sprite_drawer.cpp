#include "platform/sdl/sprite_drawer.h"

#include "platform/scene/engine.h"
#include "platform/sdl/painter.h"

namespace village {

void SpriteDrawer::draw(Engine& /*engine*/, const Letterbox& box) {
    const float x = static_cast<float>(box.x), y = static_cast<float>(box.y);
    const float w = static_cast<float>(box.w), h = static_cast<float>(box.h);
    painter_.fillRect({x, y, w, h * 0.62f}, {0.55f, 0.78f, 0.95f, 1});
    painter_.fillRect({x, y + h * 0.62f, w, h * 0.38f}, {0.42f, 0.66f, 0.3f, 1});
}

bool SpriteDrawer::drawIcon(const std::string&, const PixelRect&, Color) {
    return false;
}

void SpriteDrawer::tap(Engine&, Vec2) {}

}  // namespace village
