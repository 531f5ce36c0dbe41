/*
 * Creates one object that answers the player, and points the refusal callbacks of the hub and the
 * shop at its flash component.
 */
#include "scenes/feedback_parts.h"

#include "audio_ui/hitFeedback.h"
#include "audio_ui/refusalFlash.h"
#include "audio_ui/unitPop.h"
#include "combat/spondAll.h"
#include "control/special.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"

namespace village {

void addFeedback(Scene& scene, spondAll& hub, special* shop) {
    GameObject& root = scene.createObject("feedback");
    refusalFlash& flash = root.addComponent<refusalFlash>();
    const char* names[] = {"food", "wood", "stone", "people", "coins", "gems"};
    for (int i = 0; i < refusalFlash::kCounters; ++i) {
        GameObject* o = scene.findObject(names[i], true);
        // A counter the scene lacks stays null. The loop runs to kCounters, so names must be at
        // least that long.
        flash.counters[i] = o ? o->getComponent<Text>() : nullptr;
    }
    // The callbacks outlive this call, so they test a Ref each time: a refusal after the flash is
    // gone does nothing.
    Ref<refusalFlash> answer = &flash;
    hub.onRefused = [answer](const spond& s) {
        if (refusalFlash* f = answer.get()) f->refuse(s);
    };
    if (shop) {
        shop->onUnpaid = [answer](const char* counter) {
            if (refusalFlash* f = answer.get()) f->refuse(counter);
        };
    }
    root.addComponent<hitFeedback>();
    root.addComponent<unitPop>().hub = &hub;
}

}  // namespace village
