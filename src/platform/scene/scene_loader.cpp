#include "platform/scene/scene_loader.h"

#include "platform/base/debug_log.h"

namespace village {

void SceneLoader::add(int buildIndex, std::string name, Builder build) {
    for (Entry& e : entries_) {
        if (e.buildIndex == buildIndex) {  // a later registration replaces the scene
            e = {buildIndex, std::move(name), std::move(build)};
            return;
        }
    }
    entries_.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneLoader::Entry* SceneLoader::find(int buildIndex) const {
    for (const Entry& e : entries_) {
        if (e.buildIndex == buildIndex) return &e;
    }
    return nullptr;
}

int SceneLoader::indexOf(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return e.buildIndex;
    }
    return -1;
}

std::string SceneLoader::nameOf(int buildIndex) const {
    const Entry* e = find(buildIndex);
    return e ? e->name : std::string();
}

void SceneLoader::load(int buildIndex) {
    if (!has(buildIndex)) {
        debugLog("no scene with build number " + std::to_string(buildIndex));
        return;
    }
    pending_ = buildIndex;
    operation_.reset();
}

void SceneLoader::load(std::string_view name) {
    const int index = indexOf(name);
    if (index < 0) {
        debugLog("no scene named " + std::string(name));
        return;
    }
    load(index);
}

std::shared_ptr<LoadOperation> SceneLoader::loadAsync(int buildIndex) {
    auto op = std::make_shared<LoadOperation>();
    if (!has(buildIndex)) {
        debugLog("no scene with build number " + std::to_string(buildIndex));
        return op;  // never done, as a load that cannot start
    }
    pending_ = buildIndex;
    operation_ = op;
    return op;
}

}  // namespace village
