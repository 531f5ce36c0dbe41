#include "core/firstScene.h"

#include "core/loading_progress.h"
#include "platform/scene/engine.h"

namespace village {

void firstScene::awake() {
    // A moment's delay lets the start scene show one frame before the menu load begins.
    invoke([this] { levelLoad(); }, 0.01f);
}

void firstScene::levelLoad() {
    engine().requestResolution(1920, 1080, true);
    engine().setTargetFrameRate(60);
    loadasy(1);
}

void firstScene::loadasy(int i) {
    startRoutine(loadSceneBehindScreen(engine(), i, loadingScreen, slider, text));
}

void firstScene::visit(Fields& f) {
    f("loadingScreen", loadingScreen);
    f("slider", slider);
    f("text", text);
}

}  // namespace village
