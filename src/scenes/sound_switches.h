#pragma once
// The music and sound switches: a button each, whose picture shows whether its kind is on and
// which flips it when pressed. The menu and the level's pause screen place them alike.

#include "scenes/menu_layout.h"

namespace village {

class GameObject;
class Scene;
class mute;

struct SoundSwitches {
    mute* music = nullptr;
    mute* sound = nullptr;
};

// The two buttons at the given places, under `parent` when one is given.
SoundSwitches addSoundSwitches(Scene& scene, const WidgetLayout& music, const WidgetLayout& sound,
                               GameObject* parent = nullptr);

}  // namespace village
