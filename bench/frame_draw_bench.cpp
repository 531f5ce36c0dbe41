// One frame of a full campaign battle as the player sees it: the simulation step and the drawing
// of the dressed field, every figure and the interface at 1280 × 720, with the window's drawing
// code, waiting for the finished picture. No display needed: the OpenGL renderer runs on SDL's
// offscreen video driver, the software one on a plain surface.
// Target: at most 8 ms a frame in the release build with the window's renderer.
//
// VILLAGE_BENCH_SHOT=FILE.png saves the last frame drawn.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/levelManage.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/sprite_drawer.h"
#include "platform/sdl/ui_drawer.h"
#include "platform/settings/settings.h"
#include "scenes/campaign_scene.h"
#include "scenes/dressing.h"
#include "scenes/menu_layout.h"

namespace village {
namespace {

constexpr Micros kFrame = 20'000;
constexpr int kWidth = 1280, kHeight = 720;

struct DrawnBattle {
    Engine engine;
    Scene* scene = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<SpriteDrawer> sprites;
    std::unique_ptr<UiDrawer> ui;

    explicit DrawnBattle(bool gl) {
        Settings& s = engine.settings();
        s.setInt("level", 5);  // archers in the army too
        for (const char* key : {"swordHealth", "archerHealth", "spreaHealth", "catHealth",
                                "farmerHealth", "treeHealth", "minerHealth"})
            s.setFloat(key, 1e6f);  // sturdy, so the field stays full while it is measured
        std::string error;
        const auto layout = loadMenuLayout(dataFolder() + "/menu.json", &error);
        scene = &engine.newScene(2, "campaign");
        buildCampaignScene(*scene, *layout);
        dressCampaign(*scene);
        scene->findFirst<spondenemy>()->numOfEnemy = 100;
        levelManage* level = scene->findFirst<levelManage>();
        level->enemyHomeHealth = 1e9f;
        level->health = 1e6f;
        level->wait = 0.1f;
        engine.runFrames(1);
        spondAll* hub = scene->findFirst<spondAll>();
        colletion* ledger = scene->findFirst<colletion>();
        const char* kinds[] = {"s", "a", "sp", "a", "c"};
        for (int i = 0; i < 47; ++i) {
            spond* sp = hub->spawner(kinds[i % 5]);
            ledger->addWokers(1);
            ++sp->numOfWorkers;
            sp->Spondminer();
        }
        engine.runFrames(50 * 25);
        hub->fightAll();
        engine.runFrames(50 * 10);

        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (gl) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        } else {
            renderer = SDL_CreateSoftwareRenderer(surface);
        }
        painter = std::make_unique<Painter>(renderer);
        sprites = std::make_unique<SpriteDrawer>(*painter);
        ui = std::make_unique<UiDrawer>(*painter);
        ui->setSpriteImages([this](const std::string& n, const PixelRect& b, Color c) {
            return sprites->drawIcon(n, b, c);
        });
        engine.addSystem(FramePhase::Render, [this] { draw(); });
    }
    ~DrawnBattle() {
        ui.reset();
        sprites.reset();
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void draw(bool keep = false) {
        const Letterbox box = Letterbox::fit(kWidth, kHeight);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        sprites->draw(engine, box);
        ui->draw(*scene, box);
        painter->endFrame();
        if (window) {
            // Wait for the finished picture, as showing it in the window does.
            Uint32 pixel = 0;
            const SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            if (keep)
                SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                     surface->pitch);
        }
        SDL_RenderPresent(renderer);
    }
};

// Argument 1: the renderer the window takes (OpenGL here, through the offscreen video driver);
// 0: SDL's software renderer, the window's fallback.
void BM_BattleFrameDrawn(benchmark::State& state) {
    DrawnBattle battle(state.range(0) == 1);
    if (!battle.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) battle.engine.frame(kFrame);
    state.counters["sprites"] = battle.sprites->drawnLastFrame();
    state.counters["people"] =
        static_cast<double>(battle.scene->findFirst<spondenemy>()->people.size());
    if (const char* shot = std::getenv("VILLAGE_BENCH_SHOT")) {
        battle.draw(true);
        IMG_SavePNG(battle.surface, shot);
    }
}
BENCHMARK(BM_BattleFrameDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace village

BENCHMARK_MAIN();
