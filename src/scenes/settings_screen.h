#pragma once
// The settings screen, opened from the menu and from a level's pause screen: music and sound
// levels on two sliders, full screen and the interface's size (desktop), and on desktop a button
// that ends the game. Each change is saved at once (a slider's when the finger lifts) and answered
// on screen, and by ear where it is about sound.

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/ui/rect_layout.h"

namespace village {

class Button;
class GameObject;
class Scene;
class Text;
class ValueSlider;

class settingsScreen : public Behaviour {
    VILLAGE_BEHAVIOUR(settingsScreen)
  public:
    Ref<ValueSlider> musicSlider, soundSlider;
    Ref<Text> musicValue, soundValue;  // the levels in percent beside the sliders
    Ref<Button> fullScreenButton, sizeButton;

    // Shown: the controls read what is saved, and the window's own state.
    void onEnable() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    // Levels in percent. `save` writes them: a slider saves once the finger lifts. The − and +
    // buttons (operations stepMusicVolume and stepSoundVolume, by a signed percent) save at once.
    void setMusicVolume(int percent, bool save);
    void setSoundVolume(int percent, bool save);
    void toggleFullScreen();
    void nextUiScale();
    void quitGame();
    void closeSettings();

  private:
    void showLevels(int music, int sound);
    void showFullScreen(bool on);
    void showSize(int percent);
    bool fullScreen_ = false;
    int uiScale_ = 100;
};

// The screen, hidden, built over everything made before it (so it is the top screen when shown).
settingsScreen& buildSettingsScreen(Scene& scene);
// The SETTINGS button that opens it, under `parent` when one is given.
Button& settingsButton(Scene& scene, settingsScreen& screen, RectLayout at,
                       GameObject* parent = nullptr, const std::string& shortcut = "T");

}  // namespace village
