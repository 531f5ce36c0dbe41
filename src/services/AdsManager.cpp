/*
 * Carries adverts between the scene and one shared video-ad service, and turns the service's
 * answers into rewards. The manager that survives awake registers itself as listener in start, and
 * showAd asks the service to play a placement. The outcome comes back through onAdFinished, which
 * picks the reward by placement name. Rewards go to the settings store or through refs to the
 * current scene's objects, so each ref is tested before use.
 */
#include "services/AdsManager.h"

#include <cmath>
#include <sstream>

#include "core/colletion.h"
#include "core/keys.h"
#include "core/mainMenu.h"
#include "progression/doubleReward.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/services/deployment_settings.h"
#include "platform/settings/settings.h"
#include "platform/ui/text.h"
#include "services/outside_services.h"

namespace village {
namespace {

VideoAdService* gService = nullptr;

DeploymentSettings& deployment() {
    return outside().deployment;
}

// Coins as the win screen shows them: whole amounts without decimals.
std::string coinText(float v) {
    // The bound keeps the cast to long long in range, and infinities and NaN fall through to the
    // stream. 40.0 gives "40", while 12.5 gives "12.5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15f) {
        return std::to_string(static_cast<long long>(v));
    }
    std::ostringstream out;
    out << v;
    return out.str();
}

void write(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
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
    // A later copy returns before it takes the instance, so the survivor and its registration stay
    // as they were.
    if (instance && instance != this) {
        scene().destroy(gameObject());
        return;
    }
    instance = this;
    scene().dontDestroyOnLoad(gameObject());
}

void AdsManager::start() {
    // The service has to be installed before this runs, since setService itself registers no
    // listener.
    if (!gService) return;
    gService->addListener(this);
    listening_ = true;
    gService->initialize(deployment().adsGameId, deployment().adsTestMode);
}

void AdsManager::onDestroy() {
    // A copy that awake rejected never set listening_, so its end does not unregister anything.
    if (listening_ && gService) gService->removeListener(this);
    listening_ = false;
    if (instance == this) instance = nullptr;
}

void AdsManager::visit(Fields& f) {
    f("palcement", palcement);
    f("colletion", colletion);
    f("mainMenu", mainMenu);
    f("x2coin", x2coin);
    f("doubleReward", doubleReward);
    f("wheel", wheel);
}

void AdsManager::operations(Operations& ops) {
    ops.withArgument("showAd", [this](const std::string& p) { showAd(p); });
}

void AdsManager::showAd(const std::string& p) {
    // A placement that is not ready is dropped silently: nothing is queued and no reward follows.
    if (gService && gService->isReady(p)) gService->show(p);
}

void AdsManager::onAdReady(const std::string&) {}
void AdsManager::onAdError(const std::string& message) {
    debugLog(message);
}
void AdsManager::onAdStarted(const std::string&) {}

void AdsManager::onAdFinished(const std::string& placement, ShowResult result) {
    // An advert that never played is not a watched one, whatever the placement.
    if (result == ShowResult::Failed) {
        debugLog("advert failed: " + placement + " pays nothing");
        return;
    }
    Settings& settings = engine().settings();
    // The member colletion hides the class of the same name, hence the village:: qualifier.
    village::colletion* ledger = colletion.get();
    if (placement == "rewardedVideo") {
        if (ledger) ledger->addCoin(500);
    } else if (placement == "getGems") {
        if (ledger) ledger->addGems(10);
    } else if (placement == "upgrade") {
        // Leaving here also skips the time stamp, so an upgrade that could not be paid starts no
        // cool-down.
        if (!ledger) return;
        ledger->addUpgrade(1);
        // Starts the advert button's cool-down.
        keys::set(settings, keys::update, localStamp(engine().clock().now()));
    } else if (placement == "doublecoin") {
        village::mainMenu* menu = mainMenu.get();
        // Both are checked before anything is paid, so coins are never credited without the
        // matching gems. With addcoin 40 the ledger gains another 40 and the label reads "80".
        if (!ledger || !menu) return;
        // The win credited these once already; the advert credits them again and the screen
        // shows the doubled totals. Gems follow the win's own gem rule so both stay in step.
        const int gems = village::mainMenu::gemReward(menu->level);
        ledger->addCoin(menu->addcoin);
        write(menu->coinTxt, coinText(2 * menu->addcoin));
        ledger->addGems(gems);
        write(menu->gemTxt, std::to_string(2 * gems));
        // Hiding the button takes away the on-screen way to double the same win twice.
        if (GameObject* button = x2coin.get()) button->setActive(false);
    } else if (placement == "double") {
        if (village::doubleReward* d = doubleReward.get()) d->doubleRe();
    } else if (placement == "spin") {
        // The store only: an open wheel sees the spin at its next start.
        keys::set(settings, keys::spin, keys::get(settings, keys::spin) + 1);
    }
}

}  // namespace village
