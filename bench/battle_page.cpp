// A full campaign battle drawn in a browser page, for the frame rate the browser build holds: the
// moving battle at 1× (47 village fighters and three gatherers marching on an army of 200), or the
// standing one (the same armies, nobody falls), the field dressed and drawn by the game's own
// window at the page's canvas size, the browser calling each frame as it does the game's
// (emscripten_set_main_loop), the player's clock from the wall clock. tools/web/perf.sh serves it
// with tools/web/battle.html and reads battle_state() from headless Chromium: it counts frames
// between two moments of the battle's own clock. Started with a number of frames, it plays that
// many steps of a sixtieth of a second and then stops on the last picture: the same picture in
// every run, for comparing how two builds draw it.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "campaign_battle.h"
#include "platform/sdl/game_window.h"
#include "scenes/dressing.h"

namespace {

struct BattlePage {
    std::unique_ptr<village::GameWindow> window;
    std::unique_ptr<village::CampaignBattle> battle;
    Uint64 last = 0;
    long frames = 0;
    long stopAfter = 0;  // 0: play on with the wall clock
    double busyMs = 0;  // time spent in our frame function, the drawing calls included
    double playedMs = 0;  // the battle's clock: the frames' time as the game took it
};

BattlePage* g_page = nullptr;

void frame(void*) {
    BattlePage& p = *g_page;
    p.window->pollEvents();
    const double start = emscripten_get_now();
    const Uint64 now = SDL_GetPerformanceCounter();
    auto delta = static_cast<village::Micros>(static_cast<double>(now - p.last) * 1e6 /
                                              static_cast<double>(SDL_GetPerformanceFrequency()));
    p.last = now;
    if (p.stopAfter > 0) delta = 1'000'000 / 60;
    delta = std::clamp<village::Micros>(delta, 0, village::GameTime::kMaxFrame);
    p.battle->engine.frame(delta);
    p.playedMs += static_cast<double>(delta) / 1000;
    SDL_RenderPresent(p.window->renderer());
    p.busyMs += emscripten_get_now() - start;
    ++p.frames;
    if (p.stopAfter > 0 && p.frames >= p.stopAfter) emscripten_cancel_main_loop();
}

}  // namespace

// Frames drawn so far, the time our frame function took in all, the battle's clock, who still
// stands, and whether a run of a set number of frames has drawn its last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* battle_state() {
    static std::string text;
    if (!g_page) return "{}";
    text = nlohmann::json{{"frames", g_page->frames},
                          {"busyMs", g_page->busyMs},
                          {"playedMs", g_page->playedMs},
                          {"units", g_page->battle->villageUnits()},
                          {"enemies", g_page->battle->standingEnemies()},
                          {"done", g_page->stopAfter > 0 && g_page->frames >= g_page->stopAfter}}
               .dump();
    return text.c_str();
}

// `standing`: the battle where nobody falls, else the moving one.
extern "C" EMSCRIPTEN_KEEPALIVE int battle_start(int width, int height, int frames, int standing) {
    auto page = std::make_unique<BattlePage>();
    page->stopAfter = std::max(frames, 0);
    village::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    std::string error;
    page->window = village::GameWindow::open(wo, &error);
    if (!page->window) {
        std::cerr << "battle: " << error << "\n";
        return 1;
    }
    page->battle = std::make_unique<village::CampaignBattle>(
        standing ? village::BattleKind::Standing : village::BattleKind::Moving, 1,
        village::dressCampaign);
    page->window->attach(page->battle->engine);
    page->last = SDL_GetPerformanceCounter();
    g_page = page.release();
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}

int main() { emscripten_exit_with_live_runtime(); }
