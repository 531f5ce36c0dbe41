// Campaign battles headless, at 1, 2 and 4 times the armies (--scale N runs one size):
//
// StandingBattle: 47 village fighters and three gatherers against an army of 200 (melee and
//   archers), nobody able to fall, the whole army out and the village closed in on it; arrows and
//   stones in the air. Target: at least 100 times faster than real time at 1×, and at 4× at most
//   5 times the 1× frame.
// MovingBattle: the same armies with the level's own health and damage, timed over the first 60
//   seconds of play after the last enemy is out and the village is sent to attack: both sides
//   march, fight and fall. Target: at 4× at most 5 times the 1× frame.
// StandingOverBox2D: the standing battle's frame against Box2D alone stepping the same world as
//   many times, in alternating rounds. Target: at most 2×. The world finds trigger contacts with
//   its own grid and hands Box2D only solid shapes (none in a campaign battle: box2d_bodies_now),
//   so the reference is Box2D doing the whole physics job as it used to: every body and shape of
//   the battle in one Box2D world, triggers and figures as sensors with the same pair filter,
//   bodies that stood still for half a second asleep, as Box2D itself would have them.
//
// Times are wall-clock times of the process's one thread. Each size runs kRepetitions times, the
// sizes' runs shuffled among each other, and "growth" (printed at the end) is the median frame
// of a size against the median frame of this run's smallest size: a momentary slow-down of the
// machine spoils one run of one size, not the figure.
#include <box2d/box2d.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_sizes.h"
#include "campaign_battle.h"
#include "platform/base/large_pages.h"
#include "platform/physics/physics_world.h"

namespace village {
namespace {

using Clock = std::chrono::steady_clock;
std::vector<int> gSizes;
constexpr int kRepetitions = 3;
// Every run's frame, by battle and size, for the growth printed at the end.
std::map<std::string, std::map<int, std::vector<double>>> gFrames;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Figures sampled inside the timed loop (with the clock stopped) every `kEvery` frames.
struct Samples {
    static constexpr int kEvery = 50;
    double count = 0, flying = 0, contacts = 0, tested = 0;
    int flyingMost = 0;
    void take(CampaignBattle& b) {
        PhysicsWorld& w = PhysicsWorld::of(b.engine);
        const int f = b.flying();
        ++count;
        flying += f;
        flyingMost = std::max(flyingMost, f);
        contacts += static_cast<double>(w.contactCount());
        tested += static_cast<double>(w.testedShapeCount());
    }
    void report(benchmark::State& state) const {
        const double n = std::max(1.0, count);
        state.counters["in_flight"] = flying / n;
        state.counters["in_flight_max"] = flyingMost;
        state.counters["contacts"] = contacts / n;
        state.counters["tested_shapes"] = tested / n;
    }
};

void reportFrame(benchmark::State& state, const std::string& name, int scale, double wall,
                 double setUp) {
    const double frame = wall / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["frame_us"] = frame * 1e6;
    state.counters["x_real_time"] = toSeconds(kBattleFrame) / frame;
    state.counters["scale"] = scale;
    state.counters["set_up_s"] = setUp;
    gFrames[name][scale].push_back(frame);
}

// Runs the benchmark's frames, sampling inside the loop with the clock stopped; returns the wall
// time the frames took.
double timedFrames(benchmark::State& state, CampaignBattle& battle) {
    Samples samples;
    double wall = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto t = Clock::now();
        battle.engine.frame(kBattleFrame);
        wall += secondsSince(t);
        if (++frames % Samples::kEvery == 0) {
            state.PauseTiming();
            samples.take(battle);
            state.ResumeTiming();
        }
    }
    samples.report(state);
    return wall;
}

// 20 s of the player's clock: long enough for every archer to shoot a few times.
constexpr int kStandingFrames = 1000;

void BM_StandingBattle(benchmark::State& state, int scale) {
    const auto start = Clock::now();
    CampaignBattle battle(BattleKind::Standing, scale);
    const double setUp = secondsSince(start);
    const double wall = timedFrames(state, battle);
    reportFrame(state, "standing", scale, wall, setUp);
    state.counters["units"] = battle.villageUnits();
    state.counters["enemies"] = battle.standingEnemies();
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::of(battle.engine).bodyCount());
}

constexpr int kMovingFrames = 2000;  // 60 s of play at the campaign's time scale of 1.5

void BM_MovingBattle(benchmark::State& state, int scale) {
    const auto start = Clock::now();
    CampaignBattle battle(BattleKind::Moving, scale);
    const double setUp = secondsSince(start);
    if (battle.framesFor(60) != kMovingFrames) {
        state.SkipWithError("the campaign's time scale changed: mend kMovingFrames");
        return;
    }
    const int unitsAtStart = battle.villageUnits();
    const int enemiesAtStart = battle.standingEnemies();
    const double wall = timedFrames(state, battle);
    reportFrame(state, "moving", scale, wall, setUp);
    state.counters["units_start"] = unitsAtStart;
    state.counters["units_end"] = battle.villageUnits();
    state.counters["enemies_start"] = enemiesAtStart;
    state.counters["enemies_end"] = battle.standingEnemies();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void printGrowth() {
    if (gSizes.size() < 2) return;
    std::printf("growth: the median frame of each size's %d runs over the %dx median\n",
                kRepetitions, gSizes.front());
    for (const auto& [name, bySize] : gFrames) {
        if (bySize.size() < 2) continue;
        const double smallest = median(bySize.begin()->second);
        std::printf("  %-9s", name.c_str());
        for (const auto& [scale, frames] : bySize) {
            const double m = median(frames);
            std::printf("  %dx %8.1f us (%zu runs) growth %5.2f", scale, m * 1e6, frames.size(),
                        smallest > 0 ? m / smallest : 0);
        }
        std::printf("\n");
    }
}

void BM_StandingOverBox2D(benchmark::State& state, int scale) {
    CampaignBattle battle(BattleKind::Standing, scale);
    PhysicsWorld& world = PhysicsWorld::of(battle.engine);
    std::int64_t steps = 0;
    battle.engine.addSystem(FramePhase::Physics, [&steps] { ++steps; });
    const float dt = battle.engine.time().fixedDeltaTime();
    constexpr int kRounds = 7, kFrames = 300;
    std::vector<double> ours, bare, ratios;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            std::unique_ptr<b2World> copy = world.box2dWorldOfAllShapes();
            const std::int64_t before = steps;
            auto t = Clock::now();
            for (int i = 0; i < kFrames; ++i) battle.engine.frame(kBattleFrame);
            const double game = secondsSince(t);
            const std::int64_t taken = steps - before;
            t = Clock::now();
            for (std::int64_t i = 0; i < taken; ++i) copy->Step(dt, 8, 3);
            const double alone = secondsSince(t);
            ours.push_back(game / kFrames * 1e6);
            bare.push_back(alone / kFrames * 1e6);
            ratios.push_back(game / std::max(alone, 1e-9));
        }
    }
    state.counters["frame_us"] = median(ours);
    state.counters["box2d_alone_us"] = median(bare);
    state.counters["over_box2d"] = median(ratios);
    state.counters["box2d_bodies_now"] = static_cast<double>(world.box2dBodyCount());
    state.counters["scale"] = scale;
}

}  // namespace
}  // namespace village

int main(int argc, char** argv) {
    using namespace village;
    preferLargePages();  // as the game does
    gSizes = benchSizes(argc, argv, {1, 2, 4});
    for (int s : gSizes) {
        benchmark::RegisterBenchmark(("StandingBattle/scale:" + std::to_string(s)).c_str(),
                                     BM_StandingBattle, s)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Iterations(kStandingFrames)
            ->Repetitions(kRepetitions);
    }
    for (int s : gSizes) {
        benchmark::RegisterBenchmark(("MovingBattle/scale:" + std::to_string(s)).c_str(),
                                     BM_MovingBattle, s)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Iterations(kMovingFrames)
            ->Repetitions(kRepetitions);
    }
    benchmark::RegisterBenchmark("StandingOverBox2D/scale:1", BM_StandingOverBox2D, 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    // The sizes' runs shuffled among each other, unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printGrowth();
}
