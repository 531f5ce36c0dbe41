#include "combat/catDamage.h"

#include "core/keys.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "workers/health.h"

namespace village {

void catDamage::start() {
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
