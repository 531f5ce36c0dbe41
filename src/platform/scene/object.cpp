/*
 * Frees a Life, never its target, once release() counts zero holders.
 */
#include "platform/scene/object.h"

namespace village {

void LifeHandle::letGo(Life* life) {
    delete life;
}

}  // namespace village
