// A whole two-bot online match over the loopback network, through the room service's own code:
// game seconds played per wall second (both phones simulate the whole match), and the remote
// calls the room relays per match and per second of play.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/sim/online_match.h"

namespace village {
namespace {

void WholeMatch(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0, calls = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        LoopbackMatch::Options o;
        o.bots[0] = "basic";
        o.bots[1] = "idle";
        o.seed = seed++;
        LoopbackMatch match(o);
        std::string error;
        if (!match.start(&error) || !match.runUntilWired(30'000)) {
            state.SkipWithError(error.empty() ? "the phones never met" : error.c_str());
            return;
        }
        const auto began = std::chrono::steady_clock::now();
        const double before = match.side(0).matchSeconds();
        match.play();
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        gameSeconds += match.side(0).matchSeconds() - before;
        calls += static_cast<double>(match.summary()["serverCalls"].get<std::int64_t>());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["calls_per_match"] = calls / n;
    state.counters["calls_per_game_s"] = calls / gameSeconds;
    state.counters["match_game_s"] = gameSeconds / n;
}
BENCHMARK(WholeMatch)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
}  // namespace village

BENCHMARK_MAIN();
