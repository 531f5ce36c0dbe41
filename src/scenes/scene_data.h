#pragma once
// Reading a scene's numbers from data/: what every scene builder shares.

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/base/vec2.h"
#include "platform/scene/operations.h"

namespace village {

// [x, y] from the file, or `fallback` when the entry is missing or not two numbers.
Vec2 jsonVec(const nlohmann::json& j, Vec2 fallback = {});

// data/<file> as a JSON object. A file that is missing or not an object is logged, naming `what`,
// and reads as an empty object, so the scene is laid out with its defaults.
nlohmann::json readSceneData(const std::string& file, const std::string& what);

// Adds the operation names a behaviour class declares (for checking animation data).
template <class B>
void collectOperations(std::set<std::string>& names) {
    B prototype;
    OperationNames found;
    prototype.operations(found);
    names.insert(found.names.begin(), found.names.end());
}

}  // namespace village
