/*
 * Drives the controller's static report functions and its sign-in at start against a recording
 * client, then compares the recorded calls. Reports need only a client and the deployment's ids,
 * while sign-in needs a scene holding the controller and a frame to run it. Two saved flags,
 * Playgame and googlePlaygame, decide whether a start tries to sign in, and they carry over from
 * one start to the next within a test. The client and the ids are static, so the fixture resets
 * them.
 */
#include "services/PlayGamesController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/recording_game_services.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

using Call = GameServicesCall;
using Kind = GameServicesCall::Kind;

class PlayGamesTest : public ::testing::Test {
  protected:
    PlayGamesTest() { PlayGamesController::setClient(&client); }
    // Leaves no pointer to this fixture's client and none of its ids for the next test.
    ~PlayGamesTest() override {
        PlayGamesController::setClient(nullptr);
        PlayGamesController::setDeployment(DeploymentSettings());
    }
    // The game's start: a scene with the controller, run until it has started.
    void startGame() {
        // Each call builds a new scene in the same engine. The settings stay, so a second call
        // acts as a later start of the same game.
        Scene& scene = engine.newScene();
        scene.createObject("services").addComponent<PlayGamesController>();
        scene.finishBuilding();
        engine.runFrames(1);
    }
    RecordingGameServices client;
    Engine engine;
};

// Expected calls for a numbered family of ids, in order: ("U", 2, 1) gives U1 and U2 with one step
// each.
std::vector<Call> increments(const std::string& prefix, int count, int steps) {
    std::vector<Call> out;
    for (int i = 1; i <= count; ++i)
        out.push_back({Kind::Increment, prefix + std::to_string(i), double(steps)});
    return out;
}

TEST_F(PlayGamesTest, EachReportGoesStraightToTheClientWithTheDeploymentsIds) {
    // Every id is different, so a report sent to the wrong achievement shows up in the comparison.
    DeploymentSettings ids;
    std::string error;
    ASSERT_TRUE(DeploymentSettings::parse(R"({"gameServices": {"leaderboard": "LB",
        "achievements": {"stone1": "S1", "stone2": "S2", "stone3": "S3", "food1": "F1",
        "food2": "F2", "food3": "F3", "wood1": "W1", "wood2": "W2", "wood3": "W3",
        "enemyKills1": "K1", "enemyKills2": "K2", "enemyKills3": "K3", "unitsBuilt1": "B1",
        "unitsBuilt2": "B2", "unitsBuilt3": "B3", "upgrades1": "U1", "upgrades2": "U2",
        "archerUnlocked": "A", "spearUnlocked": "P", "catUnlocked": "C", "fullPopulation": "M"}}})",
                                          "test", &ids, &error))
        << error;
    PlayGamesController::setDeployment(ids);

    // Resource amounts become one step per full ten, rounded down: 25 stone gives 2, 100 wood
    // gives 10. 9 food gives 0 and is still sent to all three ids. Unlocks report a progress of
    // 100, and a posted score goes out unchanged. No scene is started, since the reports do not
    // need a controller object.
    const struct {
        const char* what;
        std::function<void()> report;
        std::vector<Call> expected;
    } cases[] = {
        {"kill", PlayGamesController::UpdateEnemyKill, increments("K", 3, 1)},
        {"built", PlayGamesController::UpdateBuildUnits, increments("B", 3, 1)},
        {"25 stone", [] { PlayGamesController::UpdateRocks(25); }, increments("S", 3, 2)},
        {"9 food", [] { PlayGamesController::UpdateFoods(9); }, increments("F", 3, 0)},
        {"100 wood", [] { PlayGamesController::UpdateWoods(100); }, increments("W", 3, 10)},
        {"upgrade", PlayGamesController::UpdateUpgrades, increments("U", 2, 1)},
        {"archer", PlayGamesController::UnlockArcher, {{Kind::Progress, "A", 100}}},
        {"spear", PlayGamesController::UnlockSpear, {{Kind::Progress, "P", 100}}},
        {"cat", PlayGamesController::UnlockCat, {{Kind::Progress, "C", 100}}},
        {"population", PlayGamesController::UnlockMaxPopulation, {{Kind::Progress, "M", 100}}},
        {"score", [] { PlayGamesController::PostToLeaderboard(4); }, {{Kind::Score, "LB", 4}}},
        {"board", PlayGamesController::ShowLeaderboardUI, {{Kind::ShowLeaderboard, "LB", 0}}},
        {"achievements", PlayGamesController::ShowAchivementUI, {{Kind::ShowAchievements, "", 0}}},
    };
    for (const auto& c : cases) {
        // Leaves only this case's calls to compare.
        client.clear();
        c.report();
        // Compares the whole list, so an extra call or another order fails as well.
        EXPECT_EQ(client.calls(), c.expected) << c.what;
    }
}

TEST_F(PlayGamesTest, ReportsWithNoClientGoNowhere) {
    PlayGamesController::setClient(nullptr);
    PlayGamesController::UpdateRocks(50);
    PlayGamesController::UnlockCat();
    PlayGamesController::PostToLeaderboard(3);
    // A start without a client must also get through, and it leaves the player marked as not
    // signed in.
    startGame();
    EXPECT_TRUE(client.calls().empty());
    EXPECT_EQ(keys::get(engine.settings(), keys::googlePlaygame), 0);
}

// A start tries to sign in when none has tried before (playgame 0) or when an earlier one
// succeeded (signedIn 1). Only the pair 1 and 0, a first try that failed, stays quiet.
TEST_F(PlayGamesTest, SignInRunsOnTheFirstStartAndAfterEverySuccess) {
    const struct {
        const char* what;
        int playgame, signedIn;
        bool succeeds;
        int level;  // 0: never saved
        bool tries;
        // A success sets it to 1, but a later failure does not clear it: the last case starts at 1
        // and ends at 1.
        int signedInAfter;
        // A successful sign-in posts the saved level less one: 5 gives 4 and 3 gives 2. With no
        // level saved it posts 0.
        int posted;  // -1: nothing posted
    } cases[] = {
        {"first start, success", 0, 0, true, 5, true, 1, 4},
        {"first start, fresh level", 0, 0, true, 0, true, 1, 0},
        {"first start, failure", 0, 0, false, 5, true, 0, -1},
        {"after a failed first try", 1, 0, true, 5, false, 0, -1},
        {"after a success", 1, 1, true, 3, true, 1, 2},
        {"after a success, failing now", 1, 1, false, 3, true, 1, -1},
    };
    for (const auto& c : cases) {
        Settings& s = engine.settings();
        // The cases share one engine, so flags and level left by the previous case would decide
        // this one.
        s.removeAll();
        keys::set(s, keys::Playgame, c.playgame);
        keys::set(s, keys::googlePlaygame, c.signedIn);
        // A level of 0 leaves the key absent, so the controller meets the default and not a stored
        // 0.
        if (c.level) keys::set(s, keys::level, c.level);
        client.clear();
        // Set before the start, because sign-in runs and gets its answer within it.
        client.signInSucceeds = c.succeeds;

        startGame();

        EXPECT_EQ(client.callsOf(Kind::Authenticate).size(), c.tries ? 1u : 0u) << c.what;
        if (c.tries) {
            // The client has to be activated before it is asked to authenticate.
            EXPECT_EQ(client.calls().front().kind, Kind::Activate) << c.what;
        }
        // Set to 1 even when the try fails, which is what keeps later starts from trying again.
        EXPECT_EQ(keys::get(s, keys::Playgame), 1) << c.what;
        EXPECT_EQ(keys::get(s, keys::googlePlaygame), c.signedInAfter) << c.what;
        const auto scores = client.callsOf(Kind::Score);
        if (c.posted < 0) {
            EXPECT_TRUE(scores.empty()) << c.what;
        } else {
            ASSERT_EQ(scores.size(), 1u) << c.what;
            EXPECT_EQ(scores[0].amount, c.posted) << c.what;
        }
    }
}

TEST_F(PlayGamesTest, AFailedFirstStartIsNeverRetriedByLaterStarts) {
    client.signInSucceeds = false;
    startGame();
    // From here sign-in would succeed, so a missing second try can only come from the saved flags.
    client.signInSucceeds = true;
    startGame();
    startGame();
    // One try from three starts: the first left Playgame at 1 and googlePlaygame at 0, and the
    // other two skipped sign-in.
    EXPECT_EQ(client.callsOf(Kind::Authenticate).size(), 1u);
}

}  // namespace
}  // namespace village
