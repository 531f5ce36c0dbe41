/*
 * Sets or lifts the boost for a list of units, skipping empty references. Results come from the
 * base values passed in, not from the unit's current ones, so repeated calls do not compound.
 */
#include "combat/speedBoost.h"

#include "combat/fighter.h"
#include "platform/animation/animator.h"
#include "platform/scene/game_object.h"
#include "workers/gatherer.h"
#include "workers/movement.h"

namespace village {

void speedBoost(const std::vector<Ref<GameObject>>& people, bool workers, float rate, float move,
                bool on) {
    for (const Ref<GameObject>& r : people) {
        GameObject* unit = r.get();
        if (!unit) continue;
        if (workers) {
            if (auto* g = unit->getComponent<Gatherer>()) g->rate = on ? rate * 2 : rate;
        } else if (auto* f = unit->getComponent<fighter>()) {
            // This is an interval, so it is halved: 1.2 seconds becomes 0.6.
            f->fightRate = on ? rate * 0.5f : rate;
        }
        if (auto* m = unit->getComponent<movement>()) m->step = on ? move * 2 : move;
        if (auto* anim = unit->getComponent<Animator>()) anim->SetBool("speed", on);
    }
}

}  // namespace village
