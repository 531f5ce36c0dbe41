/*
 * Dresses a unit's sprite parts in the look stored for its kind. start reads the index and checks
 * its range, changeSkin passes it to the parts and gathers their sorttingOrder components, and
 * check forwards to those components.
 */
#include "progression/skinGame.h"

#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "progression/skintype.h"
#include "workers/sorttingOrder.h"

namespace village {

void skinGame::start() {
    index = engine().settings().getInt(type, 0);
    std::size_t looks = 0;
    // The longest list sets the limit: with parts of 3 and 5 looks, index 4 is accepted and the
    // shorter part falls back to its entry 0.
    for (const Ref<skintype>& p : skintypes)
        if (const skintype* part = p.get()) looks = std::max(looks, part->allskin.size());
    if (index < 0 || (looks > 0 && static_cast<std::size_t>(index) >= looks)) {
        debugLog("skin: stored " + type + " " + std::to_string(index) +
                 " is not a look of this kind; wearing the plain one");
        index = 0;
    }
    changeSkin(index);
}

void skinGame::visit(Fields& f) {
    f("skintypes", skintypes);
    f("type", type);
    f("sorttingOrders", sorttingOrders);
    f("index", index);
}

void skinGame::changeSkin(int i) {
    index = i;
    // Slot j belongs to part j, so the list must be at least as long as skintypes before the loop
    // writes by index.
    if (sorttingOrders.size() < skintypes.size()) sorttingOrders.resize(skintypes.size());
    for (std::size_t j = 0; j < skintypes.size(); ++j) {
        skintype* part = skintypes[j].get();
        if (!part) continue;
        sorttingOrders[j] = part->getComponent<sorttingOrder>();
        part->changeSkin(i);
    }
}

void skinGame::check() {
    for (const Ref<sorttingOrder>& s : sorttingOrders)
        if (sorttingOrder* order = s.get()) order->check();
}

}  // namespace village
