#include "scenes/lobby_button.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "scenes/lobby_scene.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_layout.h"

namespace village {

Button& addOnlineButton(Scene& scene, const MenuLayout& layout) {
    // Beside the other play buttons: the first free place of the menu.
    Engine& engine = scene.engine();
    return menuButton(scene, "online", menuExtraSlot(layout, 0), "ONLINE", "O", nullptr,
                      "openLobby", "", [&engine] { engine.loader().load(kLobbySceneIndex); });
}

}  // namespace village
