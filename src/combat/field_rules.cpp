#include "combat/field_rules.h"

#include "workers/movement.h"

namespace village {

GameObject* lastShown(const std::vector<Ref<GameObject>>& list) {
    GameObject* found = nullptr;
    for (const Ref<GameObject>& r : list) {
        if (shown(r)) found = r.get();
    }
    return found;
}

GameObject* nearestShown(const std::vector<Ref<GameObject>>& list, const GameObject& from,
                         float best) {
    GameObject* found = nullptr;
    for (const Ref<GameObject>& r : list) {
        GameObject* o = r.get();
        if (!shown(o)) continue;
        const float d = distanceBetween(from, *o);
        if (d < best) {
            best = d;
            found = o;
        }
    }
    return found;
}

float distanceBetween(const GameObject& a, const GameObject& b) {
    return Vec2::distance(a.transform().position(), b.transform().position());
}

void walkTo(movement& m, GameObject& target, Vec2 adj) {
    m.setWorkPlace(target, adj);
}

void stopWalking(movement& m, GameObject& self) {
    m.setWorkPlace(self, Vec2{});
}

void faceTarget(movement& m, const GameObject& self, const GameObject& target) {
    if (m.getIsmove()) return;
    const float dx = self.transform().localPosition().x - target.transform().localPosition().x;
    if (dx >= 0 && !m.faceLeft)
        m.flip();
    else if (dx < 0 && m.faceLeft)
        m.flip();
}

}  // namespace village
