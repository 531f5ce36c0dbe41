/*
 * Fetches one native advert for a panel in the scene and handles a banner on request. start asks
 * the network for the advert, the network's callback leaves it in a mailbox, and update collects
 * it, fills the labels and shows the panel. The banner runs apart from this, through its two
 * operations, and goes when the component is destroyed.
 */
#include "services/networkAds.h"

#include "platform/base/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "services/outside_services.h"

namespace village {
namespace {

NativeAdNetwork* gNetwork = nullptr;

void write(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

}  // namespace

void networkAds::setNetwork(NativeAdNetwork* network) {
    gNetwork = network;
}

// Copies ids and scene refs only. The mailbox, the advert and the banner are left out, so a copy
// neither receives the original's advert nor destroys its banner.
networkAds::networkAds(const networkAds& other)
    : Behaviour(other),
      idApp(other.idApp),
      idBanner(other.idBanner),
      idNative(other.idNative),
      adNativePanel(other.adNativePanel),
      adIcon(other.adIcon),
      adChoices(other.adChoices),
      adHeadline(other.adHeadline),
      adCallToAction(other.adCallToAction),
      adAdvertiser(other.adAdvertiser) {}

void networkAds::awake() {
    if (GameObject* panel = adNativePanel.get()) panel->setActive(false);
}

void networkAds::start() {
    const DeploymentSettings& d = outside().deployment;
    // The deployment's ids replace whatever the scene had set, even when they are empty.
    idApp = d.nativeAppId;
    idBanner = d.nativeBannerId;
    idNative = d.nativeUnitId;
    if (!gNetwork) return;
    gNetwork->initialize(idApp);
    // Captures the mailbox instead of this, so a late answer does not reach into a destroyed
    // component.
    gNetwork->loadNative(idNative, [box = mailbox_](std::shared_ptr<const NativeAd> ad) {
        std::lock_guard<std::mutex> lock(box->mutex);
        box->ad = std::move(ad);
        box->loaded.store(true, std::memory_order_release);
    });
}

void networkAds::update() {
    // The flag is cleared before the lock is taken. An advert that arrives in between raises it
    // again and is picked up next frame, so none is missed.
    if (mailbox_->loaded.exchange(false, std::memory_order_acq_rel)) {
        std::lock_guard<std::mutex> lock(mailbox_->mutex);
        adNative = mailbox_->ad;
        // A null advert counts as a failed load and leaves the panel as it is.
        nativeLoaded = adNative != nullptr;
    }
    if (!nativeLoaded) return;
    // Cleared at once so that the panel is filled once per advert, not every frame.
    nativeLoaded = false;
    if (RawImage* icon = adIcon.get()) icon->texture = adNative->iconTexture;
    if (RawImage* choices = adChoices.get()) choices->texture = adNative->adChoicesTexture;
    write(adHeadline, adNative->headline);
    write(adAdvertiser, adNative->advertiser);
    write(adCallToAction, adNative->callToAction);
    if (gNetwork) {
        // A ref that is not set puts a null pointer in its place in the list.
        auto object = [](auto& ref) { return ref.get() ? &ref->gameObject() : nullptr; };
        gNetwork->registerClickObjects(*adNative,
                                       {object(adIcon), object(adChoices), object(adHeadline),
                                        object(adCallToAction), object(adAdvertiser)});
    }
    if (GameObject* panel = adNativePanel.get()) panel->setActive(true);
}

void networkAds::RequestBannerAd() {
    if (!gNetwork) return;
    // The old banner goes first, so this component holds one at most.
    if (adBanner) adBanner->destroy();
    adBanner = gNetwork->createBanner(idBanner);
    if (adBanner) adBanner->load();
}

void networkAds::DestroyBannerAd() {
    if (adBanner) adBanner->destroy();
    // After the reset a repeated call, or onDestroy later, finds nothing left to destroy.
    adBanner.reset();
}

void networkAds::onDestroy() {
    DestroyBannerAd();
}

void networkAds::visit(Fields& f) {
    f("nativeLoaded", nativeLoaded);
    f("idApp", idApp);
    f("idBanner", idBanner);
    f("idNative", idNative);
    f("adNativePanel", adNativePanel);
    f("adIcon", adIcon);
    f("adChoices", adChoices);
    f("adHeadline", adHeadline);
    f("adCallToAction", adCallToAction);
    f("adAdvertiser", adAdvertiser);
}

void networkAds::operations(Operations& ops) {
    ops("RequestBannerAd", [this] { RequestBannerAd(); });
    ops("DestroyBannerAd", [this] { DestroyBannerAd(); });
}

}  // namespace village
