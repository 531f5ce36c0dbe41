/*
 * Imitates a video-ad service under the caller's control, recording calls as they come. A
 * non-empty `showingPlacement_` means an advert is up; it stays up until `finishShowing`, which
 * `show` calls itself when `finishAtOnce` is set. Listener news goes through `tell`.
 */
#include "platform/services/recording_video_ads.h"

#include <algorithm>
#include <utility>

namespace village {

template <class Fn>
void RecordingVideoAds::tell(Fn fn) {
    // A listener may remove itself (or another) while being told; skip the removed ones.
    const std::vector<VideoAdListener*> snapshot = listeners_;
    // A listener added during the round is not in the snapshot and first hears the next event.
    for (VideoAdListener* l : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
    }
}

void RecordingVideoAds::addListener(VideoAdListener* listener) {
    if (!listener) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void RecordingVideoAds::removeListener(VideoAdListener* listener) {
    std::erase(listeners_, listener);
}

void RecordingVideoAds::initialize(const std::string& gameId, bool testMode) {
    calls_.push_back(VideoAdCall{Kind::Initialize, gameId, testMode});
}

bool RecordingVideoAds::isReady(const std::string& placement) const {
    // Placements are ready unless listed in `notReady_`, so a fresh object needs no setup. The
    // question is recorded along with its answer.
    const bool ready = showingPlacement_.empty() && !notReady_.contains(placement);
    calls_.push_back(VideoAdCall{Kind::IsReady, placement, ready});
    return ready;
}

void RecordingVideoAds::show(const std::string& placement) {
    calls_.push_back(VideoAdCall{Kind::Show, placement, false});
    if (!showingPlacement_.empty() || notReady_.contains(placement)) {
        tell([&](VideoAdListener& l) { l.onAdError("no advert ready for " + placement); });
        return;
    }
    shown_.push_back(placement);
    showingPlacement_ = placement;
    tell([&](VideoAdListener& l) { l.onAdStarted(placement); });
    if (finishAtOnce) finishShowing(finishResult);
}

bool RecordingVideoAds::finishShowing(ShowResult result) {
    if (showingPlacement_.empty()) return false;
    // Emptied before the listeners are told, so one may call `show` from `onAdFinished`; the local
    // copy keeps the name for the rest of the round.
    const std::string placement = std::exchange(showingPlacement_, {});
    tell([&](VideoAdListener& l) { l.onAdFinished(placement, result); });
    return true;
}

// Changes only later answers; listeners hear nothing until `reportReady` is called.
void RecordingVideoAds::setReady(const std::string& placement, bool ready) {
    if (ready)
        notReady_.erase(placement);
    else
        notReady_.insert(placement);
}

void RecordingVideoAds::reportReady(const std::string& placement) {
    tell([&](VideoAdListener& l) { l.onAdReady(placement); });
}

void RecordingVideoAds::reportError(const std::string& message) {
    tell([&](VideoAdListener& l) { l.onAdError(message); });
}

}  // namespace village
