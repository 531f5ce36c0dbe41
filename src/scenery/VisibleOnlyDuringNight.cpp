/*
 * Looks up the driver and its own renderer once, then switches the renderer each frame by the
 * driver's time.
 */
#include "scenery/VisibleOnlyDuringNight.h"

#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "scenery/LightColorController.h"

namespace village {

void VisibleOnlyDuringNight::awake() {
    m_LightController = findFirst<LightColorController>();
    m_Renderer = getComponent<SpriteRenderer>();
}

void VisibleOnlyDuringNight::update() {
    LightColorController* driver = m_LightController.get();
    SpriteRenderer* r = m_Renderer.get();
    // Reads the time last pushed, not one still pending, so the sprite switches in step with the
    // colour setters.
    if (driver && r) r->setEnabled(driver->currentTime > 0);
}

void VisibleOnlyDuringNight::visit(Fields& f) {
    f("m_LightController", m_LightController);
    f("m_Renderer", m_Renderer);
}

}  // namespace village
