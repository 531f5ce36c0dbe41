// Level set-up scaled by the level number, and the outcome declared once.
#include "core/levelManage.h"

#include <gtest/gtest.h>

#include "core/play_scene.h"
#include "platform/services/recording_game_services.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"

namespace village {
namespace {

using testing::PlayScene;
using testing::PlaySceneTest;

class LevelManageTest : public PlaySceneTest {
  protected:
    // The component is dereferenced unchecked, so the object passed in must carry a health.
    float homeHealth(GameObject* home) { return home->getComponent<health>()->healthAmount; }
};

TEST_F(LevelManageTest, SetUpScalesTheEnemyByTheLevel) {
    struct Case {
        int level;
        // For level n the rows follow damage 5 + n², health 50 + 2n², wait 60 - 2n but at least 1,
        // and home health 500 + 10n². Level 10 gives 105, 250, 40 and 1500.
        float damage, health, wait, homeHealth;
    } cases[] = {
        {1, 5 + 1, 50 + 2, 58, 500 + 10},  // a fresh install
        {10, 5 + 100, 50 + 200, 40, 500 + 1000},
        {30, 5 + 900, 50 + 1800, 1, 500 + 9000},  // 60 - 60 is raised to 1
    };
    for (const Case& c : cases) {
        // The key stays unwritten for level 1, so that row reads the default and not a stored 1.
        if (c.level > 1) engine.settings().setInt("level", c.level);
        PlayScene p = start();
        EXPECT_EQ(p.level->level, c.level);
        EXPECT_EQ(p.army->damage, c.damage) << "level " << c.level;
        EXPECT_EQ(p.army->health, c.health) << "level " << c.level;
        EXPECT_EQ(p.army->wait, c.wait) << "level " << c.level;
        EXPECT_EQ(homeHealth(p.enemyHome[0]), c.homeHealth) << "level " << c.level;
        EXPECT_EQ(homeHealth(p.enemyHome[1]), c.homeHealth) << "level " << c.level;
        // The scaling is for the enemy's side; the player's home keeps 100 at each of these
        // levels.
        EXPECT_EQ(homeHealth(p.playerHome[0]), 100);
    }
}

TEST_F(LevelManageTest, SetUpOpensEveryFighterAndSetsPlaySpeed) {
    PlayScene p = start();
    EXPECT_TRUE(p.archer->activeSelf());
    EXPECT_FALSE(p.archer1->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 1.5f);
    EXPECT_EQ(services.callsOf(GameServicesCall::Kind::Progress).size(), 3u);
}

TEST_F(LevelManageTest, ModesReadTheirOwnLevelAndScaleTheirOwnShare) {
    // The two keys hold different numbers, so a mode that read the wrong one would show it.
    engine.settings().setInt("level", 3);
    engine.settings().setInt("duallevel", 4);

    PlayScene duel = start({.dualmood = true});
    EXPECT_EQ(duel.level->level, 4);
    EXPECT_EQ(duel.army->damage, 0);  // no enemy strength in a duel
    // 60 - 2 × 4 = 52. The homes below gain 10 × 4² = 160, so a duel drops only the army's added
    // strength.
    EXPECT_EQ(duel.army->wait, 52);
    EXPECT_EQ(homeHealth(duel.enemyHome[0]), 500 + 160);

    PlayScene match = start({.multiply = true});
    EXPECT_EQ(match.level->level, 3);
    // The match is the reverse of the duel: the army gains 3² = 9 damage, while its wait and the
    // homes are not scaled.
    EXPECT_EQ(match.army->damage, 5 + 9);
    EXPECT_EQ(match.army->wait, 0);  // left as the scene set it
    EXPECT_EQ(homeHealth(match.enemyHome[0]), 100);

    PlayScene noArmy = start({.withArmy = false});
    // The homes are scaled even with no army in the scene: 10 × 3² = 90.
    EXPECT_EQ(homeHealth(noArmy.enemyHome[1]), 500 + 90);
}

TEST_F(LevelManageTest, WinIsDeclaredOnceEvenIfHomesReappear) {
    PlayScene p = start();
    p.enemyHome[0]->setActive(false);
    engine.frame(20'000);
    // One fallen home is not a win; both must be hidden.
    EXPECT_FALSE(p.level->win);
    p.enemyHome[1]->setActive(false);
    engine.frame(20'000);
    EXPECT_TRUE(p.level->isset);
    EXPECT_TRUE(p.winMenu->activeSelf());
    // No level was stored, which counts as level 1, so the win saves 2.
    EXPECT_EQ(engine.settings().getInt("level", 0), 2);

    // One enemy home comes back for a frame, then all four homes are down. Since the outcome is
    // already set, neither a second win, which would save 3, nor a defeat may follow.
    p.enemyHome[0]->setActive(true);
    engine.frame(20'000);
    p.enemyHome[0]->setActive(false);
    p.playerHome[0]->setActive(false);
    p.playerHome[1]->setActive(false);
    engine.frame(20'000);
    EXPECT_EQ(engine.settings().getInt("level", 0), 2);
    EXPECT_FALSE(p.defeteMenu->activeSelf());
}

TEST_F(LevelManageTest, DefeatStopsTheGame) {
    PlayScene p = start();
    p.playerHome[0]->setActive(false);
    p.playerHome[1]->setActive(false);
    engine.frame(20'000);
    EXPECT_TRUE(p.level->defete);
    EXPECT_TRUE(p.defeteMenu->activeSelf());
    EXPECT_FALSE(p.winMenu->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 0);
    // The 0 is the fallback passed here: a defeat leaves the key unwritten.
    EXPECT_EQ(engine.settings().getInt("level", 0), 0);
}

// The level must end either way; the player's loss is the cautious reading, and nothing is won.
TEST_F(LevelManageTest, BothSidesFallingInOneFrameIsThePlayersLoss) {
    for (const bool duel : {false, true}) {
        PlayScene p = start({.dualmood = duel});
        for (GameObject* h : {p.enemyHome[0], p.enemyHome[1], p.playerHome[0], p.playerHome[1]})
            h->setActive(false);
        // Several frames instead of one, so a win declared late, after the defeat, would show as
        // well.
        engine.runFrames(5);
        EXPECT_TRUE(p.level->isset) << duel;
        EXPECT_FALSE(p.winMenu->activeSelf()) << duel;
        EXPECT_TRUE(p.defeteMenu->activeSelf()) << duel;
        EXPECT_EQ(engine.time().timeScale(), 0) << duel;
        // Reads the key of the mode being played, since duels and normal levels advance
        // separately.
        EXPECT_EQ(engine.settings().getInt(duel ? "duallevel" : "level", 0), 0) << "no advance";
    }
}

TEST_F(LevelManageTest, OnlineMatchShowsOnlyItsOwnPanels) {
    PlayScene win = start({.multiply = true});
    win.enemyHome[0]->setActive(false);
    win.enemyHome[1]->setActive(false);
    engine.frame(20'000);
    // The match panels winmenu and defetemenu differ from winMenu and defeteMenu by the case of
    // one letter, so take care which is meant.
    EXPECT_TRUE(win.winmenu->activeSelf());
    EXPECT_FALSE(win.winMenu->activeSelf());
    // A match win leaves time running, saves no level and pays no coins.
    EXPECT_EQ(engine.time().timeScale(), 1.5f);
    EXPECT_EQ(engine.settings().getInt("level", 0), 0);
    EXPECT_EQ(win.ledger->coin, 0);

    PlayScene lose = start({.multiply = true});
    lose.playerHome[0]->setActive(false);
    lose.playerHome[1]->setActive(false);
    engine.frame(20'000);
    EXPECT_TRUE(lose.defetemenu->activeSelf());
    // An ordinary defeat sets the time scale to 0; a lost match keeps its speed.
    EXPECT_EQ(engine.time().timeScale(), 1.5f);
}

}  // namespace
}  // namespace village
