/*
 * Turns missing or malformed scene data into fallbacks, so that a builder can read its numbers
 * without handling errors itself.
 */
#include "scenes/scene_data.h"

#include <fstream>

#include "platform/base/debug_log.h"
#include "platform/base/paths.h"

namespace village {

Vec2 jsonVec(const nlohmann::json& j, Vec2 fallback) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

nlohmann::json readSceneData(const std::string& file, const std::string& what) {
    const std::string path = dataFolder() + "/" + file;
    std::ifstream in(path);
    // With exceptions off, broken JSON gives a discarded value, which is no object and so takes
    // the same path as a missing file.
    nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (j.is_object()) return j;
    debugLog(path + ": cannot be read; the " + what + " is laid out with its defaults");
    return nlohmann::json::object();
}

}  // namespace village
