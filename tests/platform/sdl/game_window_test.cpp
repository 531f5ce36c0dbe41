// The game's window drawn by SDL's dummy driver into memory: no display needed.
#include "platform/sdl/game_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "platform/scene/engine.h"
#include "platform/sdl/painter.h"
#include "platform/settings/settings.h"
#include "platform/ui/panel.h"

namespace village {
namespace {

namespace fs = std::filesystem;

// The colour of the window's pixel at (x, y) in the frame just drawn, 0xRRGGBB.
std::uint32_t pixel(GameWindow& window, int x, int y) {
    SDL_Rect one{x, y, 1, 1};
    std::uint32_t argb = 0;
    SDL_RenderReadPixels(window.renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4);
    return argb & 0xffffff;
}

bool reddish(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xff),
              b = static_cast<int>(rgb & 0xff);
    return r > 120 && g < 60 && b < 60;
}

// A 640 × 360 window drawn into memory, or null with the reason.
std::unique_ptr<GameWindow> smallWindow(std::string* error) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.frames = 1;
    options.allowOffscreen = true;
    return GameWindow::open(options, error);
}

// Saves the disk refuses show as a strip across the top of the picture until they get through.
TEST(GameWindowTest, UnsavedProgressIsShownUntilItIsSaved) {
    std::string error;
    auto window = smallWindow(&error);
    if (!window) GTEST_SKIP() << "no offscreen window: " << error;

    char pattern[] = "/tmp/window-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    std::string notice;
    std::shared_ptr<Settings> settings = Settings::open(folder.string(), &notice);
    ASSERT_TRUE(settings) << notice;
    settings->setInt("coin", 1);

    Engine engine;
    engine.setSettings(settings);
    engine.newScene();
    window->attach(engine);
    engine.frame(20'000);
    EXPECT_FALSE(reddish(pixel(*window, 320, 2))) << std::hex << pixel(*window, 320, 2);

    // No room for the journal to grow, for one write.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = fs::file_size(folder / "settings.db-wal");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    settings->setInt("coin", 2);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    engine.frame(20'000);
    EXPECT_TRUE(reddish(pixel(*window, 320, 2))) << std::hex << pixel(*window, 320, 2);
    EXPECT_TRUE(reddish(pixel(*window, 20, 2))) << "across the whole picture";

    settings->setInt("gems", 1);  // room again: both get through
    engine.frame(20'000);
    EXPECT_FALSE(reddish(pixel(*window, 320, 2)));

    settings.reset();
    engine.setSettings(Settings::inMemory());
    fs::remove_all(folder);
}

// Some renderers lose what was drawn into textures (Direct3D on a switch to full screen) and say
// so with an event: the window paints its kept boxes and labels again rather than show them empty.
TEST(GameWindowTest, ALostLabelPageIsPaintedAgain) {
    std::string error;
    auto window = smallWindow(&error);
    if (!window) GTEST_SKIP() << "no offscreen window: " << error;
    Engine engine;
    engine.newScene();
    Panel& box = engine.scene().createObject("box").addComponent<Panel>();
    box.rect = {{600, 300}, {720, 480}};
    box.color = {1, 0, 0, 1};
    window->attach(engine);
    engine.frame(20'000);
    ASSERT_TRUE(reddish(pixel(*window, 320, 180))) << std::hex << pixel(*window, 320, 180);

    // The page emptied, as a lost one comes back.
    SDL_Renderer* r = window->renderer();
    ASSERT_NE(window->painter().page(), nullptr);
    SDL_SetRenderTarget(r, window->painter().page());
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetRenderTarget(r, nullptr);
    engine.frame(20'000);
    ASSERT_FALSE(reddish(pixel(*window, 320, 180))) << "the box is no longer drawn from the page";

    SDL_Event lost{};
    lost.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&lost);
    EXPECT_TRUE(window->pollEvents());
    engine.frame(20'000);
    EXPECT_TRUE(reddish(pixel(*window, 320, 180))) << std::hex << pixel(*window, 320, 180);
}

}  // namespace
}  // namespace village
