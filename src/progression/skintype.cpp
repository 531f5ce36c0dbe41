/*
 * Puts the sprite listed for a chosen look on a renderer, falling back to entry 0 when the look
 * has none.
 */
#include "progression/skintype.h"

#include "platform/base/debug_log.h"
#include "platform/scene/game_object.h"

namespace village {

void skintype::start() {
    if (!sprite) sprite = getComponent<SpriteRenderer>();
}

void skintype::visit(Fields& f) {
    f("sprite", sprite);
    f("allskin", allskin);
    f("index", index);
}

void skintype::changeSkin(int i) {
    // Without any sprites the renderer stays as it is; past this line entry 0 exists for the
    // fallback below.
    if (allskin.empty()) return;
    if (i < 0 || static_cast<std::size_t>(i) >= allskin.size()) {
        debugLog("skin: " + gameObject().name + " has no look " + std::to_string(i) +
                 "; showing the plain one");
        i = 0;
    }
    index = i;
    change(allskin[static_cast<std::size_t>(i)]);
}

void skintype::change(const std::string& sp) {
    // Repeated from start so that a look can be set before this part's own start has run.
    if (!sprite) sprite = getComponent<SpriteRenderer>();
    if (SpriteRenderer* r = sprite.get()) r->sprite = sp;
}

}  // namespace village
