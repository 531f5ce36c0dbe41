#include "platform/sdl/modal.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/ui/panel.h"

namespace village {

bool isModalRoot(const GameObject& obj) {
    if (obj.transform().parent() || !obj.activeInHierarchy()) return false;
    const Panel* p = obj.getComponent<Panel>();
    return p && p->enabled() && p->rect.position.x <= 0 && p->rect.position.y <= 0 &&
           p->rect.position.x + p->rect.size.x >= RectLayout::kReferenceWidth &&
           p->rect.position.y + p->rect.size.y >= RectLayout::kReferenceHeight;
}

std::vector<GameObject*> modalRoots(const Scene& scene) {
    // Only objects with a panel can be screens: asking the panels spares a walk over every figure.
    std::vector<GameObject*> roots;
    for (Panel* p : scene.findAll<Panel>(true)) {
        GameObject& obj = p->gameObject();
        if (isModalRoot(obj) && std::find(roots.begin(), roots.end(), &obj) == roots.end())
            roots.push_back(&obj);
    }
    if (roots.size() < 2) return roots;
    // The panels come in their own creation order; a panel added to an older object would not
    // follow the objects'.
    std::vector<GameObject*> ordered;
    for (const auto& obj : scene.objects())
        if (obj && std::find(roots.begin(), roots.end(), obj.get()) != roots.end())
            ordered.push_back(obj.get());
    return ordered;
}

GameObject* topModal(const Scene& scene) {
    const std::vector<GameObject*> roots = modalRoots(scene);
    return roots.empty() ? nullptr : roots.back();
}

bool within(const GameObject& obj, const GameObject& root) {
    return &obj == &root || obj.transform().isChildOf(root);
}

}  // namespace village
