#pragma once
// How the physics world calls a hook on an object: every enabled behaviour of a shown object of a
// running scene, in order, until a hook hides the object.

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace village {

template <class Fn>
void tellBehaviours(GameObject& obj, Fn&& fn) {
    if (!obj.activeInHierarchy() || obj.scene().building()) return;
    const auto& list = obj.behaviours();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i].get();
        if (!b->enabled()) continue;
        fn(*b);
        if (!obj.activeInHierarchy()) return;  // a hook hid it: it hears nothing more
    }
}

}  // namespace village
