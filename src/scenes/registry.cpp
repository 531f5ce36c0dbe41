/*
 * Ties each build number and name to a builder the loader can call with a Scene, after reading the
 * menu layout and the sound table once for all of them. The builders keep their own copies of that
 * data, so no scene depends on this function's locals. Menu, campaign, duel and mul add the sound
 * manager before their own objects, while the start scene's builder takes the sounds itself. The
 * file also holds two helpers, for labels and for the loading screen.
 */
#include "scenes/registry.h"

#include <iostream>

#include "audio_ui/soundTable.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/panel.h"
#include "scenes/campaign_scene.h"
#include "scenes/dressing.h"
#include "scenes/duel_scene.h"
#include "scenes/field_scene.h"
#include "scenes/lobby_scene.h"
#include "scenes/mul_scene.h"
#include "scenes/scene_parts.h"

namespace village {

bool registerScenes(SceneLoader& loader, const std::string& dataDir, std::string* error) {
    std::optional<MenuLayout> layout = loadMenuLayout(dataDir + "/menu.json", error);
    // Leaving before the first add is what keeps a failed read from registering half the scenes.
    if (!layout) return false;
    // A bad sound recipe only silences that sound.
    std::vector<std::string> soundErrors;
    std::vector<sound> sounds = loadSoundTable(dataDir + "/sounds.json", &soundErrors);
    for (const std::string& e : soundErrors) debugLog(e);
    // Layout and sounds are captured by value: a builder that runs after this function returns
    // would find references to its locals dangling.
    loader.add(0, "start", [layout = *layout, sounds](Scene& s) {
        buildStartScene(s, layout, sounds);
    });
    // A game started on a later scene (--scene) still gets its sound manager there.
    loader.add(1, "menu", [layout = *layout, sounds](Scene& s) {
        addSoundManager(s, sounds);
        buildMenuScene(s, layout);
        dressMenu(s);
    });
    loader.add(2, "campaign", [layout = *layout, sounds](Scene& s) {
        addSoundManager(s, sounds);
        buildCampaignScene(s, layout);
        dressCampaign(s);
    });
    loader.add(3, "duel", [layout = *layout, sounds](Scene& s) {
        addSoundManager(s, sounds);
        buildDuelScene(s, layout);
        dressCampaign(s);
    });
    loader.add(kLobbySceneIndex, "lobby", [layout = *layout](Scene& s) { buildLobbyScene(s, layout); });
    loader.add(5, "mul", [layout = *layout, sounds](Scene& s) {
        addSoundManager(s, sounds);
        buildMulScene(s, layout);
        dressCampaign(s);
    });
    // Not part of the game's scene order: the village half on its own, for tests and village-sim.
    loader.add(kFieldSceneIndex, "field", [](Scene& s) { buildFieldScene(s); });
    return true;
}

void registerScenes(SceneLoader& loader) {
    std::string error;
    if (registerScenes(loader, dataFolder(), &error)) return;
    std::cerr << "village: no scenes: " << error << "\n";
    debugLog("no scenes: " + error);
}

// Sets place and font size and leaves the text empty for the caller, as the loading screen does
// with its "0%".
Text& addLabel(Scene& scene, const char* name, const WidgetLayout& w, GameObject* parent) {
    Text& t = scene.createObject(name, parent).addComponent<Text>();
    t.rect = w.rect;
    t.fontSize = w.fontSize;
    return t;
}

LoadingScreen addLoadingScreen(Scene& scene, const MenuLayout& layout) {
    GameObject& screen = scene.createObject("loading screen");
    Panel& back = screen.addComponent<Panel>();
    back.rect = layout.loadingScreen.rect;
    back.color = {0, 0, 0, 1};
    Slider& bar = scene.createObject("loading bar", &screen).addComponent<Slider>();
    bar.rect = layout.loadingBar.rect;
    Text& percent = addLabel(scene, "loading percent", layout.loadingPercent, &screen);
    percent.text = "0%";
    // Bar and percent are children of the screen, so this one switch hides all three. The returned
    // pointers do not own the objects.
    screen.setActive(false);
    return {&screen, &bar, &percent};
}

}  // namespace village
