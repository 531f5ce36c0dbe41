/*
 * Finds a clip track's pose at a given time and a controller state's index by its name.
 */
#include "platform/animation/animation_clip.h"

namespace village {

PoseKey samplePose(const PoseKey* keys, std::size_t count, float t) {
    if (count == 0) return {t};
    if (t <= keys[0].time) return keys[0];
    for (std::size_t i = 1; i < count; ++i) {
        const PoseKey& a = keys[i - 1];
        const PoseKey& b = keys[i];
        if (t > b.time) continue;
        const float span = b.time - a.time;
        // With keys at 0 s and 0.6 s turning 0 and -80 degrees, t = 0.3 gives u = 0.5 and a
        // rotation of -40.
        const float u = span > 0 ? (t - a.time) / span : 1.0f;
        return {t, a.rotation + (b.rotation - a.rotation) * u,
                a.offset + (b.offset - a.offset) * u};
    }
    return keys[count - 1];
}

int AnimatorController::stateIndex(const std::string& state) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace village
