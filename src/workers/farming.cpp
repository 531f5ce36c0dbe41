#include "workers/farming.h"

#include "core/colletion.h"

namespace village {

void farming::payLedger(village::colletion& ledger, float load) {
    ledger.addFood(load);
}

}  // namespace village
