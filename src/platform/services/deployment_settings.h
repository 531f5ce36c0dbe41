#pragma once
// The values that belong to one deployment rather than to the game: the video-ad service's game id
// and test mode, the native-ad network's ids, the game-services console's achievement and
// leaderboard ids, the seven outside links and the three promotion addresses. They ship in
// data/deployment.json (or the file given with --config); nothing here has a built-in value, so a
// missing file leaves every id empty and the services that need one idle.

#include <cstdint>
#include <map>
#include <string>

namespace village {

struct DeploymentSettings {
    std::string adsGameId;
    bool adsTestMode = true;
    // Native-ad network: application, banner unit and native unit ids, and where the house
    // advert's click leads.
    std::string nativeAppId, nativeBannerId, nativeUnitId, nativeClickUrl;
    // This game's achievement names ("enemyKills1", "archerUnlocked", ...) to console ids.
    std::map<std::string, std::string> achievements;
    std::string leaderboard;
    // The link buttons' operation names ("playStore", "Facebook", ...) to addresses.
    std::map<std::string, std::string> links;
    // The promotion panel's three downloads.
    std::string promotionIcon, promotionLink, promotionDescription;
    // Where the online match's room server is, "HOST:PORT"; empty when the deployment has none.
    std::string matchServer;
    // The port of that server's WebSocket listener on the machine that serves the browser page;
    // the page's game plays there unless its address names a server. 0 when there is none.
    std::uint16_t matchWebSocketPort = 0;

    // The console id of an achievement; the name itself when the table has none.
    std::string achievementId(const std::string& name) const;
    // The address of a link button; empty when the deployment has none.
    std::string link(const std::string& name) const;

    // Reads the file over the current values. A missing file, bad JSON or a value of the wrong
    // type answers false with the reason in `error`; the values are then kept whole.
    static bool load(const std::string& path, DeploymentSettings* out, std::string* error);
    static bool parse(const std::string& text, const std::string& source, DeploymentSettings* out,
                      std::string* error);
};

}  // namespace village
