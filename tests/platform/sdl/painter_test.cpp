// Labels drawn into a software renderer on a plain surface: no display needed.
#include "platform/sdl/painter.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gl_renderer.h"
#include "platform/sdl/font_finder.h"

// Sanitizer builds: the OpenGL driver keeps some allocations until the process ends; it stays
// loaded (see below), so they are known by its libraries' names.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libLLVM\nleak:libglapi.so\n";
}

namespace village {
namespace {

TEST(PainterTest, ALineLongerThanAnAtlasPageIsStillDrawnInsideItsBox) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1900, 120, 32, SDL_PIXELFORMAT_ARGB8888);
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
    constexpr int kW = 320, kH = 200;
    const GlRenderer gl(kW, kH);
    if (!gl.renderer) GTEST_SKIP() << gl.why;
    SDL_Renderer* renderer = gl.renderer;
    // A picture texture: a soft-edged blob in the top-left corner and a striped box inside.
    SDL_Texture* art = gl.blankTarget(64, 64);
    ASSERT_TRUE(art) << SDL_GetError();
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
        return gl.pixels(kW, kH);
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
}

// Pixels that differ by more than `slack` in a channel, and the largest difference.
std::pair<int, int> compare(const std::vector<std::uint32_t>& a,
                            const std::vector<std::uint32_t>& b, int slack) {
    int differ = 0, most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16}) {
            d = std::max(d, std::abs(static_cast<int>((a[i] >> shift) & 0xff) -
                                     static_cast<int>((b[i] >> shift) & 0xff)));
        }
        differ += d > slack;
        most = std::max(most, d);
    }
    return {differ, most};
}

// What the painter leaves out to fill fewer pixels must not change the picture: a button's edge
// where its opaque face hides it (raised and pressed, at fractional places), and a label's
// clear margin. The label is set against the same label copied whole from the font's own
// rendering; the renderer may round the texture position of a smaller copy to the other side
// of a filtering step at a few pixels, hence one level of slack there.
TEST(PainterTest, WhatIsLeftOutUnseenLeavesThePictureAsItWas) {
    constexpr int kW = 320, kH = 160;
    const GlRenderer gl(kW, kH);
    if (!gl.renderer) GTEST_SKIP() << gl.why;
    SDL_Renderer* renderer = gl.renderer;
    Painter painter(renderer);
    const Color edge{0.45f, 0.25f, 0.08f, 1}, face{0.93f, 0.62f, 0.24f, 1};
    auto buttons = [&](bool stacked) {
        SDL_SetRenderDrawColor(renderer, 40, 120, 60, 255);
        SDL_RenderClear(renderer);
        struct Case {
            PixelRect under, over;
            float radius;
        };
        const Case cases[] = {
            {{10.3f, 14.6f, 120, 70}, {10.3f, 10.6f, 120, 70}, 15},  // raised: the lip below
            {{150.7f, 10.2f, 90, 50}, {150.7f, 12.9f, 90, 50}, 12},  // pressed: face moved down
            {{250.5f, 20.5f, 50, 30}, {252.5f, 24.5f, 50, 30}, 8},   // moved both ways
            {{20.2f, 100.4f, 60, 10}, {20.2f, 103.4f, 60, 10}, 5},   // too thin to leave any out
        };
        for (const Case& c : cases) {
            if (stacked) {
                painter.roundedRectUnder(c.under, edge, c.over, face, c.radius);
            } else {
                painter.roundedRect(c.under, c.radius, edge);
                painter.roundedRect(c.over, c.radius, face);
            }
        }
        painter.endFrame();
        return gl.pixels(kW, kH);
    };
    const std::vector<std::uint32_t> apart = buttons(false);
    for (bool plain : {false, true}) {  // the face copied whole, and its inside filled plainly
        painter.setPlainFaces(plain);
        const auto [differ, most] = compare(buttons(true), apart, 0);
        EXPECT_EQ(differ, 0) << "by up to " << most << (plain ? ", plain inside" : "");
    }
    EXPECT_GT(compare(apart, std::vector<std::uint32_t>(apart.size(), apart[0]), 0).first, 10000)
        << "nothing was drawn";

    const std::string fontPath = findFont(true);
    TTF_Font* font = fontPath.empty() ? nullptr : TTF_OpenFont(fontPath.c_str(), 22);
    if (!font) GTEST_SKIP() << "no font";
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, "-25", SDL_Color{255, 255, 255, 255});
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* whole = SDL_CreateTextureFromSurface(renderer, argb);
    ASSERT_TRUE(whole) << SDL_GetError();
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
    const float w = static_cast<float>(argb->w), h = static_cast<float>(argb->h);
    EXPECT_EQ(painter.textWidth("-25", 22), w) << "a label measures its margin too";
    const Color ink{1, 0.9f, 0.2f, 0.8f};
    const SDL_Color tint = toSdl(ink);
    SDL_SetTextureColorMod(whole, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(whole, tint.a);
    const SDL_FRect places[] = {
        {20.4f, 30.7f, w, h}, {200, 90, w, h}, {100.3f, 80.2f, w * 0.8f, h * 0.8f}};
    auto labels = [&](bool fromPainter) {
        SDL_SetRenderDrawColor(renderer, 40, 120, 60, 255);
        SDL_RenderClear(renderer);
        for (const SDL_FRect& at : places) {
            if (fromPainter)
                painter.text("-25", 22, ink, {at.x, at.y, at.w, at.h}, TextAlign::Left);
            else
                SDL_RenderCopyF(renderer, whole, nullptr, &at);
        }
        if (fromPainter) painter.text(" ", 22, ink, {0, 0, 60, 40}, TextAlign::Left);  // no ink
        painter.endFrame();
        return gl.pixels(kW, kH);
    };
    const std::vector<std::uint32_t> copiedWhole = labels(false);
    const auto [labelsDiffer, byMost] = compare(labels(true), copiedWhole, 1);
    EXPECT_EQ(labelsDiffer, 0) << "by up to " << byMost;
    SDL_DestroyTexture(whole);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(rendered);
    TTF_CloseFont(font);
}

}  // namespace
}  // namespace village
