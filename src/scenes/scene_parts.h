#pragma once
// The builders of each scene, and the pieces they share.

#include <vector>

#include "audio_ui/sound.h"
#include "platform/scene/scene.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/menu_layout.h"

namespace village {

// Build number 0: the loading screen, the boot loader, the managers that live on, the play clock.
void buildStartScene(Scene& scene, const MenuLayout& layout, const std::vector<sound>& sounds);
// The sound manager for a scene a game may start on (--scene), when none lives yet; without it
// the music and sound switches would have nothing to show.
void addSoundManager(Scene& scene, const std::vector<sound>& sounds);
// Build number 1: the wallet, the mode buttons, the music and sound switches, the settings.
void buildMenuScene(Scene& scene, const MenuLayout& layout);

struct LoadingScreen {
    GameObject* screen;
    Slider* bar;
    Text* percent;
};
// The loading screen, hidden until a load shows it.
LoadingScreen addLoadingScreen(Scene& scene, const MenuLayout& layout);
Text& addLabel(Scene& scene, const char* name, const WidgetLayout& w, GameObject* parent = nullptr);

}  // namespace village
