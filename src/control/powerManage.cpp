/*
 * Compiles the shared boost panel once for `village::spond`, as the header's extern declaration
 * requires.
 */
#include "control/powerManage.h"

namespace village {

template class boostPanel<village::spond>;

}  // namespace village
