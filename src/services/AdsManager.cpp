#include "services/AdsManager.h"

#include "core/colletion.h"
#include "core/keys.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/services/deployment_settings.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

VideoAdService* gService = nullptr;

DeploymentSettings& deployment() {
    static DeploymentSettings settings;
    return settings;
}

}  // namespace

AdsManager* AdsManager::instance = nullptr;

void AdsManager::setService(VideoAdService* service) {
    gService = service;
}
VideoAdService* AdsManager::service() {
    return gService;
}
void AdsManager::setDeployment(const DeploymentSettings& settings) {
    deployment() = settings;
}

void AdsManager::awake() {
    if (instance && instance != this) {
        scene().destroy(gameObject());
        return;
    }
    instance = this;
    scene().dontDestroyOnLoad(gameObject());
}

void AdsManager::start() {
    if (!gService) return;
    gService->addListener(this);
    listening_ = true;
    gService->initialize(deployment().adsGameId, deployment().adsTestMode);
}

void AdsManager::onDestroy() {
    if (listening_ && gService) gService->removeListener(this);
    listening_ = false;
    if (instance == this) instance = nullptr;
}

void AdsManager::visit(Fields& f) {
    f("palcement", palcement);
    f("colletion", colletion);
    f("mainMenu", mainMenu);
    f("x2coin", x2coin);
}

void AdsManager::operations(Operations& ops) {
    ops.withArgument("showAd", [this](const std::string& p) { showAd(p); });
}

void AdsManager::showAd(const std::string& p) {
    if (gService && gService->isReady(p)) gService->show(p);
}

void AdsManager::onAdReady(const std::string&) {}
void AdsManager::onAdError(const std::string& message) {
    debugLog(message);
}
void AdsManager::onAdStarted(const std::string&) {}

void AdsManager::onAdFinished(const std::string& placement, ShowResult) {
    Settings& settings = engine().settings();
    village::colletion* ledger = colletion.get();
    if (placement == "rewardedVideo") {
        if (ledger) ledger->addCoin(500);
    } else if (placement == "getGems") {
        if (ledger) ledger->addGems(10);
    } else if (placement == "upgrade") {
        if (!ledger) return;
        ledger->addUpgrade(1);
        // Starts the advert button's cool-down.
        keys::set(settings, keys::update, localStamp(engine().clock().now()));
    } else if (placement == "spin") {
        // The store only: an open wheel sees the spin at its next start.
        keys::set(settings, keys::spin, keys::get(settings, keys::spin) + 1);
    }
}

}  // namespace village
