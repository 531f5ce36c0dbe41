/*
 * Scales the field with its remaining food: 925.9 or more is full size, and 463 about half.
 */
#include "workers/paddy.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace village {

void paddy::showAmount() {
    GameObject* own = ownObject().get();
    if (!own) return;
    const float s = std::clamp(amount / 925.9f, 0.0f, 1.0f);
    own->transform().setLocalScale({s, s});
}

}  // namespace village
