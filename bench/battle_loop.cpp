// The headless simulation's speed, one program for the native build and the browser build (run
// under node there), so the two can be set side by side: the campaign's moving battle at 1× (47
// village fighters and three gatherers against 200) over its first 60 seconds of play, then the
// standing battle (nobody falls) for as many frames, each frame of the player's clock stepped as
// the headless runs step it. Every run sets up the same battles, so the work is the same in both
// builds up to their random numbers.
//
// Prints one JSON line: each battle's set-up and frame times in microseconds, and the units left
// (a check that the battle ran). `--rounds N` runs both battles N times (default 3) and reports
// the fastest round, which is the least disturbed on a busy machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "campaign_battle.h"

namespace village {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

struct Round {
    double setUpSeconds = 0;
    double frameMicros = 0;
    int units = 0;
    int enemies = 0;
};

Round run(BattleKind kind, int frames) {
    Round r;
    auto t = Clock::now();
    CampaignBattle battle(kind, 1);
    r.setUpSeconds = secondsSince(t);
    t = Clock::now();
    for (int i = 0; i < frames; ++i) battle.engine.frame(kBattleFrame);
    r.frameMicros = secondsSince(t) / frames * 1e6;
    r.units = battle.villageUnits();
    r.enemies = battle.standingEnemies();
    return r;
}

}  // namespace
}  // namespace village

int main(int argc, char** argv) {
    using namespace village;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: battle_loop [--rounds N]\n");
            return 2;
        }
    }
    if (rounds < 1) {
        std::fprintf(stderr, "battle_loop: --rounds takes a whole number of at least 1\n");
        return 2;
    }
    constexpr int kFrames = 2000;  // 60 s of play at the campaign's time scale of 1.5
    Round moving, standing;
    moving.frameMicros = standing.frameMicros = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        const Round m = run(BattleKind::Moving, kFrames);
        if (m.frameMicros < moving.frameMicros) moving = m;
        const Round s = run(BattleKind::Standing, kFrames);
        if (s.frameMicros < standing.frameMicros) standing = s;
    }
    std::printf(
        "{\"frames\":%d,\"rounds\":%d,"
        "\"moving_frame_us\":%.1f,\"moving_setup_s\":%.3f,\"moving_units_end\":%d,"
        "\"moving_enemies_end\":%d,"
        "\"standing_frame_us\":%.1f,\"standing_setup_s\":%.3f,\"standing_units_end\":%d}\n",
        kFrames, rounds, moving.frameMicros, moving.setUpSeconds, moving.units, moving.enemies,
        standing.frameMicros, standing.setUpSeconds, standing.units);
    return 0;
}
