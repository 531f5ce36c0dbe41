#pragma once
// The loading screen's progress bar and per-cent label, shared by the boot loader and the scene
// loader. A background load reports 0 … 0.9 while it prepares (0.9 = ready to show), then done.

#include <memory>
#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace village {

class Engine;

// The share of the load done, 0 to 1, from the loader's progress.
float loadShare(float progress);
// The label for a share: its whole per cent followed by "%" (0.6 of 0.9 shows "66%").
std::string loadPercentText(float share);

// Writes the share of a load with this progress into the bar and the label (either may be absent).
void showLoadShare(float progress, const Ref<Slider>& slider, const Ref<Text>& text);
// Each frame until `op` is done, writes its share into `slider` and `text`.
Routine showLoadProgress(std::shared_ptr<LoadOperation> op, Ref<Slider> slider, Ref<Text> text);
// Shows the loading screen, starts loading scene `buildIndex` in the background and follows it
// until the new scene replaces the current one.
Routine loadSceneBehindScreen(Engine& engine, int buildIndex, Ref<GameObject> loadingScreen,
                              Ref<Slider> slider, Ref<Text> text);

}  // namespace village
