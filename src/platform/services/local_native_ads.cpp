/*
 * Makes house adverts in code, with no network behind them. Once `initialize` has had a non-empty
 * app id, `loadNative` packs the work into a closure and runs it on a worker thread, or in place
 * in a browser build without threads. The caller's handler gets the finished advert, and
 * `registerClickObjects` later lays tap areas over the objects that show it. Banners need only an
 * engine and a unit id, not `initialize`.
 */
#include "platform/services/local_native_ads.h"

#include <cmath>

#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/services/link_opener.h"
#include "platform/services/service_screen.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/texture_store.h"
#include "platform/ui/widget.h"

namespace village {
namespace {

// A small round shield for the icon: a banded disc on a transparent square.
Picture shieldIcon(int size) {
    Picture p{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c;
            // Distance from the centre as a share of the radius: at size 128 the centre is 63.5,
            // so an edge's middle gives about 1 and a corner about 1.41, left transparent.
            const float d = std::sqrt(dx * dx + dy * dy) / c;
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            if (d > 1) continue;
            const bool band = d < 0.45f || (d > 0.7f && d < 0.85f);
            px[0] = band ? 240 : 150;
            px[1] = band ? 170 : 40;
            px[2] = band ? 40 : 30;
            px[3] = 255;
        }
    }
    return p;
}

// The ad-choices mark: a small blue triangle.
Picture choicesMark(int size) {
    Picture p{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x <= y; ++x) {
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            px[0] = 40;
            px[1] = 140;
            px[2] = 230;
            px[3] = 255;
        }
    }
    return p;
}

class LocalBanner final : public BannerView {
  public:
    LocalBanner(Engine* engine, std::string unitId) : engine_(engine), unitId_(std::move(unitId)) {}
    ~LocalBanner() override { destroy(); }

    void load() override {
        // A second load while the banner is up does nothing, so one view never stacks two banners.
        if (!engine_ || unitId_.empty() || banner_) return;
        Scene& scene = engine_->scene();
        GameObject& banner = scene.createObject("banner");
        Panel& back = banner.addComponent<Panel>();
        back.rect = screenBox(560, 960, 800, 110);
        back.color = {0.12f, 0.12f, 0.16f, 0.92f};
        addScreenLabel(scene, banner, screenBox(580, 970, 760, 90), 36,
                       "Play a DUEL against the computer village today");
        banner_ = banner;
    }
    void destroy() override {
        // The scene may have taken the object already, so it is looked up through the Ref; calling
        // this again finds nothing to destroy.
        if (GameObject* b = banner_.get()) b->scene().destroy(*b);
        banner_ = Ref<GameObject>();
    }

  private:
    Engine* engine_;
    std::string unitId_;
    Ref<GameObject> banner_;
};

}  // namespace

// A std::thread destroyed while still joinable ends the program, so each one is joined, even if
// its advert was delivered long ago.
LocalNativeAds::~LocalNativeAds() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::thread& t : workers_) t.join();
}

void LocalNativeAds::initialize(const std::string& appId) {
    initialized_ = !appId.empty();
}

void LocalNativeAds::loadNative(const std::string& unitId, Loaded loaded) {
    if (!initialized_ || unitId.empty() || !loaded) {
        debugLog("native advert: no application or unit id; none loaded");
        return;
    }
    // The closure owns copies of the handler and the address and reads no member when it runs, so
    // the worker needs no lock for them.
    auto deliver = [loaded = std::move(loaded), url = clickUrl_] {
        auto ad = std::make_shared<NativeAd>();
        ad->iconTexture = TextureStore::shared().add(shieldIcon(128));
        ad->adChoicesTexture = TextureStore::shared().add(choicesMark(32));
        ad->headline = "Duel the computer village";
        ad->advertiser = "Village house adverts";
        ad->callToAction = "PLAY DUEL";
        ad->clickUrl = url;
        loaded(std::move(ad));
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The browser build has no threads (starting one throws): the advert is put together here,
    // and the caller still takes it from its mailbox on its next update.
    deliver();
#else
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back(std::move(deliver));
#endif
}

void LocalNativeAds::registerClickObjects(const NativeAd& ad,
                                          const std::vector<GameObject*>& objects) {
    for (GameObject* obj : objects) {
        // An object with its own Button keeps that button's action, and one without a Widget has
        // no rectangle to cover; both are passed over.
        if (!obj || obj->getComponent<Button>()) continue;
        const Widget* widget = obj->getComponent<Widget>();
        if (!widget) continue;
        // A clear picture under the button keeps the advert's own looks.
        GameObject& area = obj->scene().createObject("advert tap", obj);
        Image& clear = area.addComponent<Image>();
        clear.rect = widget->rect;
        clear.color = {0, 0, 0, 0};
        Button& tap = area.addComponent<Button>();
        tap.rect = widget->rect;
        tap.actionName = "openAdvert";
        // The address is copied, so the advert may be freed while its buttons live; the opener is
        // a bare pointer and must outlive them.
        tap.action = [links = links_, url = ad.clickUrl] {
            if (links) links->open(url);
        };
    }
}

std::unique_ptr<BannerView> LocalNativeAds::createBanner(const std::string& unitId) {
    return std::make_unique<LocalBanner>(engine_, unitId);
}

}  // namespace village
