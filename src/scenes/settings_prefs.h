#pragma once
// The player's own settings (the settings screen's): how loud the music and the sounds play, full
// screen, and how large the interface is drawn. Saved under their own keys; a stored value that
// is out of range or not a whole number reads as the default, and the debug log says so.

#include <array>

namespace village {

class Engine;
class Settings;

struct PlayerPrefs {
    int musicVolume = 100;  // percent
    int soundVolume = 100;  // percent
    bool fullScreen = false;
    int uiScale = 100;  // percent, one of kUiScales
};

inline constexpr std::array<int, 3> kUiScales{100, 125, 150};
// The size after `percent` on the settings screen's button, round to the first.
int nextUiScale(int percent);

PlayerPrefs readPlayerPrefs(const Settings& settings);

// The mixer's gain of a level in percent.
float volumeGain(int percent);
// The two volumes as the mixer's channel gains (no sound device: nothing).
void applySoundLevels(Engine& engine, const PlayerPrefs& prefs);
// Everything saved: the sound levels, the interface's size and, when there is a window, full
// screen. The game calls it once the sound device and the window are up.
void applyPlayerPrefs(Engine& engine);

}  // namespace village
