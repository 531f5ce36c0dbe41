/*
 * Routes a farmer's load to food, in the ledger or the duel's own total, and passes the selector
 * the concrete farmer, not the base gatherer.
 */
#include "workers/farming.h"

#include "control/playerControler.h"
#include "core/colletion.h"
#include "duel/dualModeManage.h"

namespace village {

void farming::payLedger(village::colletion& ledger, float load) {
    ledger.addFood(load);
}

void farming::payDuel(village::dualModeManage& duel, float load) {
    duel.food += load;
}

void farming::handTo(village::playerControler& selector) {
    selector.setControl(*this);
}

}  // namespace village
