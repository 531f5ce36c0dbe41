#include "control/shopPause.h"

#include "control/special.h"
#include "platform/scene/engine.h"

namespace village {

void shopPause::visit(Fields& f) {
    f("shop", shop);
    f("found", found);
}

bool shopPause::holding() const {
    const village::special* s = shop.get();
    return s && !s->multipleyer;
}

void shopPause::onEnable() {
    if (!holding()) return;
    found = engine().time().timeScale();
    engine().time().setTimeScale(0);
    held_ = true;
}

void shopPause::update() {
    // Something set the clock going while the shop is open (the time speed-up offer): that is
    // the scale to go back to.
    if (!held_ || engine().time().timeScale() == 0) return;
    found = engine().time().timeScale();
    engine().time().setTimeScale(0);
}

void shopPause::onDisable() {
    if (!held_) return;
    held_ = false;
    engine().time().setTimeScale(found);
}

}  // namespace village
