#include "platform/animation/animation_clip.h"

namespace village {

PoseKey PartTrack::at(float t) const {
    if (keys.empty()) return {t};
    if (t <= keys.front().time) return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const PoseKey& a = keys[i - 1];
        const PoseKey& b = keys[i];
        if (t > b.time) continue;
        const float span = b.time - a.time;
        const float u = span > 0 ? (t - a.time) / span : 1.0f;
        return {t, a.rotation + (b.rotation - a.rotation) * u,
                a.offset + (b.offset - a.offset) * u};
    }
    return keys.back();
}

int AnimatorController::stateIndex(const std::string& state) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace village
