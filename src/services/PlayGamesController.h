#pragma once
// The game's reports to the game-services client: achievements and the level leaderboard.
// Every report is a class-level call that gameplay makes whether or not a sign-in succeeded; it
// goes straight to the client, with no local counting and no retry.

#include "platform/scene/behaviour.h"

namespace village {

class GameServicesClient;

class PlayGamesController : public Behaviour {
    VILLAGE_BEHAVIOUR(PlayGamesController)
public:
    // The client all reports go to; none installed means reports go nowhere.
    static void setClient(GameServicesClient* client);
    static GameServicesClient* client();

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
    static void ShowLeaderboardUI();
    static void ShowAchivementUI();
};

}  // namespace village
