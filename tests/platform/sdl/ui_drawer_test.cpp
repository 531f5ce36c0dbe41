// The interface drawn into a software renderer on a plain surface: no display needed.
#include "platform/sdl/ui_drawer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/sdl/painter.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"

namespace village {
namespace {

// Builds small scenes of panels and images, draws them through UiDrawer and checks single pixels
// of the result. SetUp stacks a surface, a renderer on it, a Painter on that and a UiDrawer on
// top, and TearDown takes them down from the top. A test adds objects, then calls at(), which runs
// a frame, clears and redraws before it reads, so a change to the scene shows in the next check.
class UiDrawerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 192, 108, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        painter = std::make_unique<Painter>(renderer);
        ui = std::make_unique<UiDrawer>(*painter);
        engine.newScene();
    }
    void TearDown() override {
        // Reset by hand: the members are destroyed only after this body, when the renderer they
        // draw with would be gone.
        ui.reset();
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Image& image(const char* name, RectLayout r, Color c, GameObject* parent = nullptr) {
        Image& i = engine.scene().createObject(name, parent).addComponent<Image>();
        i.rect = r;
        i.color = c;
        return i;
    }
    // The colour at a point of the 1920 × 1080 layout (the surface is a tenth of it), 0xRRGGBB.
    std::uint32_t at(float x, float y) {
        engine.runFrames(1);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        ui->draw(engine.scene(), Letterbox::fit(192, 108));
        SDL_RenderPresent(renderer);
        // Rows lie pitch bytes apart, so the step down is made in bytes before the cast to pixels:
        // (950, 550) reads row 55, column 95. The mask drops alpha.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<int>(y / 10) * surface->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[static_cast<int>(x / 10)] & 0xffffff;
    }

    Engine engine;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<UiDrawer> ui;
};

TEST_F(UiDrawerTest, ModalScreensCoverWhatWasBuiltAfterThem) {
    GameObject& screen = engine.scene().createObject("pause menu");
    Panel& back = screen.addComponent<Panel>();
    back.rect = {{0, 0}, {1920, 1080}};
    back.color = {0, 0, 1, 1};
    image("resume", {{800, 400}, {300, 300}}, {0, 1, 0, 1}, &screen);
    image("later hud", {{100, 100}, {400, 400}}, {1, 0, 0, 1});  // built after the screen
    // This point lies in both the panel and the later image (100 to 500 each way); blue means the
    // panel won.
    EXPECT_EQ(at(300, 300), 0x0000ffu);
    EXPECT_EQ(at(950, 550), 0x00ff00u);
    screen.setActive(false);
    EXPECT_EQ(at(300, 300), 0xff0000u);
}

TEST_F(UiDrawerTest, FilledImagesShowTheirShare) {
    Image& bar = image("cooldown", {{0, 0}, {1000, 200}}, {1, 1, 1, 1});
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    // Half of 1000 is 500, so 400 is filled and 600 is not.
    EXPECT_EQ(at(400, 100), 0xffffffu);
    EXPECT_EQ(at(600, 100), 0x000000u);
    bar.fillMethod = FillMethod::Radial;
    bar.fillAmount = 0.25f;  // clockwise from twelve: the top-right quarter
    EXPECT_EQ(at(700, 50), 0xffffffu);
    EXPECT_EQ(at(300, 50), 0x000000u);
    EXPECT_EQ(at(700, 150), 0x000000u);
    bar.setEnabled(false);
    EXPECT_EQ(at(700, 50), 0x000000u);
}

}  // namespace
}  // namespace village
