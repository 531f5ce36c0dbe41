/*
 * Switches the menu panel's active state, from code or through two named operations, and does
 * nothing while panelMenu refers to no object.
 */
#include "audio_ui/UIManager.h"

#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"

namespace village {

void UIManager::ShowMenu() {
    if (GameObject* p = panelMenu.get()) p->setActive(true);
}

void UIManager::HideMenu() {
    if (GameObject* p = panelMenu.get()) p->setActive(false);
}

void UIManager::operations(Operations& ops) {
    ops("ShowMenu", [this] { ShowMenu(); });
    ops("HideMenu", [this] { HideMenu(); });
}

}  // namespace village
