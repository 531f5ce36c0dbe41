#include "audio_ui/audioManage.h"
#include "core/colletion.h"
#include "core/load.h"
#include "platform/ui/button.h"
#include "scenes/scene_parts.h"

namespace village {
namespace {

Button& addButton(Scene& scene, const char* name, const WidgetLayout& w) {
    Button& b = scene.createObject(name).addComponent<Button>();
    b.rect = w.rect;
    b.label = w.label;
    b.shortcut = w.shortcut;
    return b;
}

// The sound manager came with the start scene and lives on, so the switches reach whichever
// one is alive when they are pressed.
void bindToSoundManager(Button& b, const char* operation) {
    b.actionName = operation;
    b.action = [op = std::string(operation)] {
        if (audioManage::instance) audioManage::instance->call(op);
    };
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
    bindToSoundManager(addButton(scene, "music", layout.music), "MusicVoioumChange");
    bindToSoundManager(addButton(scene, "sound", layout.sound), "voloumChange");
}

}  // namespace village
