// Labels drawn into a software renderer on a plain surface: no display needed.
#include "platform/sdl/painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace village
