#pragma once
// Screens that take over: a shown top-level object with a panel over the whole reference screen
// (the loading screen, the pause, win and defeat screens, a shop) is modal. It is drawn over
// everything built before or after it, and while it is up only its own buttons take taps and keys.

#include <vector>

namespace village {

class GameObject;
class Scene;

// The modal screens shown, in creation order (the last is on top).
std::vector<GameObject*> modalRoots(const Scene& scene);
// The modal screen shown last in creation order, or null.
GameObject* topModal(const Scene& scene);
bool isModalRoot(const GameObject& obj);
// Whether `obj` is `root` or lies under it.
bool within(const GameObject& obj, const GameObject& root);

}  // namespace village
