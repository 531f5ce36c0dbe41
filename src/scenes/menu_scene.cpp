#include "core/colletion.h"
#include "core/load.h"
#include "platform/ui/button.h"
#include "scenes/scene_parts.h"
#include "scenes/services_menu.h"
#include "scenes/sound_switches.h"

namespace village {
namespace {

Button& addButton(Scene& scene, const char* name, const WidgetLayout& w) {
    Button& b = scene.createObject(name).addComponent<Button>();
    b.rect = w.rect;
    b.label = w.label;
    b.shortcut = w.shortcut;
    return b;
}

}  // namespace

void buildMenuScene(Scene& scene, const MenuLayout& layout) {
    colletion& wallet = scene.createObject("wallet").addComponent<colletion>();
    wallet.coinTxt = addLabel(scene, "coins", layout.coins);
    wallet.gemsTxt = addLabel(scene, "gems", layout.gems);

    const LoadingScreen loading = addLoadingScreen(scene, layout);
    load& loader = scene.createObject("loader").addComponent<load>();
    loader.loadingScreen = loading.screen;
    loader.slider = loading.bar;
    loader.text = loading.percent;

    // The loader takes the scene number minus one.
    addButton(scene, "campaign", layout.campaign)
        .bind(loader, "levelLoad", std::to_string(layout.campaign.scene - 1));
    addButton(scene, "duel", layout.duel)
        .bind(loader, "levelLoad", std::to_string(layout.duel.scene - 1));
    addSoundSwitches(scene, layout.music, layout.sound);
    buildServicesMenu(scene, wallet);
}

}  // namespace village
