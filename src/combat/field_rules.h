#pragma once
// Small rules every fighting figure shares: what counts as alive, which target comes last in a
// list, and how a figure walks up to, stops at and turns towards a target. Dead figures are only
// hidden, so "shown" is the test for alive everywhere.

#include <vector>

#include "platform/scene/game_object.h"

namespace village {

class movement;

inline bool shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}
inline bool shown(const Ref<GameObject>& o) {
    return shown(o.get());
}

// The last shown object of a list, in list order; null when none is shown.
GameObject* lastShown(const std::vector<Ref<GameObject>>& list);
// The shown object nearest to `from` that is nearer than `best` (of equally near ones the first
// in the list); null when none is.
GameObject* nearestShown(const std::vector<Ref<GameObject>>& list, const GameObject& from,
                         float best);

float distanceBetween(const GameObject& a, const GameObject& b);

// Makes `list` a copy of `source`. Most times it is one already, which a look at the two as the
// lives they point at finds without reaching any of the objects.
void copyList(std::vector<Ref<GameObject>>& list, const std::vector<Ref<GameObject>>& source);

// Asks memory ahead for what a walk over the list reads a few places after `i` (prefetch.h): a
// big battle's lists are long and their objects lie scattered over the heap.
void prefetchAhead(const std::vector<Ref<GameObject>>& list, std::size_t i);

// Walks the figure to `target` plus `adj` (the walk follows a moving target).
void walkTo(movement& m, GameObject& target, Vec2 adj);
// Ends a walk where the figure stands.
void stopWalking(movement& m, GameObject& self);
// Turns a standing figure to face its target (called each physics step).
void faceTarget(movement& m, const GameObject& self, const GameObject& target);

}  // namespace village
