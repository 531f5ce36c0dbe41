// A full campaign battle headless: 50 village units (swords, archers, catapults and gatherers)
// against an army of 200 (melee and archers), everyone fighting, arrows and stones in the air.
// Target: at least 100 times faster than real time in the release build.
#include <benchmark/benchmark.h>

#include <string>

#include "combat/arrow.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/levelManage.h"
#include "platform/base/paths.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "scenes/campaign_scene.h"
#include "scenes/menu_layout.h"

namespace village {
namespace {

constexpr Micros kFrame = 20'000;  // the headless runs' frame of the player's clock

struct Battle {
    Engine engine;
    Scene* scene = nullptr;
    spondenemy* army = nullptr;

    Battle() {
        // Sturdy on both sides, so the battle stays full while it is measured.
        Settings& s = engine.settings();
        s.setInt("level", 5);  // archers in the army: 100 copies of each template
        for (const char* key : {"swordHealth", "archerHealth", "spreaHealth", "catHealth",
                                "farmerHealth", "treeHealth", "minerHealth"}) {
            s.setFloat(key, 1e6f);
        }
        s.setFloat("homeHealth", 1e9f);
        std::string error;
        const auto layout = loadMenuLayout(dataFolder() + "/menu.json", &error);
        scene = &engine.newScene(2, "campaign");
        buildCampaignScene(*scene, *layout);
        army = scene->findFirst<spondenemy>();
        army->numOfEnemy = 100;
        levelManage* level = scene->findFirst<levelManage>();
        level->enemyHomeHealth = 1e9f;
        level->health = 1e6f;
        level->wait = 0.1f;  // the whole army on the field within seconds

        engine.runFrames(1);
        spondAll* hub = scene->findFirst<spondAll>();
        colletion* ledger = scene->findFirst<colletion>();
        // 47 fighters straight from their spawners; with the three gatherers, a full village.
        const char* kinds[] = {"s", "a", "s", "a", "c"};
        for (int i = 0; i < 47; ++i) {
            spond* s = hub->spawner(kinds[i % 5]);
            ledger->addWokers(1);
            ++s->numOfWorkers;
            s->Spondminer();
        }
        engine.runFrames(50 * 25);  // the army comes out and the first waves go
        hub->fightAll();
        engine.runFrames(50 * 10);
    }

    int shownEnemies() const {
        int n = 0;
        for (const auto& e : army->enemysList) n += e->activeInHierarchy() ? 1 : 0;
        return n;
    }
    int flying() const {
        int n = 0;
        for (const arrow* a : scene->findAll<arrow>()) n += a->isshoot ? 1 : 0;
        return n;
    }
};

void BM_FullBattle(benchmark::State& state) {
    Battle battle;
    int flyingMost = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        battle.engine.frame(kFrame);
        if (++frames % 50 == 0) {
            state.PauseTiming();
            flyingMost = std::max(flyingMost, battle.flying());
            state.ResumeTiming();
        }
    }
    // Seconds of the player's clock simulated per second of wall clock.
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * toSeconds(kFrame), benchmark::Counter::kIsRate);
    state.counters["units"] = static_cast<double>(battle.army->people.size());
    state.counters["enemies"] = battle.shownEnemies();
    state.counters["in_flight_max"] = flyingMost;
    state.counters["contacts"] =
        static_cast<double>(PhysicsWorld::of(battle.engine).contactCount());
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::of(battle.engine).bodyCount());
}
BENCHMARK(BM_FullBattle)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
}  // namespace village

BENCHMARK_MAIN();
