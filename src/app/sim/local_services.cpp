#include "app/sim/local_services.h"

#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/services/achievement_table.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/game_services_screens.h"
#include "platform/services/http_fetcher.h"
#include "platform/services/link_opener.h"
#include "platform/services/local_game_services.h"
#include "platform/services/local_native_ads.h"
#include "platform/services/local_review_flow.h"
#include "platform/services/local_video_ads.h"
#include "platform/services/recording_video_ads.h"
#include "platform/settings/settings.h"
#include "services/AdsManager.h"
#include "services/PlayGamesController.h"
#include "services/networkAds.h"
#include "services/outside_services.h"

namespace village {

struct LocalServices::Parts {
    std::unique_ptr<LocalGameServices> gameServices;
    std::unique_ptr<VideoAdService> videoAds;
    std::unique_ptr<LinkOpener> links;
    std::unique_ptr<LocalNativeAds> nativeAds;
    std::unique_ptr<LocalReviewFlow> review;
    std::unique_ptr<HttpFetcher> http;
};

LocalServices::LocalServices() = default;

bool LocalServices::install(Engine& engine, const Options& o, std::string* error) {
    DeploymentSettings deployment;
    std::string reason;
    if (!o.configFile.empty()) {
        if (!DeploymentSettings::load(o.configFile, &deployment, &reason)) {
            *error = "--config: " + reason;
            return false;
        }
    } else if (!DeploymentSettings::load(dataFolder() + "/deployment.json", &deployment, &reason)) {
        debugLog(reason + "; the outside services have no ids");
    }
    std::vector<AchievementDef> table;
    if (!loadAchievementTable(dataFolder() + "/achievements.json", deployment, &table, &reason))
        debugLog(reason);

    auto p = std::make_unique<Parts>();
    p->gameServices = LocalGameServices::open(engine.settings().path(), std::move(table), error);
    if (!p->gameServices) return false;
    p->gameServices->setClock(&engine.clock());
    p->gameServices->setScreenOpener(
        [&engine](const LocalGameServices& s, bool leaderboard, const std::string& board) {
            if (leaderboard)
                openLeaderboardScreen(engine.scene(), s, board);
            else
                openAchievementsScreen(engine.scene(), s);
        });
    // The store goes with the engine's last frame at the latest (see ~LocalServices).
    engine.addSystem(FramePhase::Render,
                     [s = p->gameServices.get(), &engine] { s->tick(engine.time().realMicros()); });

    Engine* window = o.windowed ? &engine : nullptr;
    if (o.windowed)
        p->videoAds = std::make_unique<LocalVideoAds>(&engine);
    else
        p->videoAds = std::make_unique<RecordingVideoAds>();  // a shown advert finishes at once
    if (o.windowed)
        p->links = std::make_unique<SystemBrowser>();
    else
        p->links = std::make_unique<RecordingLinks>();
    p->nativeAds =
        std::make_unique<LocalNativeAds>(window, p->links.get(), deployment.nativeClickUrl);
    p->review = std::make_unique<LocalReviewFlow>(window);
    p->http = std::make_unique<HttpFetcher>();

    PlayGamesController::setClient(p->gameServices.get());
    AdsManager::setService(p->videoAds.get());
    networkAds::setNetwork(p->nativeAds.get());
    OutsideServices& out = outside();
    out.nativeAds = p->nativeAds.get();
    out.review = p->review.get();
    out.links = p->links.get();
    out.http = p->http.get();
    out.deployment = deployment;
    parts_ = std::move(p);
    return true;
}

LocalServices::~LocalServices() {
    if (!parts_) return;
    PlayGamesController::setClient(nullptr);
    AdsManager::setService(nullptr);
    networkAds::setNetwork(nullptr);
    outside() = OutsideServices();
}

}  // namespace village
