#include "audio_ui/audioManage.h"
#include "core/firstScene.h"
#include "core/gametime.h"
#include "scenes/scene_parts.h"
#include "services/AdsManager.h"
#include "services/PlayGamesController.h"

namespace village {

void buildStartScene(Scene& scene, const MenuLayout& layout, const std::vector<sound>& sounds) {
    const LoadingScreen loading = addLoadingScreen(scene, layout);
    firstScene& boot = scene.createObject("boot").addComponent<firstScene>();
    boot.loadingScreen = loading.screen;
    boot.slider = loading.bar;
    boot.text = loading.percent;

    // The managers keep themselves alive across loads; the play clock is kept with them so that
    // every scene's play time counts towards the free spins.
    scene.createObject("audio").addComponent<audioManage>().sounds = sounds;
    scene.createObject("ads").addComponent<AdsManager>();
    scene.createObject("game services").addComponent<PlayGamesController>();
    GameObject& clock = scene.createObject("play clock");
    clock.addComponent<gametime>();
    scene.dontDestroyOnLoad(clock);
}

void addSoundManager(Scene& scene, const std::vector<sound>& sounds) {
    if (!audioManage::instance) scene.createObject("audio").addComponent<audioManage>().sounds = sounds;
}

}  // namespace village
