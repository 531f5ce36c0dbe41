// Labels drawn into a software renderer on a plain surface: no display needed.
#include "platform/sdl/painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Sanitizer builds: the OpenGL driver keeps some allocations until the process ends; it stays
// loaded (see below), so they are known by its libraries' names.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libLLVM\nleak:libglapi.so\n";
}

namespace village {
namespace {

TEST(PainterTest, ALineLongerThanAnAtlasPageIsStillDrawnInsideItsBox) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1900, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
        Painter painter(renderer);
        // Lit pixels left and right of the box's middle, and none below it.
        auto lit = [&](int x0, int x1, int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
                for (int x = x0; x < x1; ++x) n += (row[x] & 0xffffff) != 0;
            }
            return n;
        };
        for (const int chars : {20, 200}) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            std::string text;
            for (int i = 0; i < chars; ++i) text += static_cast<char>('a' + i % 26);
            painter.text(text, 40, {1, 1, 1, 1}, {0, 0, 1900, 80}, TextAlign::Left, false);
            SDL_RenderPresent(renderer);
            EXPECT_GT(lit(0, 400, 0, 80), 0) << chars;
            if (chars == 200) {
                EXPECT_GT(lit(1500, 1900, 0, 80), 0) << "the line is cut short";
            }
            EXPECT_EQ(lit(0, 1900, 90, 120), 0) << chars;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// On a graphics renderer the painter draws fills, shapes and other textures' pictures from its
// one page; the picture must not change by a pixel. The pictures here sit at a texture's edge
// and in its middle, drawn scaled at fractional places, where filtering reads their rims.
TEST(PainterTest, DrawingFromOnePageLeavesThePictureAsItWas) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    // Kept loaded to the end, as the game keeps it: unloading it with the window would leave
    // the driver's own allocations to nobody.
    if (SDL_GL_LoadLibrary(nullptr) != 0) GTEST_SKIP() << SDL_GetError();
    constexpr int kW = 320, kH = 200;
    SDL_Window* window = SDL_CreateWindow("painter", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE)) {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        GTEST_SKIP() << "no graphics renderer here";
    }
    // A picture texture: a soft-edged blob in the top-left corner and a striped box inside.
    SDL_Texture* art =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    ASSERT_TRUE(art) << SDL_GetError();
    SDL_SetTextureBlendMode(art, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, art);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    for (int i = 0; i < 8; ++i) {
        SDL_SetRenderDrawColor(renderer, 250, static_cast<Uint8>(30 * i), 40,
                               static_cast<Uint8>(255 - 25 * i));
        const SDL_Rect ring{0, 0, 16 - i, 12 - i};
        SDL_RenderFillRect(renderer, &ring);
    }
    for (int i = 0; i < 6; ++i) {
        SDL_SetRenderDrawColor(renderer, 20, 90, static_cast<Uint8>(40 * i), 255);
        const SDL_Rect stripe{30 + 3 * i, 30, 3, 20};
        SDL_RenderFillRect(renderer, &stripe);
    }
    SDL_SetRenderTarget(renderer, nullptr);

    auto frame = [&](Painter& p) {
        SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
        SDL_RenderClear(renderer);
        p.fillRect({3.5f, 4.25f, 100, 60}, {0.9f, 0.5f, 0.2f, 1});
        p.fillRect({50.3f, 20.7f, 90, 50}, {0.1f, 0.8f, 0.3f, 0.45f});
        p.circle({200.4f, 60.6f}, 33, {1, 1, 1, 0.7f});
        p.roundedRect({150.2f, 110.6f, 120, 40}, 12, {0.2f, 0.2f, 0.25f, 0.9f});
        const Vec2 corners[4] = {{10, 190}, {60, 120}, {120, 150}, {90, 195}};
        p.polygon(corners, 4, {0.7f, 0.1f, 0.6f, 0.8f});
        p.picture("blob", art, {0, 0, 16, 12}, {20.3f, 100.6f, 41.7f, 31.1f}, {1, 1, 1, 1});
        p.picture("stripes", art, {30, 30, 18, 20}, {240.6f, 10.2f, 27.3f, 30.9f},
                  {1, 0.6f, 0.6f, 0.8f});
        p.text("Wood 200", 22, {1, 1, 0.8f, 1}, {150, 160, 160, 30}, TextAlign::Center);
        p.endFrame();
        std::vector<std::uint32_t> pixels(kW * kH);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kW * 4);
        return pixels;
    };
    {
        Painter apart(renderer);
        apart.setOnePage(false);
        Painter one(renderer);
        EXPECT_TRUE(one.onePage());
        const std::vector<std::uint32_t> expected = frame(apart);
        for (int round = 0; round < 2; ++round) {  // painting the page, then drawing from it
            const std::vector<std::uint32_t> got = frame(one);
            int differ = 0;
            for (std::size_t i = 0; i < got.size(); ++i) differ += got[i] != expected[i];
            EXPECT_EQ(differ, 0) << "round " << round;
        }
        // The painting really happened: not a blank picture on both sides.
        int lit = 0;
        for (std::uint32_t px : expected) lit += (px & 0xffffff) != 0x1e3c5a;
        EXPECT_GT(lit, kW * kH / 4);
    }
    SDL_DestroyTexture(art);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace village
