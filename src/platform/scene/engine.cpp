/*
 * Owns the active scene and drives it one frame at a time, with scene hooks, routines and
 * registered systems taking turns in a fixed order. Every part of a frame reads the time set by
 * beginFrame at its start. Loads asked for through the loader wait in pending_ until the frame's
 * last step, so the old scene is not destroyed under its own running hooks. newScene, by contrast,
 * swaps at once.
 */
#include "platform/scene/engine.h"

#include <algorithm>

#include "platform/settings/settings.h"

namespace village {

Engine::Engine()
    : random_(std::make_unique<SeededRandom>(0)),
      clock_(std::make_unique<SystemClock>()),
      settings_(Settings::inMemory()),
      scene_(std::make_unique<Scene>(*this, -1, "empty")) {
    scene_->finishBuilding();
}

Engine::~Engine() {
    // The behaviours go first and mark their routines stopped; clear then destroys the frames
    // while the clocks, settings and services still exist.
    scene_.reset();
    routines_.clear();
}

Scene& Engine::newScene(int buildIndex, std::string name) {
    auto next = std::make_unique<Scene>(*this, buildIndex, std::move(name));
    // Persistent objects must move over before the assignment below, which destroys the old scene
    // and what is left in it.
    next->adopt(scene_->releasePersistent());
    scene_ = std::move(next);
    return *scene_;
}

int Engine::addSystem(FramePhase phase, std::function<void()> fn) {
    systems_.push_back({nextSystemId_, phase, std::move(fn)});
    return nextSystemId_++;
}

void Engine::removeSystem(int id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Engine::runSystems(FramePhase phase) {
    // The size is read anew on each turn, so a system added to this phase by another one still
    // runs in this pass.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].phase != phase) continue;
        // A system may add another while it runs (a button showing the scene's first animator
        // starts the animation system), which can move the list: call a copy.
        const std::function<void()> fn = systems_[i].fn;
        fn();
    }
}

void Engine::frame(Micros realDelta) {
    // A scene put in by newScene since the last frame may still be in building; swapScene finishes
    // its own.
    scene_->finishBuilding();
    time_.beginFrame(realDelta);

    runSystems(FramePhase::Network);
    const int steps = time_.takeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        // The flag covers the physics systems as well as fixedUpdate, and is off again before
        // input and updates run.
        time_.setInFixedStep(true);
        scene_->runFixedUpdate();
        runSystems(FramePhase::Physics);
        time_.setInFixedStep(false);
    }
    runSystems(FramePhase::Input);
    scene_->runStart();
    runSystems(FramePhase::Started);
    scene_->runUpdate();
    routines_.resumeDue();
    runSystems(FramePhase::Animation);
    scene_->runLateUpdate();
    runSystems(FramePhase::Render);
    routines_.resumeEndOfFrame();
    scene_->runDestroys();
    finishPendingLoad();
}

void Engine::runFrames(int count, Micros realDelta) {
    for (int i = 0; i < count; ++i) frame(realDelta);
}

void Engine::runRealSeconds(float realSeconds, Micros realDelta) {
    const Micros end = time_.realMicros() + toMicros(realSeconds);
    while (time_.realMicros() < end) frame(realDelta);
}

void Engine::requestResolution(int width, int height, bool fullScreen) {
    // Only recorded here, to be read through screen(); the target frame rate in the same record is
    // left alone.
    screen_.width = width;
    screen_.height = height;
    screen_.fullScreen = fullScreen;
}

void Engine::finishPendingLoad() {
    if (loader_.pending_ < 0) return;
    if (auto& op = loader_.operation_) {
        // A background load shows its progress for a few frames before the swap.
        if (op->progress < 0.9f) {
            // From 0 the progress reads 0.3, 0.6 and 0.9 on three frames, and the fourth makes the
            // swap. A load without an operation swaps in the first frame that gets here.
            op->progress = std::min(0.9f, op->progress + 0.3f);
            return;
        }
    }
    const int index = loader_.pending_;
    auto op = loader_.operation_;
    // The request is taken out before the swap, so one made while the new scene is being built is
    // kept for a later frame.
    loader_.pending_ = -1;
    loader_.operation_.reset();
    swapScene(index);
    if (op) {
        op->progress = 1;
        op->isDone = true;
    }
}

void Engine::swapScene(int buildIndex) {
    const SceneLoader::Entry* entry = loader_.find(buildIndex);
    if (!entry) return;
    Scene& next = newScene(entry->buildIndex, entry->name);
    // The new scene is already the active one here, so code run by the build that asks the engine
    // for its scene gets this one.
    entry->build(next);
    next.finishBuilding();
}

}  // namespace village
