#pragma once
// The second ad network of this build: a house native advert for the game's own modes, put
// together on a worker thread as a real network would deliver it, and a house banner at the
// bottom of the screen. Taps on a registered advert open its address through the link opener.

#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/native_ad_network.h"

namespace village {

class Engine;
class LinkOpener;

class LocalNativeAds final : public NativeAdNetwork {
  public:
    // `engine` null: banners have nowhere to show. `links` may be null: taps open nothing.
    LocalNativeAds(Engine* engine, LinkOpener* links, std::string clickUrl)
        : engine_(engine), links_(links), clickUrl_(std::move(clickUrl)) {}
    // Waits for adverts still being put together.
    ~LocalNativeAds() override;

    void initialize(const std::string& appId) override;
    void loadNative(const std::string& unitId, Loaded loaded) override;
    void registerClickObjects(const NativeAd& ad, const std::vector<GameObject*>& objects) override;
    std::unique_ptr<BannerView> createBanner(const std::string& unitId) override;

  private:
    Engine* engine_;
    LinkOpener* links_;
    std::string clickUrl_;
    bool initialized_ = false;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace village
