/*
 * Keeps a list of scenes by number and records which one to load next, without building any
 * itself. A request by name is turned into a number and then handled as one. An accepted request
 * overwrites pending_, so the latest wins, while a refused one goes through fail() and leaves
 * pending_ and operation_ as they were.
 */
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

// The pointer leads into entries_, so an add() that grows the vector can leave it dangling; use it
// at once, as nameOf() does.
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

void SceneLoader::fail(std::string why) {
    // Logged first, because the move below gives the text away.
    debugLog("error: " + why);
    failure_ = std::move(why);
}

void SceneLoader::load(int buildIndex) {
    if (!has(buildIndex)) {
        fail("cannot load scene " + std::to_string(buildIndex) + ": no scene has that number");
        return;
    }
    pending_ = buildIndex;
    // A load at once has no handle, so one kept from an earlier loadAsync() is let go.
    operation_.reset();
}

void SceneLoader::load(std::string_view name) {
    const int index = indexOf(name);
    if (index < 0) {
        fail("cannot load scene \"" + std::string(name) + "\": no scene has that name");
        return;
    }
    load(index);
}

std::shared_ptr<LoadOperation> SceneLoader::loadAsync(int buildIndex) {
    auto op = std::make_shared<LoadOperation>();
    if (!has(buildIndex)) {
        fail("cannot load scene " + std::to_string(buildIndex) + ": no scene has that number");
        op->failed = true;
        return op;
    }
    pending_ = buildIndex;
    operation_ = op;
    return op;
}

}  // namespace village
