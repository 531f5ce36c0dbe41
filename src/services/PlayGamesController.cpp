#include "services/PlayGamesController.h"

#include <array>

#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/game_services_client.h"
#include "platform/settings/settings.h"
#include "services/outside_services.h"

namespace village {
namespace {

GameServicesClient* gClient = nullptr;

DeploymentSettings& deployment() {
    return outside().deployment;
}

constexpr double kUnlocked = 100.0;

// Each group's achievements get the same amount, in this order.
void increment(const std::array<const char*, 3>& names, int steps, std::size_t count = 3) {
    if (!gClient) return;
    for (std::size_t i = 0; i < count; ++i) {
        gClient->incrementAchievement(deployment().achievementId(names[i]), steps);
    }
}

void unlock(const char* name) {
    if (gClient) gClient->reportProgress(deployment().achievementId(name), kUnlocked);
}

}  // namespace

void PlayGamesController::setClient(GameServicesClient* client) {
    gClient = client;
}
GameServicesClient* PlayGamesController::client() {
    return gClient;
}
void PlayGamesController::setDeployment(const DeploymentSettings& settings) {
    deployment() = settings;
}

void PlayGamesController::start() {
    Settings& s = engine().settings();
    // After a first attempt that failed, only the player's own sign-in (elsewhere) brings it back.
    if (keys::get(s, keys::googlePlaygame) == 1 || keys::get(s, keys::Playgame) == 0) {
        AuthenticateUser();
        keys::set(s, keys::Playgame, 1);
    }
}

void PlayGamesController::AuthenticateUser() {
    if (!gClient) return;
    gClient->activate();
    // The answer may come after a scene change; the weak handle tells whether we are still here.
    Ref<PlayGamesController> self(this);
    gClient->authenticate([self](bool success) {
        PlayGamesController* me = self.get();
        if (!success || !me) return;
        Settings& s = me->engine().settings();
        keys::set(s, keys::googlePlaygame, 1);
        // "level" is the next level to play, so one less is the number of levels won.
        PostToLeaderboard(keys::get(s, keys::level) - 1);
    });
}

void PlayGamesController::operations(Operations& ops) {
    ops("ShowLeaderboardUI", [] { ShowLeaderboardUI(); });
    ops("ShowAchivementUI", [] { ShowAchivementUI(); });
}

void PlayGamesController::UpdateEnemyKill() {
    increment({"enemyKills1", "enemyKills2", "enemyKills3"}, 1);
}

void PlayGamesController::UpdateBuildUnits() {
    increment({"unitsBuilt1", "unitsBuilt2", "unitsBuilt3"}, 1);
}

// Deposits report a tenth of the amount, truncated; a deposit under 10 still reports 0 steps.
void PlayGamesController::UpdateRocks(int i) {
    increment({"stone1", "stone2", "stone3"}, i / 10);
}
void PlayGamesController::UpdateWoods(int i) {
    increment({"wood1", "wood2", "wood3"}, i / 10);
}
void PlayGamesController::UpdateFoods(int i) {
    increment({"food1", "food2", "food3"}, i / 10);
}

void PlayGamesController::UpdateUpgrades() {
    increment({"upgrades1", "upgrades2", nullptr}, 1, 2);
}

void PlayGamesController::UnlockArcher() {
    unlock("archerUnlocked");
}
void PlayGamesController::UnlockSpear() {
    unlock("spearUnlocked");
}
void PlayGamesController::UnlockCat() {
    unlock("catUnlocked");
}
void PlayGamesController::UnlockMaxPopulation() {
    unlock("fullPopulation");
}

void PlayGamesController::PostToLeaderboard(int newScore) {
    if (gClient) gClient->reportScore(deployment().leaderboard, newScore);
}

void PlayGamesController::Flush() {
    if (gClient) gClient->flush();
}

void PlayGamesController::ShowLeaderboardUI() {
    if (gClient) gClient->showLeaderboardUI(deployment().leaderboard);
}

void PlayGamesController::ShowAchivementUI() {
    if (gClient) gClient->showAchievementsUI();
}

}  // namespace village
