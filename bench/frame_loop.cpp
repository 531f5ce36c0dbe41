// The frame loop's own cost: 1,000 active behaviours, each with an update and a routine waiting
// on scaled time, as a play scene full of units has. Target: at most 100 µs a frame (release).
#include <benchmark/benchmark.h>

#include "platform/scene/engine.h"

namespace village {
namespace {

class Ticker : public Behaviour {
    VILLAGE_BEHAVIOUR(Ticker)
public:
    int updates = 0;
    int ticks = 0;
    void start() override { startRoutine(tick()); }
    void update() override { ++updates; }

private:
    Routine tick() {
        for (;;) {
            ++ticks;
            co_await seconds(1);
        }
    }
};

void BM_FrameLoop(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.newScene();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) scene.createObject("unit").addComponent<Ticker>();
    engine.time().setTimeScale(1.5f);
    engine.runFrames(2);
    for (auto _ : state) engine.frame(16'667);
    state.counters["behaviours"] = count;
    state.counters["routines"] = static_cast<double>(engine.routines().count());
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace village

BENCHMARK_MAIN();
