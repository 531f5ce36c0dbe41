#pragma once
// What the game asks of the second ad network: native adverts (icon, ad-choices picture,
// headline, call-to-action, advertiser) and banner views. A native advert may be delivered on a
// thread of the network's own: the game's handler must only store it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace village {

class GameObject;

struct NativeAd {
    int iconTexture = 0;  // ids in the texture store
    int adChoicesTexture = 0;
    std::string headline, callToAction, advertiser;
    std::string clickUrl;  // where a tap on the advert leads
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void load() = 0;
    virtual void destroy() = 0;
};

class NativeAdNetwork {
  public:
    using Loaded = std::function<void(std::shared_ptr<const NativeAd>)>;
    virtual ~NativeAdNetwork() = default;

    virtual void initialize(const std::string& appId) = 0;
    // Asks for one native advert of the unit; `loaded` may run on another thread, and does not
    // run at all when the load fails.
    virtual void loadNative(const std::string& unitId, Loaded loaded) = 0;
    // The objects showing the advert, which then take taps for it (icon, ad-choices, headline,
    // call-to-action, advertiser).
    virtual void registerClickObjects(const NativeAd& ad,
                                      const std::vector<GameObject*>& objects) = 0;
    // A banner of the standard size at the bottom of the screen.
    virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId) = 0;
};

}  // namespace village
