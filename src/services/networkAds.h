#pragma once
// The second ad network's native advert panel and banner. The advert may arrive on the network's
// own thread: the handler only stores it and raises `nativeLoaded`; the panel is filled on the
// main loop in the next frame.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/scene/behaviour.h"
#include "platform/services/native_ad_network.h"

namespace village {

class RawImage;
class Text;

class networkAds : public Behaviour {
    VILLAGE_BEHAVIOUR(networkAds)
  public:
    std::unique_ptr<BannerView> adBanner;      // none until a banner is requested
    std::shared_ptr<const NativeAd> adNative;  // the last one shown
    bool nativeLoaded = false;  // an advert arrived and is not shown yet (read from the mailbox)
    std::string idApp, idBanner, idNative;  // from the deployment settings when it starts
    Ref<GameObject> adNativePanel;
    Ref<RawImage> adIcon, adChoices;
    Ref<Text> adHeadline, adCallToAction, adAdvertiser;

    // The network adverts come from; none installed means no advert ever loads.
    static void setNetwork(NativeAdNetwork* network);

    networkAds() = default;
    // A copy starts with no banner and no advert of its own.
    networkAds(const networkAds& other);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void RequestBannerAd();
    void DestroyBannerAd();

  private:
    // Where the handler, which may run on another thread, stores the advert and raises the flag.
    // Shared with the handler, so one that comes after this behaviour is gone harms nothing.
    struct Mailbox {
        std::mutex mutex;
        std::shared_ptr<const NativeAd> ad;
        std::atomic<bool> loaded{false};
    };
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
};

}  // namespace village
