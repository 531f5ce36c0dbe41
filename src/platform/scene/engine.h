#pragma once
// The engine: clocks, the active scene, routines, the platform services behind interfaces, and
// the frame loop that runs them in the documented order (behaviour.h).

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/device_clock.h"
#include "platform/base/random.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/time/game_time.h"

namespace village {

class AudioDevice;
class Settings;
class WindowControl;

// Steps of the frame that engine pieces outside the scene runtime hook into. `Started` comes
// after the frame's starts and before its updates: what acts there finds a new scene set up.
enum class FramePhase { Network, Physics, Input, Started, Animation, Render };

struct ScreenRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    int targetFrameRate = 0;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    GameTime& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    SceneLoader& loader() { return loader_; }

    Random& random() { return *random_; }
    void setRandom(std::unique_ptr<Random> r) { random_ = std::move(r); }
    DeviceClock& clock() { return *clock_; }
    void setClock(std::unique_ptr<DeviceClock> c) { clock_ = std::move(c); }
    // The settings store; an engine starts with an in-memory one until the app opens the file.
    Settings& settings() { return *settings_; }
    void setSettings(std::shared_ptr<Settings> s) { settings_ = std::move(s); }
    // Null when the game runs without sound.
    AudioDevice* audio() { return audio_.get(); }
    void setAudio(std::shared_ptr<AudioDevice> a) { audio_ = std::move(a); }
    // The game's window, or null when it runs without one. Not owned.
    WindowControl* window() { return window_; }
    void setWindow(WindowControl* w) { window_ = w; }

    Scene& scene() { return *scene_; }
    int activeSceneIndex() const { return scene_->buildIndex(); }
    // Replaces the active scene at once with an empty one being built (tests, the loader).
    Scene& newScene(int buildIndex = -1, std::string name = "test");

    // Hooks a piece into the frame; answers an id for removeSystem.
    int addSystem(FramePhase phase, std::function<void()> fn);
    void removeSystem(int id);

    // One frame, `realDelta` after the last one.
    void frame(Micros realDelta);
    void runFrames(int count, Micros realDelta = 20'000);
    // Runs frames of `realDelta` until `realSeconds` of wall clock have passed.
    void runRealSeconds(float realSeconds, Micros realDelta = 20'000);

    void requestResolution(int width, int height, bool fullScreen);
    void setTargetFrameRate(int fps) { screen_.targetFrameRate = fps; }
    const ScreenRequest& screen() const { return screen_; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    struct System {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    void runSystems(FramePhase phase);
    void finishPendingLoad();
    void swapScene(int buildIndex);

    GameTime time_;
    RoutineScheduler routines_{time_};
    SceneLoader loader_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<DeviceClock> clock_;
    std::shared_ptr<Settings> settings_;
    std::shared_ptr<AudioDevice> audio_;
    WindowControl* window_ = nullptr;
    std::unique_ptr<Scene> scene_;
    std::vector<System> systems_;
    int nextSystemId_ = 1;
    ScreenRequest screen_;
    bool quit_ = false;
};

}  // namespace village
