/*
 * Trades kPrice gems for one upgrade point in the ledger and reports the outcome in the message
 * panel.
 */
#include "progression/getUpgrade.h"

#include "control/iapPanel.h"
#include "core/colletion.h"
#include "platform/scene/operations.h"

namespace village {

void getUpgrade::start() {
    colletion = findFirst<village::colletion>();
}

void getUpgrade::visit(Fields& f) {
    f("colletion", colletion);
    f("iapPanel", iapPanel);
}

void getUpgrade::operations(Operations& ops) {
    ops("get", [this] { get(); });
}

void getUpgrade::get() {
    village::colletion* ledger = colletion.get();
    village::iapPanel* message = iapPanel.get();
    // Exactly 10 gems are enough, while 9 fail with nothing changed. A missing ledger also takes
    // the failure branch, so the player still gets an answer.
    if (ledger && ledger->getGems() >= kPrice) {
        ledger->addUpgrade(1);
        ledger->removeGems(kPrice);
        if (message) message->show(village::iapPanel::kComplete);
    } else if (message) {
        message->show(village::iapPanel::kFailed);
    }
}

}  // namespace village
