#pragma once
// The 20-second speed boost of a spawner's people, the same in the campaign and the online match:
// gatherers work twice as fast, fighters strike twice as often, everyone walks twice as far a
// step, and the animators play their "speed" look. Switched off, the base values come back.

#include <vector>

#include "platform/scene/object.h"

namespace village {

class GameObject;

// `workers`: the spawner makes gatherers (else fighters); `rate` and `move` are its base work rate
// (or strike interval) and walking step.
void speedBoost(const std::vector<Ref<GameObject>>& people, bool workers, float rate, float move,
                bool on);

}  // namespace village
