#include "workers/treeCutter.h"

#include "core/colletion.h"

namespace village {

void treeCutter::payLedger(village::colletion& ledger, float load) {
    ledger.addWood(load);
}

}  // namespace village
