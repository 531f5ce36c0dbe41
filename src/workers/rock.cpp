/*
 * Shrinks the rock from scale 108 to 54 while its amount falls from about 10000 to 5000; the clamp
 * holds the size outside that range.
 */
#include "workers/rock.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace village {

void rock::showAmount() {
    GameObject* own = ownObject().get();
    if (!own) return;
    const float s = std::clamp(amount / 92.59f, 54.0f, 108.0f);
    own->transform().setLocalScale({s, s});
}

}  // namespace village
