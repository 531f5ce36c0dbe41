/*
 * Shows the player's settings and applies each change to the engine as it is made.
 * buildSettingsScreen puts the widgets under one hidden root and ties them to the settingsScreen
 * component there: buttons run its operations by name, while sliders call the volume setters
 * directly. The stored settings are the shared state, read afresh by onEnable and by the volume
 * setters, and the show functions bring the controls into line. fullScreen_ and uiScale_ hold what
 * was last shown, and the next toggle or size step starts from them.
 */
#include "scenes/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio_ui/audioManage.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "platform/scene/window_control.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/interface_scale.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/value_slider.h"
#include "scenes/settings_prefs.h"

namespace village {
namespace {

RectLayout box(float x, float y, float w, float h) {
    return {{x, y}, {w, h}};
}

// Whether the game may end itself and fill the display: not in a browser's tab, whose page
// owns both.
#ifdef __EMSCRIPTEN__
constexpr bool kDesktop = false;
#else
constexpr bool kDesktop = true;
#endif

Text& label(Scene& scene, const char* name, RectLayout at, int size, GameObject& parent,
            TextAlignment align = TextAlignment::Left) {
    Text& t = scene.createObject(name, &parent).addComponent<Text>();
    t.rect = at;
    t.fontSize = size;
    t.alignment = align;
    return t;
}

Button& button(Scene& scene, const char* name, RectLayout at, const char* caption,
               const char* shortcut, GameObject& parent, settingsScreen& screen,
               const char* operation) {
    Button& b = scene.createObject(name, &parent).addComponent<Button>();
    b.rect = at;
    b.label = caption;
    b.shortcut = shortcut;
    b.bind(screen, operation);
    return b;
}

// Rounds to the nearest whole number, so a float just under a step, such as 34.999, gives 35 where
// a plain cast would give 34.
int percentOf(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

void settingsScreen::onEnable() {
    const PlayerPrefs prefs = readPlayerPrefs(engine().settings());
    showLevels(prefs.musicVolume, prefs.soundVolume);
    // The window may have been switched with F11 since, or refused: it is the one to ask.
    const WindowControl* w = engine().window();
    showFullScreen(w ? w->fullScreen() : prefs.fullScreen);
    showSize(prefs.uiScale);
}

void settingsScreen::visit(Fields& f) {
    f("musicSlider", musicSlider);
    f("soundSlider", soundSlider);
    f("musicValue", musicValue);
    f("soundValue", soundValue);
    f("fullScreenButton", fullScreenButton);
    f("sizeButton", sizeButton);
}

void settingsScreen::operations(Operations& ops) {
    // atoi reads text that is no number as 0, so such an argument sets the level to 0, whereas in
    // the step operations below it changes nothing.
    ops.withArgument("setMusicVolume",
                     [this](const std::string& v) { setMusicVolume(std::atoi(v.c_str()), true); });
    ops.withArgument("setSoundVolume",
                     [this](const std::string& v) { setSoundVolume(std::atoi(v.c_str()), true); });
    ops.withArgument("stepMusicVolume", [this](const std::string& v) {
        // Steps from the saved level and leaves the limits to the setter: 95 with "10" makes 105,
        // which is clamped to 100.
        setMusicVolume(readPlayerPrefs(engine().settings()).musicVolume + std::atoi(v.c_str()), true);
    });
    ops.withArgument("stepSoundVolume", [this](const std::string& v) {
        setSoundVolume(readPlayerPrefs(engine().settings()).soundVolume + std::atoi(v.c_str()), true);
    });
    ops("toggleFullScreen", [this] { toggleFullScreen(); });
    ops("nextUiScale", [this] { nextUiScale(); });
    ops("quitGame", [this] { quitGame(); });
    ops("closeSettings", [this] { closeSettings(); });
}

// The new level replaces the stored one in a local copy of the settings, so the mixer and the
// display follow a drag while the store keeps the old level until a call with `save`. The other
// volume is passed on as saved.
void settingsScreen::setMusicVolume(int percent, bool save) {
    percent = std::clamp(percent, 0, 100);
    PlayerPrefs prefs = readPlayerPrefs(engine().settings());
    prefs.musicVolume = percent;
    if (save) keys::set(engine().settings(), keys::musicVolume, percent);
    // The music is playing: it is its own answer, louder or softer under the finger.
    applySoundLevels(engine(), prefs);
    showLevels(prefs.musicVolume, prefs.soundVolume);
}

void settingsScreen::setSoundVolume(int percent, bool save) {
    percent = std::clamp(percent, 0, 100);
    PlayerPrefs prefs = readPlayerPrefs(engine().settings());
    prefs.soundVolume = percent;
    if (save) {
        keys::set(engine().settings(), keys::soundVolume, percent);
        // A sample of the new level once the finger lifts.
        if (audioManage* a = audioManage::instance) a->clickSound();
    }
    applySoundLevels(engine(), prefs);
    showLevels(prefs.musicVolume, prefs.soundVolume);
}

void settingsScreen::toggleFullScreen() {
    // Flips the state last shown, which need not be the saved one, since onEnable prefers the
    // window's own answer.
    const bool on = !fullScreen_;
    keys::set(engine().settings(), keys::fullScreen, on ? 1 : 0);
    if (WindowControl* w = engine().window()) {
        w->setFullScreen(on);
        // Asks the window again instead of trusting `on`: if the switch was refused, the label
        // tells the real state, while the saved key keeps the player's wish.
        showFullScreen(w->fullScreen());
    } else {
        showFullScreen(on);  // kept for the next game in a window
    }
}

void settingsScreen::nextUiScale() {
    // The qualifier is needed, because the member of the same name hides the free function. Sizes
    // go 100, 125, 150 and back to 100.
    const int next = village::nextUiScale(uiScale_);
    keys::set(engine().settings(), keys::uiScale, next);
    InterfaceScale::set(static_cast<float>(next) / 100.0f);
    showSize(next);
}

void settingsScreen::quitGame() {
    // The operation is registered in a browser build too, but does nothing there.
    if (kDesktop) engine().requestQuit();
}

void settingsScreen::closeSettings() {
    // This is the root object, so the cover, the frame and all the controls go with it.
    gameObject().setActive(false);
}

void settingsScreen::showLevels(int music, int sound) {
    // A slider under the finger is left alone, since writing a value back could pull it away
    // mid-drag. The percentages below are updated regardless.
    if (ValueSlider* s = musicSlider.get(); s && !s->held()) s->setValue(static_cast<float>(music));
    if (ValueSlider* s = soundSlider.get(); s && !s->held()) s->setValue(static_cast<float>(sound));
    if (Text* t = musicValue.get()) t->text = std::to_string(music) + "%";
    if (Text* t = soundValue.get()) t->text = std::to_string(sound) + "%";
}

void settingsScreen::showFullScreen(bool on) {
    // Remembered even without a button to label, as in a browser build, where fullScreenButton is
    // never set.
    fullScreen_ = on;
    if (Button* b = fullScreenButton.get()) b->label = on ? "FULL SCREEN: ON" : "FULL SCREEN: OFF";
}

void settingsScreen::showSize(int percent) {
    uiScale_ = percent;
    if (Button* b = sizeButton.get()) b->label = "INTERFACE: " + std::to_string(percent) + "%";
}

settingsScreen& buildSettingsScreen(Scene& scene) {
    GameObject& root = scene.createObject("settings screen");
    // Over the whole screen, so that it is the screen that takes the input while it is up.
    Panel& cover = root.addComponent<Panel>();
    cover.rect = box(0, 0, RectLayout::kReferenceWidth, RectLayout::kReferenceHeight);
    cover.color = {0, 0, 0, 0.55f};
    Panel& frame = scene.createObject("frame", &root).addComponent<Panel>();
    frame.rect = box(440, 130, 1040, 860);
    frame.color = {0.08f, 0.1f, 0.16f, 0.97f};
    settingsScreen& screen = root.addComponent<settingsScreen>();

    label(scene, "title", box(490, 160, 600, 90), 64, root).text = "SETTINGS";
    button(scene, "back", box(1220, 160, 220, 90), "BACK", "Esc", root, screen, "closeSettings");

    struct Row {
        const char* name;
        // Pointers to the screen's own references, which the loop fills in once each row's widgets
        // exist.
        Ref<ValueSlider>* slider;
        Ref<Text>* value;
        void (settingsScreen::*set)(int, bool);
        const char* step;             // the operation of the − and + buttons
        const char *softer, *louder;  // their keys
    };
    const Row rows[] = {{"MUSIC", &screen.musicSlider, &screen.musicValue,
                         &settingsScreen::setMusicVolume, "stepMusicVolume", "Z", "X"},
                        {"SOUND", &screen.soundSlider, &screen.soundValue,
                         &settingsScreen::setSoundVolume, "stepSoundVolume", "C", "V"}};
    float y = 300;
    for (const Row& row : rows) {
        label(scene, row.name, box(490, y, 220, 90), 48, root).text = row.name;
        // Steps of a tenth either side of the bar, for keys and for a finger that likes buttons.
        button(scene, "softer", box(710, y, 90, 90), "-", row.softer, root, screen, row.step)
            .actionArgument = "-10";
        button(scene, "louder", box(1190, y, 90, 90), "+", row.louder, root, screen, row.step)
            .actionArgument = "10";
        ValueSlider& s = scene.createObject(std::string(row.name) + " level", &root)
                             .addComponent<ValueSlider>();
        // The 36-high bar is centred on the 90-high buttons (27 + 36 + 27) and stands 50 clear of
        // each: they end at 800 and start at 1190, the bar runs from 850 to 1140.
        s.rect = box(850, y + 27, 290, 36);
        s.minValue = 0;
        s.maxValue = 100;
        s.step = 5;
        // `set` is copied because the row table ends with this function. `screen` is held by
        // reference, and lives on the root above the slider.
        s.onChange = [&screen, set = row.set](float v) { (screen.*set)(percentOf(v), false); };
        s.onRelease = [&screen, set = row.set](float v) { (screen.*set)(percentOf(v), true); };
        *row.slider = &s;
        *row.value = &label(scene, "value", box(1290, y, 150, 90), 48, root, TextAlignment::Right);
        y += 140;
    }
    // The captions of this button and the next start empty; showFullScreen and showSize write them
    // when onEnable runs.
    if (kDesktop) {
        screen.fullScreenButton = &button(scene, "full screen", box(490, 600, 460, 110), "",
                                          "F", root, screen, "toggleFullScreen");
    }
    // Beside the full-screen button it starts at 970, 20 after that one ends. Alone it runs from
    // 730 to 1190, centred on 960, the middle of the reference width.
    screen.sizeButton = &button(scene, "interface size", box(kDesktop ? 970 : 730, 600, 460, 110),
                                "", "I", root, screen, "nextUiScale");
    if (kDesktop)
        button(scene, "quit game", box(730, 790, 460, 110), "QUIT GAME", "Q", root, screen,
               "quitGame");
    // Hidden as the last step, so opening the screen later is a change to active, and that is when
    // the controls load the saved values.
    root.setActive(false);
    return screen;
}

Button& settingsButton(Scene& scene, settingsScreen& screen, RectLayout at, GameObject* parent,
                       const std::string& shortcut) {
    Button& b = scene.createObject("settings", parent).addComponent<Button>();
    b.rect = at;
    b.label = "SETTINGS";
    b.shortcut = shortcut;
    b.actionName = "openSettings";
    // Holds the screen by reference, so the button must not be pressed after the screen is
    // destroyed.
    b.action = [&screen] { screen.gameObject().setActive(true); };
    return b;
}

}  // namespace village
