#include "app/sim/headless_game.h"

#include <iostream>

#include "platform/audio/recording_audio.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/recording_services.h"
#include "platform/settings/settings.h"
#include "scenes/registry.h"
#include "services/AdsManager.h"
#include "services/PlayGamesController.h"

namespace village {

struct HeadlessGame::Services {
    RecordingGameServices gameServices;
    RecordingVideoAds videoAds;  // a shown advert finishes at once
};

HeadlessGame::HeadlessGame()
    : engine_(std::make_unique<Engine>()), services_(std::make_unique<Services>()) {}

HeadlessGame::~HeadlessGame() {
    PlayGamesController::setClient(nullptr);
    AdsManager::setService(nullptr);
    engine_.reset();
}

bool HeadlessGame::boot(const std::string& profile, std::uint64_t seed, const std::string& logFile,
                        bool verbose, std::string* error) {
    if (!logFile.empty() && !DebugLog::openFile(logFile, error)) return false;
    DebugLog::setVerbose(verbose);

    if (!profile.empty()) {
        std::string folder, notice;
        if (!profileFolder(profile, &folder, error)) return false;
        auto settings = Settings::open(folder, &notice);
        if (!settings) {
            *error = notice;
            return false;
        }
        engine_->setSettings(std::move(settings));
    }
    engine_->setRandom(std::make_unique<SeededRandom>(seed));

    auto audio = std::make_shared<RecordingAudio>();
    std::vector<std::string> soundErrors;
    audio->registerRecipes(loadSoundRecipes(dataFolder() + "/sounds.json", &soundErrors));
    for (const std::string& e : soundErrors) debugLog(e);
    engine_->setAudio(audio);

    DeploymentSettings deployment;
    std::string deploymentError;
    if (!DeploymentSettings::load(dataFolder() + "/deployment.json", &deployment,
                                  &deploymentError)) {
        debugLog(deploymentError);  // the built-in local ids stand
    }
    PlayGamesController::setDeployment(deployment);
    AdsManager::setDeployment(deployment);
    PlayGamesController::setClient(&services_->gameServices);
    AdsManager::setService(&services_->videoAds);
    return registerScenes(engine_->loader(), dataFolder(), error);
}

}  // namespace village
