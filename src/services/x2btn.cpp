/*
 * Finds the advert manager at start and leaves this button's object in its `x2coin`; without a
 * manager it does nothing.
 */
#include "services/x2btn.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "services/AdsManager.h"

namespace village {

void x2btn::start() {
    ads = findFirst<AdsManager>();
    if (AdsManager* m = ads.get()) m->x2coin = gameObject();
}

void x2btn::visit(Fields& f) {
    f("ads", ads);
}

}  // namespace village
