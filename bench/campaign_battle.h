#pragma once
// The campaign battles the benchmarks measure, at a size: `scale` times the village's 47 fighters
// (with its three gatherers) and the enemy army's 200 (100 copies each of the melee and the archer
// template, as from level 5 on).
//
// Standing: nobody can fall (a million health each), so the clump of fighters stays as it is;
// this is the battle at its most crowded, with few figures walking.
// Moving: health and damage as the level sets them; both armies march at each other and fight
// until one side is gone. Only the homes are sturdy, so the level does not end while it is timed.
//
// Both set-ups end once the whole army is on the field and the village has had its attack
// order; the measuring starts there.
#include <string>

#include "combat/arrow.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/levelManage.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "workers/health.h"
#include "scenes/campaign_scene.h"
#include "scenes/menu_layout.h"

namespace village {

constexpr Micros kBattleFrame = 20'000;  // the headless runs' frame of the player's clock

enum class BattleKind { Standing, Moving };

struct CampaignBattle {
    Engine engine;
    Scene* scene = nullptr;
    spondenemy* army = nullptr;
    spondAll* hub = nullptr;
    int setUpFrames = 0;

    // `dress` runs before the first frame, for a battle that is drawn.
    template <class Dress = void (*)(Scene&)>
    CampaignBattle(BattleKind kind, int scale, Dress dress = [](Scene&) {}) {
        Settings& s = engine.settings();
        s.setInt("level", 5);  // archers in the army
        if (kind == BattleKind::Standing) {
            for (const char* key : {"swordHealth", "archerHealth", "spreaHealth", "catHealth",
                                    "farmerHealth", "treeHealth", "minerHealth"}) {
                s.setFloat(key, 1e6f);
            }
        }
        s.setFloat("homeHealth", 1e9f);
        std::string error;
        const auto layout = loadMenuLayout(dataFolder() + "/menu.json", &error);
        scene = &engine.newScene(2, "campaign");
        buildCampaignScene(*scene, *layout);
        dress(*scene);
        army = scene->findFirst<spondenemy>();
        army->numOfEnemy = 100 * scale;
        levelManage* level = scene->findFirst<levelManage>();
        level->enemyHomeHealth = 1e9f;
        if (kind == BattleKind::Standing) level->health = 1e6f;

        engine.runFrames(1);
        army->wait = 0.02f;  // the army comes out a step apart, before anyone reaches the village
        hub = scene->findFirst<spondAll>();
        colletion* ledger = scene->findFirst<colletion>();
        const char* kinds[] = {"s", "a", "s", "a", "c"};
        for (int i = 0; i < 47 * scale; ++i) {
            spond* sp = hub->spawner(kinds[i % 5]);
            ledger->addWokers(1);
            ++sp->numOfWorkers;
            sp->Spondminer();
        }
        // Until the last enemy is out (bounded, should the army ever stop coming).
        const int most = 50 * 60 * 10;
        while (enemiesOut() < armySize() && setUpFrames < most) {
            engine.runFrames(25);
            setUpFrames += 25;
        }
        hub->fightAll();
        if (kind == BattleKind::Standing) {
            engine.runFrames(50 * 10);  // the village closes in
            setUpFrames += 50 * 10;
        }
    }

    int armySize() const { return static_cast<int>(army->enemysList.size()); }
    static bool fallen(const GameObject& o) {
        const health* h = o.getComponent<health>();
        return h && h->dead;
    }
    // Enemies standing on the field now.
    int standingEnemies() const {
        int n = 0;
        for (const auto& e : army->enemysList) {
            if (const GameObject* o = e.get()) n += o->activeInHierarchy() && !fallen(*o) ? 1 : 0;
        }
        return n;
    }
    // Enemies that have come out, fallen ones included (a fallen one is hidden).
    int enemiesOut() const {
        int n = 0;
        for (const auto& e : army->enemysList) {
            if (const GameObject* o = e.get()) n += o->activeInHierarchy() || fallen(*o) ? 1 : 0;
        }
        return n;
    }
    // The village's units standing, gatherers included.
    int villageUnits() const {
        int n = 0;
        for (const auto& p : army->people) {
            if (const GameObject* o = p.get()) n += o->activeInHierarchy() && !fallen(*o) ? 1 : 0;
        }
        return n;
    }
    int flying() const {
        int n = 0;
        for (const arrow* a : scene->findAll<arrow>()) n += a->isshoot ? 1 : 0;
        return n;
    }
    // Frames of kBattleFrame that hold this many seconds of the player's clock.
    int framesFor(float gameSeconds) {
        return static_cast<int>(gameSeconds / (toSeconds(kBattleFrame) * engine.time().timeScale()) +
                                0.5f);
    }
};

}  // namespace village
