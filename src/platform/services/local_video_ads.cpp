/*
 * Plays one house advert at a time and tells the listeners how it went. `show` marks the service
 * busy, announces the start and builds a screen carrying a `HouseAdvert`, whose `update` counts
 * real time. The advert ends by running out, by SKIP or by losing its scene, and each path reports
 * once through `advertEnded`, which frees the service for the next `show`.
 */
#include "platform/services/local_video_ads.h"

#include <algorithm>

#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/service_screen.h"
#include "platform/ui/panel.h"

namespace village {
namespace {

struct HouseAd {
    const char* headline;
    const char* line;
    Color background;
};
// The game's own modes, in turn.
constexpr HouseAd kHouseAds[] = {
    {"DUEL MODE",
     "Take on a second village run by the computer: every level it grows stronger.",
     {0.10f, 0.18f, 0.35f, 0.97f}},
    {"ONLINE MATCH",
     "Two phones, two villages, one field: challenge a friend in a room of two.",
     {0.30f, 0.12f, 0.10f, 0.97f}},
    {"CAMPAIGN",
     "Waves come faster each level: build archers, spears and catapults in time.",
     {0.10f, 0.28f, 0.12f, 0.97f}},
};

}  // namespace

void HouseAdvert::update() {
    if (ended_) return;
    // Real time: the win screen has stopped the game clock while the advert plays over it.
    shownFor += toMicros(engine().time().unscaledDeltaTime());
    const Micros left = std::max<Micros>(0, length - shownFor);
    // Rounds up to whole seconds, so the label shows 1 until the time is really over: 4,000,001
    // microseconds left reads 5, and 4,000,000 reads 4.
    if (Text* t = countdown.get())
        t->text = "Reward in " + std::to_string((left + 999'999) / 1'000'000);
    if (GameObject* s = skip.get(); s && shownFor >= skipAfter && !s->activeSelf())
        s->setActive(true);
    if (left == 0) end(ShowResult::Finished);
}

void HouseAdvert::end(ShowResult result) {
    if (ended_) return;
    // Set before the destroy, so that `onDestroy` does not report the same advert a second time as
    // Failed.
    ended_ = true;
    scene().destroy(gameObject());
    if (service) service->advertEnded(placement, result);
}

void HouseAdvert::onDestroy() {
    // Taken away before it ended: the scene went.
    if (!ended_ && service) {
        ended_ = true;
        service->advertEnded(placement, ShowResult::Failed);
    }
}

void HouseAdvert::visit(Fields& f) {
    f("placement", placement);
}

void LocalVideoAds::addListener(VideoAdListener* listener) {
    // A listener added twice is told once. The list does not own its listeners, so each must be
    // removed before it dies.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void LocalVideoAds::removeListener(VideoAdListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void LocalVideoAds::initialize(const std::string& gameId, bool testMode) {
    (void)testMode;  // house adverts are the same either way
    initialized_ = !gameId.empty();
    if (!initialized_) debugLog("video adverts: no game id in the deployment settings");
}

bool LocalVideoAds::isReady(const std::string& placement) const {
    return initialized_ && !showing_ && !placement.empty();
}

void LocalVideoAds::show(const std::string& placement) {
    if (!isReady(placement)) {
        // Listeners may add or remove entries while being told, which would upset a loop over the
        // live list, so a copy is walked.
        const auto copy = listeners_;
        for (VideoAdListener* l : copy) l->onAdError("no advert ready for " + placement);
        return;
    }
    // Raised before the listeners hear of the start, so a `show` made from `onAdStarted` is
    // refused instead of stacking a second advert.
    showing_ = true;
    for (VideoAdListener* l : std::vector(listeners_)) l->onAdStarted(placement);
    if (!engine_) {
        advertEnded(placement, headlessResult);
        return;
    }
    // The three adverts take turns: the fourth one shown is DUEL MODE again. Headless runs return
    // above and do not move the turn on.
    const HouseAd& ad = kHouseAds[shownCount_++ % std::size(kHouseAds)];
    Scene& scene = engine_->scene();
    GameObject& screen = addModalScreen(scene, "house advert", ad.background);
    addScreenLabel(scene, screen, screenBox(60, 40, 600, 50), 30, "ADVERT", TextAlignment::Left);
    addScreenLabel(scene, screen, screenBox(260, 300, 1400, 160), 120, ad.headline);
    addScreenLabel(scene, screen, screenBox(160, 480, 1600, 80), 40, ad.line);
    Text& countdown = addScreenLabel(scene, screen, screenBox(660, 640, 600, 70), 44, "");
    HouseAdvert& advert = screen.addComponent<HouseAdvert>();
    Button& skip = addScreenButton(
        scene, screen, screenBox(1600, 40, 260, 100), "SKIP",
        [a = Ref<HouseAdvert>(advert)] {
            if (HouseAdvert* h = a.get()) h->end(ShowResult::Skipped);
        },
        "Esc");
    skip.gameObject().setActive(false);
    // `length` starts at 0, which `update` would take as run out, so these fields must be filled
    // before the advert's first update.
    advert.placement = placement;
    advert.length = kLength;
    advert.skipAfter = kSkipAfter;
    advert.countdown = countdown;
    advert.skip = skip.gameObject();
    advert.service = this;
}

void LocalVideoAds::advertEnded(const std::string& placement, ShowResult result) {
    // Cleared first, so a listener may start the next advert from inside `onAdFinished`.
    showing_ = false;
    for (VideoAdListener* l : std::vector(listeners_)) l->onAdFinished(placement, result);
}

}  // namespace village
