#pragma once
// The headless video-ad service: remembers every call in order, treats placements as ready unless
// told otherwise, and finishes a shown advert at once or when the test says.

#include <set>
#include <string>
#include <vector>

#include "platform/services/video_ad_service.h"

namespace village {

struct VideoAdCall {
    enum class Kind { Initialize, IsReady, Show };
    Kind kind = Kind::Initialize;
    std::string text;   // the placement, or the game id for Initialize
    bool flag = false;  // test mode, or the readiness answered
    friend bool operator==(const VideoAdCall&, const VideoAdCall&) = default;
};

class RecordingVideoAds final : public VideoAdService {
  public:
    using Kind = VideoAdCall::Kind;

    // True: a shown advert finishes in the same call with `finishResult`. False: it waits for
    // finishShowing().
    bool finishAtOnce = true;
    ShowResult finishResult = ShowResult::Finished;

    void addListener(VideoAdListener* listener) override;
    void removeListener(VideoAdListener* listener) override;
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;

    // Readiness per placement; every placement is ready until set otherwise.
    void setReady(const std::string& placement, bool ready);
    // Ends the advert being shown, if any, and tells the listeners.
    bool finishShowing(ShowResult result);
    // Tells the listeners as the real service would.
    void reportReady(const std::string& placement);
    void reportError(const std::string& message);

    const std::vector<VideoAdCall>& calls() const { return calls_; }
    const std::vector<std::string>& shown() const { return shown_; }
    std::size_t listenerCount() const { return listeners_.size(); }
    bool showing() const { return !showingPlacement_.empty(); }

  private:
    template <class Fn>
    void tell(Fn fn);

    std::vector<VideoAdListener*> listeners_;
    std::set<std::string> notReady_;
    std::string showingPlacement_;
    mutable std::vector<VideoAdCall> calls_;
    std::vector<std::string> shown_;
};

}  // namespace village
