#include "combat/catDamage.h"

#include "core/keys.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "workers/health.h"

namespace village {

// On the first enabling rather than at start: the area is switched on mid-frame and its first
// contacts arrive in the next physics step, before the start step would have run.
void catDamage::onEnable() {
    if (configured) return;
    configured = true;
    if (!dualmood) damage = keys::get(engine().settings(), keys::catDamage);
}

void catDamage::onTriggerEnter(GameObject& other) {
    debugLog("triger");
    if (!other.compareTag(dualmood ? "Player" : "enemy") || !other.activeInHierarchy()) return;
    if (health* h = other.getComponent<health>()) h->removeHealth(damage);
}

void catDamage::visit(Fields& f) {
    f("hit", hit);
    f("isdamage", isdamage);
    f("damage", damage);
    f("dualmood", dualmood);
}

}  // namespace village
