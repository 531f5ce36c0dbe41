#include "scenes/settings_prefs.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/keys.h"
#include "platform/audio/audio_device.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/window_control.h"
#include "platform/settings/settings.h"
#include "platform/ui/interface_scale.h"

namespace village {
namespace {

// The key's value, or its default when it holds a number out of its range (keys::get says so)
// or something that is not a whole number at all (said here: the store answers those with the
// default without a word).
int readWhole(const Settings& s, const keys::IntKey& k) {
    if (s.has(k.name) && s.getInt(k.name, INT_MIN) == INT_MIN && s.getInt(k.name, INT_MAX) == INT_MAX) {
        debugLog(std::string("settings: \"") + k.name + "\" holds no whole number; reading it as " +
                 std::to_string(k.def));
        return k.def;
    }
    return keys::get(s, k);
}

}  // namespace

int nextUiScale(int percent) {
    const auto* at = std::find(kUiScales.begin(), kUiScales.end(), percent);
    if (at == kUiScales.end() || ++at == kUiScales.end()) return kUiScales.front();
    return *at;
}

PlayerPrefs readPlayerPrefs(const Settings& settings) {
    PlayerPrefs p;
    p.musicVolume = readWhole(settings, keys::musicVolume);
    p.soundVolume = readWhole(settings, keys::soundVolume);
    p.fullScreen = readWhole(settings, keys::fullScreen) == 1;
    p.uiScale = readWhole(settings, keys::uiScale);
    if (std::find(kUiScales.begin(), kUiScales.end(), p.uiScale) == kUiScales.end()) {
        debugLog("settings: \"uiScale\" holds " + std::to_string(p.uiScale) +
                 ", not one of 100, 125, 150; reading it as " + std::to_string(keys::uiScale.def));
        p.uiScale = keys::uiScale.def;
    }
    return p;
}

float volumeGain(int percent) {
    return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

void applySoundLevels(Engine& engine, const PlayerPrefs& prefs) {
    AudioDevice* audio = engine.audio();
    if (!audio) return;
    audio->setChannelGain(AudioChannel::Music, volumeGain(prefs.musicVolume));
    audio->setChannelGain(AudioChannel::Sound, volumeGain(prefs.soundVolume));
}

void applyPlayerPrefs(Engine& engine) {
    const PlayerPrefs prefs = readPlayerPrefs(engine.settings());
    applySoundLevels(engine, prefs);
    InterfaceScale::set(static_cast<float>(prefs.uiScale) / 100.0f);
#ifndef __EMSCRIPTEN__  // a browser's page decides how large its canvas is
    if (WindowControl* w = engine.window(); w && prefs.fullScreen) w->setFullScreen(true);
#endif
}

}  // namespace village
