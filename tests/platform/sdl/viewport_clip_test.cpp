/*
 * Checks the cutting of textured shapes to a visible area, in two ways. The first test gives
 * clipToArea polygons whose cut corners and texture places are worked out by hand. The second
 * draws one set of copies twice, whole through SDL and cut through copyInView, and compares the
 * pixels. It needs a working GlRenderer and is skipped without one.
 */
#include "platform/sdl/viewport_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gl_renderer.h"

namespace village {
namespace {

TEST(ViewportClipTest, CutsAPolygonToTheAreaAndCarriesItsTexturePlaces) {
    const SDL_FRect area{0, 0, 100, 50};
    struct Case {
        const char* what;
        ClipCorner quad[4];
        int corners;  // left after the cut
        float minX, maxX, minU, maxU;
    };
    // The expected u values follow from how far along an edge the cut falls. From x -20 to 20, the
    // cut at 0 is halfway, so u starts at 0.5. From -10 to 110 the quad is 120 wide, so x 0 gives
    // 10/120 and x 100 gives 110/120. The diamond loses its tip at 110: the cut at 100 is halfway
    // from u 0.5 to 1, hence 0.75, and two corners replace one, making five.
    const Case cases[] = {
        {"inside",
         {{10, 10, 0, 0}, {30, 10, 1, 0}, {30, 20, 1, 1}, {10, 20, 0, 1}},
         4,
         10,
         30,
         0,
         1},
        {"over the left side",
         {{-20, 10, 0, 0}, {20, 10, 1, 0}, {20, 20, 1, 1}, {-20, 20, 0, 1}},
         4,
         0,
         20,
         0.5f,
         1},
        {"over two corners",
         {{-10, -10, 0, 0}, {110, -10, 1, 0}, {110, 60, 1, 1}, {-10, 60, 0, 1}},
         4,
         0,
         100,
         10.0f / 120,
         110.0f / 120},
        {"a diamond over the right side",
         {{90, 5, 0.5f, 0}, {110, 25, 1, 0.5f}, {90, 45, 0.5f, 1}, {70, 25, 0, 0.5f}},
         5,
         70,
         100,
         0,
         0.75f},
        {"wholly outside",
         {{120, 10, 0, 0}, {140, 10, 1, 0}, {140, 20, 1, 1}, {120, 20, 0, 1}},
         0,
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        // Each of the area's four sides can add at most one corner to a convex shape, so a quad
        // ends with no more than 4 + 4 = 8.
        ClipCorner out[8];
        const int n = clipToArea(c.quad, 4, area, out);
        ASSERT_EQ(n, c.corners) << c.what;
        // With no corners the minima and maxima below would keep their starting values, so there
        // is nothing to compare.
        if (n == 0) continue;
        float minX = 1e9f, maxX = -1e9f, minU = 1e9f, maxU = -1e9f;
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(out[i].x >= 0 && out[i].x <= 100 && out[i].y >= 0 && out[i].y <= 50)
                << c.what << " corner " << i;
            minX = std::min(minX, out[i].x);
            maxX = std::max(maxX, out[i].x);
            minU = std::min(minU, out[i].u);
            maxU = std::max(maxU, out[i].u);
            // The texture place is still the one the uncut quad shows at that point.
            if (c.quad[1].y == c.quad[0].y) {
                // Holds where the first edge is level and u runs from 0 to 1 along it; the
                // diamond's first edge slopes, so it is left out. For the quad over the left side,
                // x 0 gives (0 + 20) / 40 = 0.5.
                const float share = (out[i].x - c.quad[0].x) / (c.quad[1].x - c.quad[0].x);
                EXPECT_NEAR(out[i].u, share, 1e-5f) << c.what << " corner " << i;
            }
        }
        EXPECT_FLOAT_EQ(minX, c.minX) << c.what;
        EXPECT_FLOAT_EQ(maxX, c.maxX) << c.what;
        EXPECT_NEAR(minU, c.minU, 1e-5f) << c.what;
        EXPECT_NEAR(maxU, c.maxU, 1e-5f) << c.what;
    }
}

// Copies across every edge of the picture, straight, turned and mirrored, drawn by SDL and cut
// first: the same picture, up to the filtering's rounding where the cut triangles meet.
TEST(ViewportClipTest, ACopyCutToThePictureLooksAsSdlDrawsItWhole) {
    constexpr int kW = 240, kH = 160;
    const GlRenderer gl(kW, kH);
    if (!gl.renderer) GTEST_SKIP() << gl.why;
    SDL_Renderer* renderer = gl.renderer;
    // A texture whose every corner looks different, with a see-through rim, on part of a page.
    SDL_Texture* art = gl.blankTarget(64, 48);
    ASSERT_TRUE(art) << SDL_GetError();
    for (int i = 0; i < 10; ++i) {
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(25 * i), 200,
                               static_cast<Uint8>(240 - 20 * i), static_cast<Uint8>(130 + 12 * i));
        // Each band starts 3 px further right and 1 px lower, while its right edge moves out by 1
        // px and its bottom stays at y 32, so the left, right and top edges show steps of
        // different colours.
        const SDL_Rect band{4 + 3 * i, 2 + i, 30 - 2 * i, 30 - i};
        SDL_RenderFillRect(renderer, &band);
    }
    // The copies must land on the default target, with the texture only as their source.
    SDL_SetRenderTarget(renderer, nullptr);
    // Only part of the 64 × 48 texture, so a cut that measured its texture places over the whole
    // of it would show the wrong piece.
    const SDL_Rect src{2, 1, 44, 38};

    struct Copy {
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
    };
    const Copy copies[] = {
        {{-13.3f, 20.6f, 50.2f, 40.7f}, 0, SDL_FLIP_NONE},           // over the left edge
        {{210.4f, -9.8f, 44.5f, 38.3f}, 0, SDL_FLIP_NONE},           // over the top-right corner
        {{80.7f, 140.2f, 66.1f, 41.9f}, 0, SDL_FLIP_HORIZONTAL},     // over the bottom, mirrored
        {{-20.2f, 110.5f, 60.3f, 52.6f}, 27.5, SDL_FLIP_NONE},       // turned, over a corner
        {{200.6f, 60.3f, 55.2f, 47.1f}, -61, SDL_FLIP_VERTICAL},     // turned and upside down
        {{100.2f, -30.4f, 40.6f, 44.8f}, 133, SDL_FLIP_HORIZONTAL},  // turned, mirrored, over top
        {{90.4f, 50.1f, 40.3f, 30.7f}, 12, SDL_FLIP_NONE},  // inside: given to SDL as it is
        {{300, 20, 40, 30}, 45, SDL_FLIP_NONE},             // wholly outside
    };
    auto draw = [&](bool cut) {
        SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
        SDL_RenderClear(renderer);
        int i = 0;
        for (const Copy& c : copies) {
            SDL_SetTextureColorMod(art, 255, static_cast<Uint8>(255 - 20 * i), 230);
            // The index moves on here, after the colour line has used it, so both tints of a copy
            // come from the same i. At the last copy, i = 7, they are still 115 and 150.
            SDL_SetTextureAlphaMod(art, static_cast<Uint8>(255 - 15 * i++));
            // Measured from the copy's own top-left corner and kept off its middle, so turning
            // about the wrong point would shift the picture.
            const SDL_FPoint center{c.dst.w * 0.3f, c.dst.h * 0.6f};
            if (c.angle == 0 && c.flip == SDL_FLIP_NONE && cut)
                copyInView(renderer, art, src, c.dst);
            else if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(renderer, art, &src, &c.dst);
            else if (cut)
                copyInView(renderer, art, src, c.dst, c.angle, center, c.flip);
            else
                SDL_RenderCopyExF(renderer, art, &src, &c.dst, c.angle, &center, c.flip);
        }
        return gl.pixels(kW, kH);
    };
    const std::vector<std::uint32_t> whole = draw(false), cut = draw(true);
    int differ = 0, far = 0, lit = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // 0x1e3c5a is the clear colour 30, 60, 90, so this counts the pixels that a copy changed.
        lit += (whole[i] & 0xffffff) != 0x1e3c5a;
        if (whole[i] == cut[i]) continue;
        ++differ;
        // Compares the four 8-bit channels one by one; a difference of 1 passes as rounding, and
        // far counts channels, not pixels.
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((whole[i] >> shift) & 0xff);
            const int b = static_cast<int>((cut[i] >> shift) & 0xff);
            far += std::abs(a - b) > 1;
        }
    }
    EXPECT_EQ(far, 0) << differ << " pixels differ";
    // At most 191 of the 38400 pixels may differ, even by a single step.
    EXPECT_LT(differ, kW * kH / 200);
    EXPECT_GT(lit, kW * kH / 5);  // the copies were drawn
    SDL_DestroyTexture(art);
}

}  // namespace
}  // namespace village
