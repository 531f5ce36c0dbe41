#pragma once
// The game's reports to the game-services client: achievements and the level leaderboard.
// Every report is a class-level call that gameplay makes whether or not a sign-in succeeded; it
// goes straight to the client, with no local counting and no retry.

#include "platform/scene/behaviour.h"

namespace village {

class GameServicesClient;
struct DeploymentSettings;

class PlayGamesController : public Behaviour {
    VILLAGE_BEHAVIOUR(PlayGamesController)
  public:
    // The client all reports go to; none installed means reports go nowhere.
    static void setClient(GameServicesClient* client);
    static GameServicesClient* client();
    // The console's achievement and leaderboard ids; the local ids until one is installed.
    static void setDeployment(const DeploymentSettings& settings);

    // Signs in by itself on the first start ever, and on every start after a successful sign-in.
    void start() override;
    void AuthenticateUser();
    void operations(Operations& ops) override;

    static void UpdateEnemyKill();
    static void UpdateBuildUnits();
    static void UpdateRocks(int i);
    static void UpdateWoods(int i);
    static void UpdateFoods(int i);
    static void UpdateUpgrades();
    static void UnlockArcher();
    static void UnlockSpear();
    static void UnlockCat();
    static void UnlockMaxPopulation();
    static void PostToLeaderboard(int newScore);
    // Hands the client what it still holds: at a level's end and when the game closes.
    static void Flush();
    static void ShowLeaderboardUI();
    static void ShowAchivementUI();
};

}  // namespace village
