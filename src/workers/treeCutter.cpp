/*
 * Supplies the woodcutter's side of a gatherer's steps: a load goes through the ledger's addWood
 * or straight onto the duel's wood total.
 */
#include "workers/treeCutter.h"

#include "control/playerControler.h"
#include "core/colletion.h"
#include "duel/dualModeManage.h"

namespace village {

void treeCutter::payLedger(village::colletion& ledger, float load) {
    ledger.addWood(load);
}

void treeCutter::payDuel(village::dualModeManage& duel, float load) {
    duel.wood += load;
}

void treeCutter::handTo(village::playerControler& selector) {
    selector.setControl(*this);
}

}  // namespace village
