#pragma once
// The field is symmetric about x = 0: the right-hand village (the duel's computer, the online
// match's opponent) is built as mirrored copies of the left-hand village's scene objects.

#include <map>
#include <vector>

#include "platform/base/vec2.h"
#include "platform/scene/scene.h"

namespace village {

inline Vec2 mirrored(Vec2 p) {
    return {-p.x, p.y};
}

// The first behaviour of a kind in a scene being built, hidden objects included.
template <class B>
B* firstBuilt(const Scene& scene) {
    const auto all = scene.findAll<B>(true);
    return all.empty() ? nullptr : all.front();
}

// Copies of left-hand objects standing mirrored; each object is copied once, however often asked.
class Mirror {
  public:
    explicit Mirror(Scene& scene) : scene_(scene) {}

    GameObject& of(GameObject& original);
    GameObject* of(GameObject* original) { return original ? &of(*original) : nullptr; }
    GameObject* of(const Ref<GameObject>& original) { return of(original.get()); }
    // The mirrored copies' behaviours of the same kind, in the same order.
    template <class B>
    std::vector<Ref<B>> list(const std::vector<Ref<B>>& originals) {
        std::vector<Ref<B>> out;
        for (const Ref<B>& r : originals) {
            if (B* b = r.get()) out.emplace_back(of(b->gameObject()).template getComponent<B>());
        }
        return out;
    }

  private:
    Scene& scene_;
    std::map<const GameObject*, GameObject*> done_;
};

}  // namespace village
