/*
 * Hides the objects whose widgets overlap the area when this object is enabled, and shows them
 * again when it is disabled. The list hidden_ links the two steps, so only what was hidden here is
 * brought back.
 */
#include "audio_ui/stageClearance.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/widget.h"

namespace village {
namespace {

// Strict comparisons: rectangles that merely share an edge do not meet.
bool meets(const RectLayout& a, const RectLayout& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

}  // namespace

void stageClearance::onEnable() {
    std::vector<GameObject*> cover;
    for (Widget* w : scene().findAll<Widget>()) {
        GameObject& o = w->gameObject();
        // The panel's own widgets are spared, or opening it would blank its content.
        if (&o == &gameObject() || o.transform().isChildOf(gameObject())) continue;
        if (meets(w->rect, area)) cover.push_back(&o);
    }
    // Hidden after the search: the search walks the shown widgets.
    for (GameObject* o : cover) {
        // Skips objects already switched off, which must not appear on closing, and the second
        // entry of an object with two matching widgets.
        if (!o->activeSelf()) continue;
        o->setActive(false);
        hidden_.emplace_back(o);
    }
}

void stageClearance::onDisable() {
    for (const Ref<GameObject>& o : hidden_) {
        if (GameObject* obj = o.get()) obj->setActive(true);
    }
    hidden_.clear();
}

void stageClearance::visit(Fields& f) {
    f("area.position", area.position);
    f("area.size", area.size);
}

}  // namespace village
