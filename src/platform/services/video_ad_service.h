#pragma once
// What the game asks of the rewarded-video service: adverts by placement name, a readiness test,
// show, and a listener told what happened. Listeners are called on the main loop.

#include <string>

namespace village {

enum class ShowResult { Finished, Skipped, Failed };

class VideoAdListener {
  public:
    virtual ~VideoAdListener() = default;
    virtual void onAdReady(const std::string& placement) = 0;
    virtual void onAdError(const std::string& message) = 0;
    virtual void onAdStarted(const std::string& placement) = 0;
    virtual void onAdFinished(const std::string& placement, ShowResult result) = 0;
};

class VideoAdService {
  public:
    virtual ~VideoAdService() = default;

    // Adding a listener twice keeps one entry; a listener must be removed before it dies.
    virtual void addListener(VideoAdListener* listener) = 0;
    virtual void removeListener(VideoAdListener* listener) = 0;

    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the placement's advert; one that is not ready reports an error and nothing else.
    virtual void show(const std::string& placement) = 0;
};

}  // namespace village
