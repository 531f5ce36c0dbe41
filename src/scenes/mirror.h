#pragma once
// The field is symmetric about x = 0: the right-hand village (the duel's computer, the online
// match's opponent) is built as mirrored copies of the left-hand village's scene objects.

#include <map>
#include <type_traits>
#include <vector>

#include "platform/base/vec2.h"
#include "platform/scene/scene.h"
#include "workers/farming.h"
#include "workers/treeCutter.h"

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

// A right-hand gatherer: nobody steers it, and it works the mirrored fields, trees or rocks.
template <class G>
void mirrorGatherer(G& g, Mirror& mirror) {
    g.controler.reset();
    if constexpr (std::is_same_v<G, farming>) {
        g.multiPlayer = true;
        g.paddys = mirror.list(g.paddys);
    } else if constexpr (std::is_same_v<G, treeCutter>) {
        g.muiltyPlayer = true;
        g.trees = mirror.list(g.trees);
    } else {
        g.muiltyPlayer = true;
        g.rocks = mirror.list(g.rocks);
    }
}

}  // namespace village
