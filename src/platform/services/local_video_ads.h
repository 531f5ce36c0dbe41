#pragma once
// The video-ad service of this build: its adverts are house adverts for the game's own modes,
// shown full screen in the window for a few seconds with a countdown, and a SKIP button after a
// short delay. An advert that runs out reports Finished, one skipped reports Skipped, and one taken
// away before its end (a scene change) reports Failed. Without a scene to show in (a headless run)
// an advert finishes at once with `headlessResult`.

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/services/video_ad_service.h"
#include "platform/time/game_time.h"

namespace village {

class Engine;
class Text;
class LocalVideoAds;

// The advert on screen; it tells the service how it ended.
class HouseAdvert : public Behaviour {
    VILLAGE_BEHAVIOUR(HouseAdvert)
  public:
    std::string placement;
    Micros shownFor = 0;  // real time the advert has been up
    Micros length = 0;
    Micros skipAfter = 0;
    Ref<Text> countdown;
    Ref<GameObject> skip;
    LocalVideoAds* service = nullptr;

    void update() override;
    void onDestroy() override;
    void visit(Fields& f) override;
    // Ends the advert with `result` and takes it off the screen.
    void end(ShowResult result);

  private:
    bool ended_ = false;
};

class LocalVideoAds final : public VideoAdService {
  public:
    static constexpr Micros kLength = 5'000'000;     // real time an advert plays
    static constexpr Micros kSkipAfter = 2'000'000;  // before SKIP appears

    // `engine` null: no window, adverts end at once.
    explicit LocalVideoAds(Engine* engine) : engine_(engine) {}

    ShowResult headlessResult = ShowResult::Finished;

    void addListener(VideoAdListener* listener) override;
    void removeListener(VideoAdListener* listener) override;
    void initialize(const std::string& gameId, bool testMode) override;
    // Ready once initialised and while no advert is up.
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;

    bool showing() const { return showing_; }
    // Called by the advert when it ends.
    void advertEnded(const std::string& placement, ShowResult result);

  private:
    Engine* engine_;
    std::vector<VideoAdListener*> listeners_;
    bool initialized_ = false;
    bool showing_ = false;
    int shownCount_ = 0;
};

}  // namespace village
