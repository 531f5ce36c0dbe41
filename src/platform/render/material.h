#pragma once
// Shading data the window reads: materials with named colour and vector properties, and colour
// gradients over 0 … 1 (plain records, not behaviours).

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/base/vec2.h"

namespace village {

struct Material {
    std::string name;
    std::map<std::string, Color> colors;
    std::map<std::string, Vec2> vectors;

    Color color(const std::string& key, Color fallback = {}) const {
        auto it = colors.find(key);
        return it == colors.end() ? fallback : it->second;
    }
    Vec2 vector(const std::string& key, Vec2 fallback = {}) const {
        auto it = vectors.find(key);
        return it == vectors.end() ? fallback : it->second;
    }
};

struct Gradient {
    struct Key {
        float time;  // 0 … 1
        Color color;
    };
    std::vector<Key> keys;  // in time order

    // The colour at t, blended linearly between the neighbouring keys; white with no keys.
    Color evaluate(float t) const {
        if (keys.empty()) return {};
        if (t <= keys.front().time) return keys.front().color;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            if (t > b.time) continue;
            const float span = b.time - a.time;
            const float u = span > 0 ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
            return {
                a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
                a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u};
        }
        return keys.back().color;
    }
};

}  // namespace village
