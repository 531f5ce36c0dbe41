/*
 * Holds the single instantiation promised by the header's extern template declaration.
 */
#include "online/powerManageMul.h"

namespace village {

template class boostPanel<spondMul>;

}  // namespace village
