// One frame of a full campaign battle as the player sees it: the simulation step and the drawing
// of the dressed field, every figure and the interface at 1280 × 720, with the window's drawing
// code, waiting for the finished picture. No display needed: the OpenGL renderer runs on SDL's
// offscreen video driver, the software one on a plain surface.
//
// Two figures per renderer: "Time" is the wall-clock frame, which holds the renderer's own work
// (on a machine without a graphics card OpenGL is Mesa's llvmpipe, drawing in software on worker
// threads); "main_cpu_ms" is the CPU time the game's own thread spends on a frame, the part that
// is ours on any renderer; "process_cpu_ms" the CPU time of every thread of the process, the
// driver's workers among them. The label names the renderer that ran. Of that, "sprites_cpu_ms" and
// "ui_cpu_ms" are the field's and the interface's drawing code (queueing the renderer's commands),
// "finish_cpu_ms" the renderer turning them into a picture on this thread (for OpenGL, the
// driver's share that does not run on its workers); the rest is the simulation.
// Target: main_cpu_ms at most 2 ms a frame.
//
// The timing starts once the battle has been drawn for a while: its first frame paints every
// sprite, label and the driver's shader variants once, a cost of the level's first picture that
// "first_frame_ms" (the game's thread CPU) reports on its own.
//
// VILLAGE_BENCH_SHOT=STEM saves, after the timing, the picture of a fresh battle's 100th frame
// for each renderer (STEM-opengl.png, STEM-software.png): the same picture every run, to compare
// the drawing before and after a change. VILLAGE_BENCH_LONG=1 times 20 seconds instead of 3, so
// that a profile of the run is mostly the timed frames rather than the battles' set-up.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "campaign_battle.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/sprite_drawer.h"
#include "platform/sdl/ui_drawer.h"
#include "scenes/dressing.h"

namespace village {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double threadCpuSeconds() {
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

struct DrawnBattle {
    CampaignBattle battle{BattleKind::Standing, 1, dressCampaign};
    Engine& engine = battle.engine;
    Scene* scene = battle.scene;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<SpriteDrawer> sprites;
    std::unique_ptr<UiDrawer> ui;
    // Thread CPU seconds spent in each part of draw(), summed over the frames.
    double spritesCpu = 0, uiCpu = 0, finishCpu = 0;

    explicit DrawnBattle(bool gl) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaling, as the window draws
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
        const double start = threadCpuSeconds();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        sprites->draw(engine, box);
        const double drawn = threadCpuSeconds();
        ui->draw(*scene, box);
        painter->endFrame();
        const double queued = threadCpuSeconds();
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
        spritesCpu += drawn - start;
        uiCpu += queued - drawn;
        finishCpu += threadCpuSeconds() - queued;
    }
};

// SDL's name for the renderer, and for OpenGL the driver's own (GL_RENDERER), which says
// whether a graphics card or a software rasteriser such as llvmpipe did the drawing.
std::string rendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::string name = info.name ? info.name : "unknown";
    if (name.rfind("opengl", 0) == 0) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
            if (const unsigned char* gl = get(kGlRenderer))
                name += std::string(": ") + reinterpret_cast<const char*>(gl);
        }
    }
    return name;
}

// Argument 1: the renderer the window takes (OpenGL here, through the offscreen video driver);
// 0: SDL's software renderer, the window's fallback.
void BM_BattleFrameDrawn(benchmark::State& state) {
    DrawnBattle battle(state.range(0) == 1);
    if (!battle.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    constexpr int kWarmUpFrames = 50;  // one second of play: figures have turned both ways
    double before = threadCpuSeconds();
    battle.engine.frame(kBattleFrame);
    const double firstFrame = threadCpuSeconds() - before;
    for (int i = 1; i < kWarmUpFrames; ++i) battle.engine.frame(kBattleFrame);
    battle.spritesCpu = battle.uiCpu = battle.finishCpu = 0;
    double cpu = 0;
    const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        before = threadCpuSeconds();
        battle.engine.frame(kBattleFrame);
        cpu += threadCpuSeconds() - before;
    }
    const double processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
    const double perFrameMs = 1e3 / static_cast<double>(state.iterations());
    state.counters["main_cpu_ms"] = cpu * perFrameMs;
    state.counters["process_cpu_ms"] = processCpu * perFrameMs;
    state.counters["sprites_cpu_ms"] = battle.spritesCpu * perFrameMs;
    state.counters["ui_cpu_ms"] = battle.uiCpu * perFrameMs;
    state.counters["finish_cpu_ms"] = battle.finishCpu * perFrameMs;
    state.counters["first_frame_ms"] = firstFrame * 1e3;
    state.SetLabel(rendererName(battle.renderer));
    state.counters["sprites"] = battle.sprites->drawnLastFrame();
    state.counters["people"] =
        static_cast<double>(battle.scene->findFirst<spondenemy>()->people.size());
    if (const char* shot = std::getenv("VILLAGE_BENCH_SHOT")) {
        constexpr int kShotFrames = 100;
        DrawnBattle fresh(state.range(0) == 1);
        for (int i = 0; i < kShotFrames; ++i) fresh.engine.frame(kBattleFrame);
        fresh.draw(true);
        const std::string file =
            std::string(shot) + (state.range(0) == 1 ? "-opengl.png" : "-software.png");
        if (IMG_SavePNG(fresh.surface, file.c_str()) != 0)
            state.SkipWithError(("cannot write " + file).c_str());
    }
}
BENCHMARK(BM_BattleFrameDrawn)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(std::getenv("VILLAGE_BENCH_LONG") ? 20 : 3);

}  // namespace
}  // namespace village

BENCHMARK_MAIN();
