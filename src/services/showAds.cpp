#include "services/showAds.h"

#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "services/AdsManager.h"

namespace village {

void showAds::start() {
    ads = findFirst<AdsManager>();
}

void showAds::showAd(const std::string& ad) {
    // A button pressed before this started still reaches the manager.
    AdsManager* m = ads.get() ? ads.get() : AdsManager::instance;
    if (m) m->showAd(ad);
}

void showAds::visit(Fields& f) {
    f("ads", ads);
}

void showAds::operations(Operations& ops) {
    ops.withArgument("showAd", [this](const std::string& ad) { showAd(ad); });
}

}  // namespace village
