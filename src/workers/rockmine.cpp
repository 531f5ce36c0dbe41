#include "workers/rockmine.h"

#include "core/colletion.h"

namespace village {

void rockmine::payLedger(village::colletion& ledger, float load) {
    ledger.addRock(load);
}

}  // namespace village
