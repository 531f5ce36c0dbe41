#include "platform/sdl/modal.h"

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

GameObject* topModal(const Scene& scene) {
    GameObject* top = nullptr;
    for (const auto& obj : scene.objects())
        if (obj && isModalRoot(*obj)) top = obj.get();
    return top;
}

bool within(const GameObject& obj, const GameObject& root) {
    return &obj == &root || obj.transform().isChildOf(root);
}

}  // namespace village
