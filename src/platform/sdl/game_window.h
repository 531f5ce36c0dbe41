#pragma once
// The game's window: a resizable landscape window whose 16:9 picture is letterboxed, the field's
// sprites and the interface drawn each frame in the engine's Render phase, input gathered from
// the window's events, F11 for full screen. `run` drives the engine from the wall clock until the
// player closes the window; with `frames` set it renders that many frames of fixed length and,
// with `screenshot` set, saves the last one as a PNG (also when the window closes or the process
// is told to stop before then).

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/scene/window_control.h"
#include "platform/time/game_time.h"

struct SDL_Window;
struct SDL_Renderer;

namespace village {

class Engine;
class Painter;
class PictureTextures;
class SpriteDrawer;
class UiDrawer;
class WindowInput;
struct Letterbox;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    std::string title = "Village";
    int frames = 0;          // 0: run until closed
    std::string screenshot;  // PNG written after the last of `frames`
    Micros fixedFrame = 0;   // 0: frames last as long as the wall clock says
    // Draw without a display (SDL's offscreen driver) rather than report there is none: for
    // screenshots on a machine with no X server.
    bool allowOffscreen = false;
};

class GameWindow final : public WindowControl {
  public:
    // Null, with the reason in `error`, when there is no display to open a window on.
    static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string* error);
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Hooks input and drawing into the engine's frame, and itself in as the engine's window.
    // Once per engine.
    void attach(Engine& engine);
    // Runs frames until the window closes, the engine asks to quit or `frames` are done.
    // Answers the exit status (non-zero when the screenshot could not be written).
    int run(Engine& engine);
    // Work the first picture need not wait for: `run` calls it once, right after showing it
    // (not when that picture is the last of `frames`).
    void afterFirstFrame(std::function<void()> work) { afterFirstFrame_ = std::move(work); }

    // Handles the events waiting in the window's queue; false once the player closed it.
    bool pollEvents();
    // Writes what was drawn last (before it is shown) to a PNG; false with the reason.
    bool saveScreenshot(const std::string& path, std::string* error);
    void toggleFullScreen();
    bool fullScreen() const override;
    void setFullScreen(bool on) override;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Painter& painter() { return *painter_; }
    Letterbox layout() const;
    WindowInput& input() { return *input_; }

  private:
    GameWindow() = default;
    void draw(Engine& engine);

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<PictureTextures> pictures_;
    std::unique_ptr<SpriteDrawer> sprites_;
    std::unique_ptr<WindowInput> input_;
    bool quit_ = false;
    std::function<void()> afterFirstFrame_;
    std::pair<int, int> windowedSize_{0, 0};  // before the switch to full screen
};

}  // namespace village
