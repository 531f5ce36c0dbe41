/*
 * Polls the ledger each frame and switches each boost button by its stored count, with the
 * button's position in the array choosing the count. The order of the buttons and the cases in
 * owned() must therefore change together.
 */
#include "control/boostAvailability.h"

#include <string>

#include "core/colletion.h"
#include "platform/ui/button.h"

namespace village {

void boostAvailability::visit(Fields& f) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        f(("buttons." + std::to_string(i)).c_str(), buttons[i]);
    f("colletion", colletion);
}

void boostAvailability::start() {
    colletion = findFirst<village::colletion>();
    // Sets the buttons at once, without waiting for the first frame's update.
    update();
}

float boostAvailability::owned(const village::colletion& ledger, std::size_t i) {
    switch (i) {
        case 0:
            return ledger.getFarmerspeed();
        case 1:
            return ledger.getTreespeed();
        case 2:
            return ledger.getMinerspeed();
        case 3:
            return ledger.getSwordspeed();
        case 4:
            return ledger.getArcherspeed();
        case 5:
            return ledger.getSpearspeed();
        case 6:
            return ledger.getCatspeed();
        // Index 7, the spawn speed-up, lands here.
        default:
            return ledger.getspondSpeed();
    }
}

void boostAvailability::update() {
    const village::colletion* ledger = colletion.get();
    if (!ledger) return;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The same above-zero test that boostPanel applies before it spends a boost.
        if (Button* b = buttons[i].get()) b->interactable = owned(*ledger, i) > 0;
    }
}

}  // namespace village
