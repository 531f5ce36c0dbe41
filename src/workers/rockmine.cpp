/*
 * Supplies the miner's side of a gatherer's steps: a load goes through the ledger's addRock or
 * straight onto the duel's rock total.
 */
#include "workers/rockmine.h"

#include "control/playerControler.h"
#include "core/colletion.h"
#include "duel/dualModeManage.h"

namespace village {

void rockmine::payLedger(village::colletion& ledger, float load) {
    ledger.addRock(load);
}

void rockmine::payDuel(village::dualModeManage& duel, float load) {
    duel.rock += load;
}

void rockmine::handTo(village::playerControler& selector) {
    selector.setControl(*this);
}

}  // namespace village
