/*
 * Spreads one time value to the colour setters found when the object is enabled. Outside code
 * writes time; update compares it with currentTime and pushes on a difference.
 */
#include "scenery/LightColorController.h"

#include "platform/scene/game_object.h"
#include "scenery/ColorSetterInterface.h"

namespace village {

void LightColorController::onEnable() {
    time = 0;
    std::vector<Behaviour*> found;
    gameObject().getComponentsInChildren(found);
    setters.clear();
    for (Behaviour* b : found) {
        if (auto* s = dynamic_cast<ColorSetterInterface*>(b)) {
            setters.emplace_back(b);
            // Refresh runs on the setters before push gives them their first colour.
            s->Refresh();
        }
    }
    push();
}

void LightColorController::update() {
    if (currentTime != time) push();
}

void LightColorController::onDisable() {
    // Leaves the setters at full day while the driver is off.
    time = 0;
    push();
}

void LightColorController::push() {
    currentTime = time;
    for (const Ref<Behaviour>& r : setters)
        if (auto* s = dynamic_cast<ColorSetterInterface*>(r.get())) s->SetColor(time);
}

void LightColorController::visit(Fields& f) {
    f("time", time);
    f("setters", setters);
    f("currentTime", currentTime);
}

}  // namespace village
