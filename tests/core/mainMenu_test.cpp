// The in-level menu: win reward and level advance, pause and resume, and the ways out.
#include "core/mainMenu.h"

#include <gtest/gtest.h>

#include "core/load.h"
#include "core/play_scene.h"
#include "platform/services/recording_game_services.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"

namespace village {
namespace {

using testing::PlayScene;
using testing::PlaySceneTest;

class MainMenuTest : public PlaySceneTest {};

TEST_F(MainMenuTest, WinCreditsTheRewardOfTheAdvancedLevel) {
    // upgrade is the level after the win, saved + 1, and the coins fit 250 + 25 * upgrade: saved 9
    // gives level 10 and 250 + 250 = 500.
    struct Case {
        int saved;
        int upgrade;
        float coins;
        int gems;
    } cases[] = {
        {1, 2, 300, 1},
        {2, 3, 325, 1},
        {9, 10, 500, 5},
    };
    for (const Case& c : cases) {
        // The cases share one engine and one recorder. Gems left in the settings or an earlier
        // score would break the totals and the single-score check below.
        engine.settings().removeAll();
        services.clear();
        // Stored before start(), because its first frame is when the menu starts.
        engine.settings().setInt("level", c.saved);
        PlayScene p = start();
        p.menu->winGame();
        EXPECT_EQ(engine.settings().getInt("level", 0), c.saved + 1);
        EXPECT_EQ(p.menu->addcoin, c.coins);
        EXPECT_EQ(p.ledger->upgrade, c.upgrade);
        EXPECT_EQ(p.ledger->coin, c.coins);
        EXPECT_EQ(p.ledger->gems, c.gems);
        EXPECT_EQ(engine.settings().getInt("gems", 0), c.gems);
        // What the win screen says is what was credited.
        EXPECT_EQ(p.menu->coinTxt->text, std::to_string(static_cast<int>(c.coins)));
        EXPECT_EQ(p.menu->upTxt->text, "+" + std::to_string(c.upgrade));
        EXPECT_EQ(p.menu->gemTxt->text, std::to_string(c.gems));
        EXPECT_TRUE(p.winMenu->activeSelf());
        EXPECT_EQ(engine.time().timeScale(), 0);
        // The leaderboard hears the level just won.
        auto scores = services.callsOf(GameServicesCall::Kind::Score);
        ASSERT_EQ(scores.size(), 1u);
        // The score is the old level while the reward goes by the new one: saved 9 reports 9 and
        // pays for 10.
        EXPECT_EQ(scores[0].amount, c.saved);
    }
}

TEST_F(MainMenuTest, DuelWinAdvancesOnlyTheDuelLevel) {
    engine.settings().setInt("level", 5);
    PlayScene p = start({.dualmood = true});
    // No duel level is stored, so it starts at 1; the campaign's 5 must not leak in.
    EXPECT_EQ(p.menu->level, 1);
    p.menu->winGame();
    EXPECT_EQ(engine.settings().getInt("duallevel", 0), 2);
    EXPECT_EQ(engine.settings().getInt("level", 0), 5);
}

TEST_F(MainMenuTest, ResumeRestoresTheScaleBeforeThePause) {
    PlayScene p = start();
    engine.time().setTimeScale(3);  // the coin shop's speed-up
    p.menu->pauseGame();
    EXPECT_TRUE(p.pauseMenu->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 0);
    p.menu->pauseGame();  // a paused scale of 0 is never remembered
    // Had the second pause stored the current 0, this would leave the game frozen instead of going
    // back to 3.
    p.menu->resumeGame();
    EXPECT_FALSE(p.pauseMenu->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 3);
}

TEST_F(MainMenuTest, WaysOutRestorePlaySpeedAndLoadTheirScene) {
    // Counts builds by scene number; slot 0 is unused. Each builder copies i, since it runs after
    // the loop has ended.
    int built[4] = {};
    for (int i = 1; i <= 3; ++i)
        engine.loader().add(i, "scene" + std::to_string(i), [&built, i](Scene&) { ++built[i]; });

    struct Case {
        const char* button;
        int expectedScene;
        int framesAtMost;
    } cases[] = {
        {"Quit", 1, 1},         // at once, without the loading screen
        {"nextLevel", 2, 5},    // behind the loading screen
        {"restartGame", 2, 5},  // the active scene again
        {"loadLevel 2", 3, 5},  // buttons pass the scene number minus one
    };
    for (const Case& c : cases) {
        PlayScene p = start();
        load& l = p.scene->createObject("loader").addComponent<load>();
        l.loadingScreen = PlayScene::hidden(*p.scene, "loading screen");
        p.menu->load = &l;
        engine.frame(20'000);
        // Pausing sets the scale to 0, so the 1.5 checked below has to come from the button.
        p.menu->pauseGame();

        const std::string op = c.button;
        const auto space = op.find(' ');
        // Splits "loadLevel 2" into the method name and the argument "2"; a button without a space
        // passes an empty argument.
        ASSERT_TRUE(p.menu->call(op.substr(0, space),
                                 space == std::string::npos ? "" : op.substr(space + 1)));
        EXPECT_EQ(engine.time().timeScale(), 1.5f) << c.button;
        int frames = 0;
        // restartGame loads scene 2 again, so the index alone cannot show the change: the level
        // built by hand is named "level", the registered one "scene2". The cap of 10 ends the loop
        // if no load happens.
        while (engine.activeSceneIndex() == 2 && engine.scene().name() == "level" && frames < 10) {
            engine.frame(20'000);
            ++frames;
        }
        EXPECT_EQ(engine.activeSceneIndex(), c.expectedScene) << c.button;
        EXPECT_LE(frames, c.framesAtMost) << c.button;
    }
    EXPECT_EQ(built[1], 1);
    // nextLevel and restartGame both build scene 2. The levels made by start() bypass the loader
    // and are not counted.
    EXPECT_EQ(built[2], 2);
    EXPECT_EQ(built[3], 1);
}

}  // namespace
}  // namespace village
