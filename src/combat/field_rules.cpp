/*
 * Gathers the list walks and movement orders that the fighting figures call from their watch,
 * fight and physics steps. Nothing is kept between calls: the walks read the list they are given,
 * and the orders act through the figure's `movement`.
 */
#include "combat/field_rules.h"

#include <cstring>

#include "platform/base/prefetch.h"
#include "platform/scene/nearest_index.h"
#include "workers/movement.h"

namespace village {

void prefetchAhead(const std::vector<Ref<GameObject>>& list, std::size_t i) {
    // A reference reaches its object through its life: the lives two strides ahead, the objects
    // one stride ahead, by when their lives have come.
    constexpr std::size_t kAhead = 6;
    // With a stride of 6, step 0 asks for life 12 and object 6. Adding to `i` rather than
    // subtracting from the size keeps the unsigned arithmetic from wrapping on short lists.
    if (i + 2 * kAhead < list.size()) prefetchMemory(list[i + 2 * kAhead].life().get());
    if (i + kAhead < list.size()) {
        if (const GameObject* o = list[i + kAhead].get()) o->prefetch();
    }
}

void copyList(std::vector<Ref<GameObject>>& list, const std::vector<Ref<GameObject>>& source) {
    // The byte comparison below is valid only while a reference is a single pointer.
    static_assert(sizeof(Ref<GameObject>) == sizeof(Life*));
    const std::size_t n = source.size();
    // Order counts, so the same objects in another order are copied again. Empty lists skip
    // `memcmp`, which must not be given null pointers even for zero bytes.
    if (list.size() == n &&
        (n == 0 || std::memcmp(list.data(), source.data(), n * sizeof(Life*)) == 0)) {
        return;
    }
    list = source;
}

GameObject* lastShown(const std::vector<Ref<GameObject>>& list) {
    GameObject* found = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        prefetchAhead(list, i);
        if (shown(list[i])) found = list[i].get();
    }
    return found;
}

GameObject* nearestShown(const std::vector<Ref<GameObject>>& list, const GameObject& from,
                         float best) {
    return NearestIndex::nearestShown(list, from.transform().position(), best);
}

float distanceBetween(const GameObject& a, const GameObject& b) {
    return Vec2::distance(a.transform().position(), b.transform().position());
}

void walkTo(movement& m, GameObject& target, Vec2 adj) {
    m.setWorkPlace(target, adj);
}

void stopWalking(movement& m, GameObject& self) {
    // The figure becomes its own destination with no offset, so there is no way left to go.
    m.setWorkPlace(self, Vec2{});
}

void faceTarget(movement& m, const GameObject& self, const GameObject& target) {
    if (m.getIsmove()) return;
    const float dx = self.transform().localPosition().x - target.transform().localPosition().x;
    // At self x 5 and target x 3, dx is 2 and the figure must face left; equal x also counts as
    // left.
    if (dx >= 0 && !m.faceLeft)
        m.flip();
    else if (dx < 0 && m.faceLeft)
        m.flip();
}

}  // namespace village
