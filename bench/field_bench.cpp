// A busy field: 200 figures walking between random spots, each re-sorting its three sprite parts
// by depth after every step and playing its animations, among 100 trigger areas they keep
// entering and leaving. Target: at most 1 ms a frame (release build); 400 and 800 figures on the
// same field (--scale 2 or 4) at most 4.5 times the 200's frame at 800.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_sizes.h"

#include "platform/animation/animation_library.h"
#include "platform/base/large_pages.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "scenes/field_scene.h"
#include "workers/movement.h"

namespace village {
namespace {

// Sends its figure to a new random spot whenever it arrives; counts the areas it crosses.
class Wanderer : public Behaviour {
    VILLAGE_BEHAVIOUR(Wanderer)
  public:
    Ref<movement> legs;
    Ref<GameObject> spot;
    int contacts = 0;
    // A figure still walking is left alone, so a new target is drawn only on the first frame after
    // an arrival. The figure's one spot object is moved rather than replaced, which keeps the
    // number of objects constant while frames are timed.
    void update() override {
        if (legs->ismove) return;
        Random& r = engine().random();
        spot->transform().setPosition({r.range(-18.0f, 18.0f), r.range(-3.5f, 0.5f)});
        legs->setWorkPlace(spot, {r.range(-0.5f, 0.5f), 0});
    }
    void onTriggerEnter(GameObject&) override { ++contacts; }
};

// Filled by main() before anything is registered; BM_FieldFrame reads it to tell whether there is
// another size to compare with.
std::vector<int> gSizes;

// The library may call this several times per size while it settles on an iteration count. Each
// call builds its own engine and field, and that set-up stays outside the timed loop.
void BM_FieldFrame(benchmark::State& state, int scale) {
    Engine engine;
    Scene& scene = engine.newScene();
    auto marker = [&](const char* name, Vec2 at) {
        GameObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        return &o;
    };
    // The limits enclose every random spot: x is drawn within 18 of the centre against limits at
    // 19, and y from the same -3.5 to 0.5 as the limits.
    GameObject* up = marker("limitUp", {0, 0.5f});
    GameObject* down = marker("limitDown", {0, -3.5f});
    GameObject* left = marker("limitLeft", {-19, 0});
    GameObject* right = marker("limitRight", {19, 0});
    // The wanderers draw from this generator too, so an added or removed draw during set-up
    // changes the spots they walk to later.
    Random& r = engine.random();
    // The number of areas does not grow with scale. Their boxes add up to 100 × 1.5 × 1 = 150
    // square units over a 36 × 4 = 144 range of centres, so walkers keep crossing them.
    for (int i = 0; i < 100; ++i) {
        GameObject& area = scene.createObject("area");
        area.tag = "paddy";
        area.transform().setPosition({r.range(-18.0f, 18.0f), r.range(-3.5f, 0.5f)});
        auto& box = area.addComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = {1.5f, 1};
    }
    std::vector<Wanderer*> walkers;
    const auto controller = gameAnimations().controller("farmer");
    for (int i = 0; i < 200 * scale; ++i) {
        GameObject& fig = scene.createObject("figure");
        fig.tag = "Player";
        fig.transform().setPosition({r.range(-18.0f, 18.0f), r.range(-3.5f, 0.5f)});
        auto& animator = fig.addComponent<Animator>();
        animator.setController(controller);
        auto& legs = fig.addComponent<movement>();
        legs.animator = &animator;
        legs.step = 2;
        legs.limitUp = up;
        legs.limitDown = down;
        legs.limitLeft = left;
        legs.limitRight = right;
        GameObject& feet = scene.createObject("feet", &fig);
        // The parts share one groundHit, and only oeeset tells them apart: body 1, head 2, tool 3.
        int order = 1;
        for (const char* part : {"body", "head", "tool"}) {
            GameObject& p = scene.createObject(part, &fig);
            p.addComponent<SpriteRenderer>().sprite = std::string("farmer.") + part;
            auto& sort = p.addComponent<sorttingOrder>();
            sort.oeeset = order++;
            sort.groundHit = &feet;
            legs.sortting.emplace_back(&sort);
        }
        auto& body = fig.addComponent<BoxCollider2D>();
        body.size = {0.8f, 1.6f};
        body.offset = {0, 0.8f};
        auto& w = fig.addComponent<Wanderer>();
        // update() uses legs and spot from its first call, so both are set before any frame runs.
        w.legs = &legs;
        w.spot = &scene.createObject("spot");
        walkers.push_back(&w);
    }
    engine.time().setTimeScale(1.5f);
    // These untimed frames send the figures off, so timing starts with a field already in motion.
    engine.runFrames(10);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine.frame(20'000);  // 50 frames a second, 1.5 fixed steps each
    const double frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["walkers"] = static_cast<double>(walkers.size());
    // A lone size would only be divided by itself. For example, 0.8 ms at 200 walkers and 3.2 ms
    // at 800 give a growth of 4.
    if (gSizes.size() > 1) state.counters["growth"] = growth("field", scale, frame);
    int contacts = 0;
    for (Wanderer* w : walkers) contacts += w->contacts;
    // The library divides this sum by the iterations: 500 entries over 1000 frames show as 0.5.
    state.counters["contacts/frame"] =
        benchmark::Counter(contacts, benchmark::Counter::kAvgIterations);
    // Unlike the average above, this is a snapshot after the last frame.
    state.counters["pairs"] = static_cast<double>(PhysicsWorld::of(engine).contactCount());
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::of(engine).bodyCount());
}
}  // namespace
}  // namespace village

int main(int argc, char** argv) {
    using namespace village;
    preferLargePages();  // as the game does
    // Must come before ReportUnrecognizedArguments, which would otherwise reject --scale and end
    // the program.
    gSizes = benchSizes(argc, argv, {1, 2, 4});
    // Registered smallest first, so the 200's figure is already stored when the larger sizes ask
    // for their growth.
    for (int s : gSizes) {
        benchmark::RegisterBenchmark(("FieldFrame/walkers:" + std::to_string(200 * s)).c_str(),
                                     BM_FieldFrame, s)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MinTime(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
