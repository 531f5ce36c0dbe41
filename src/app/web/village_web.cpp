// The game in a browser page. The page (web/index.html) owns the canvas and starts this once
// the data is loaded; the browser, not a loop of ours, calls each frame
// (emscripten_set_main_loop), so the page never blocks. The player's progress lives in /profile,
// a folder kept in the browser's IndexedDB: it is read before the game boots and written back
// soon after the settings file changes, so a reload or a closed tab keeps it.
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/headless_game.h"
#include "app/window/window_media.h"
#include "core/keys.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdl/game_window.h"
#include "platform/time/game_time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"
#include "scenes/settings_prefs.h"

namespace {

constexpr const char* kProfile = "/profile";
constexpr int kSyncCheckFrames = 30;  // about twice a second at 60 frames a second

struct WebGame {
    village::HeadlessGame game;
    std::unique_ptr<village::GameWindow> window;
    Uint64 last = 0;
    long long lastStamp = -1;  // change time of the profile folder's files, summed
};

WebGame* g_game = nullptr;

// A cheap fingerprint of the profile's files: their sizes and change times.
long long profileStamp() {
    long long sum = 0;
    for (const char* name : {"/profile/settings.db", "/profile/settings.db-wal"}) {
        struct stat st {};
        if (::stat(name, &st) == 0)
            sum += static_cast<long long>(st.st_mtime) * 1000003LL + st.st_size;
    }
    return sum;
}

void syncProfileOut() {
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.warn("village: could not keep the profile: " + err);
            else Module.profileWrites = (Module.profileWrites || 0) + 1;
        });
    });
}

void frame(void*) {
    WebGame& w = *g_game;
    village::Engine& engine = w.game.engine();
    if (!w.window->pollEvents() || engine.quitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    auto delta = static_cast<village::Micros>(static_cast<double>(now - w.last) * 1e6 / ticksPerSecond);
    delta = std::clamp<village::Micros>(delta, 0, village::GameTime::kMaxFrame);
    w.last = now;
    // A fault in one frame is logged and the game carries on with the next, as a malformed data
    // file is: an exception escaping here would stop the browser's frame loop for good.
    try {
        engine.frame(delta);
    } catch (const std::exception& e) {
        village::debugLog(std::string("frame ") + std::to_string(engine.time().frameCount()) +
                          ": " + e.what());
        std::cerr << "village: frame " << engine.time().frameCount() << ": " << e.what() << "\n";
    }
    SDL_RenderPresent(w.window->renderer());
    if (engine.time().frameCount() % kSyncCheckFrames == 0) {
        const long long stamp = profileStamp();
        if (stamp != w.lastStamp) {
            w.lastStamp = stamp;
            syncProfileOut();
        }
    }
}

// A button reads `caption` when it is its own label or a text drawn on it (a picture button's).
bool reads(const village::Button& b, const std::string& caption) {
    if (b.label == caption) return true;
    std::vector<village::Text*> texts;
    b.gameObject().getComponentsInChildren(texts);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const village::Text* t) { return t->text == caption; });
}

}  // namespace

// For the page and its tests: the active scene, the frame count and the two sound switches the
// player keeps, as JSON. Nothing here changes the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* village_state() {
    static std::string text;
    if (!g_game) return "{}";
    village::Engine& engine = g_game->game.engine();
    text = nlohmann::json{{"frame", engine.time().frameCount()},
                          {"scene", engine.activeSceneIndex()},
                          {"sceneName", engine.scene().name()},
                          {"music", village::keys::get(engine.settings(), village::keys::music)},
                          {"sound", village::keys::get(engine.settings(), village::keys::sound)}}
               .dump();
    return text.c_str();
}

// For the page's tests, which tap buttons as a player does: where the first shown button with
// this caption sits on the 1920 x 1080 reference screen, as {"x","y","width","height"}, or {}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* village_button(const char* caption) {
    static std::string text;
    text = "{}";
    if (!g_game || !caption) return text.c_str();
    for (village::Button* b : g_game->game.engine().scene().findAll<village::Button>()) {
        if (!b->isActiveAndEnabled() || !reads(*b, caption)) continue;
        const village::RectLayout& r = b->rect;
        text = nlohmann::json{{"x", r.position.x},
                              {"y", r.position.y},
                              {"width", r.size.x},
                              {"height", r.size.y}}
                   .dump();
        break;
    }
    return text.c_str();
}

// Called by the page once /profile has been read back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE int village_start(int width, int height) {
    std::string error;
    {
        village::SceneLoader scenes;
        if (!village::registerScenes(scenes, village::dataFolder(), &error)) {
            std::cerr << "village: no scenes: " << error << "\n";
            return 1;
        }
    }
    auto web = std::make_unique<WebGame>();
    village::WindowOptions wo;
    wo.width = std::max(width, 320);
    wo.height = std::max(height, 180);
    web->window = village::GameWindow::open(wo, &error);
    if (!web->window) {
        std::cerr << "village: " << error << "\n";
        return 1;
    }
    web->game.windowed = true;
    if (!web->game.boot(kProfile, std::random_device{}(), "", false, &error)) {
        std::cerr << "village: " << error << "\n";
        return 1;
    }
    village::Engine& engine = web->game.engine();
    village::attachWindowMedia(engine);
    web->window->attach(engine);
    village::applyPlayerPrefs(engine);  // sound levels, interface size
    engine.loader().load(0);
    web->last = SDL_GetPerformanceCounter();
    web->lastStamp = profileStamp();
    g_game = web.release();
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}

int main() {
    // The page calls village_start; the runtime stays up for the frame loop.
    emscripten_exit_with_live_runtime();
}
