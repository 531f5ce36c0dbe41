/*
 * Hands copies and fills to the renderer so that what crosses the viewport's edge is cut
 * beforehand. The drawing calls first compare their target with the viewport: one wholly inside
 * goes to SDL as given, and one that crosses the edge goes there unchanged only on the software
 * renderer. Otherwise a copy becomes a textured quad, which is clipped side by side and drawn as a
 * triangle fan, while a fill simply shrinks to the overlapping rectangle. Texture coordinates
 * travel with the corners, so a cut picture keeps its scale and place.
 */
#include "platform/sdl/viewport_clip.h"

#include <algorithm>
#include <cmath>

namespace village {
namespace {

// The renderer's drawing area in its own coordinates: drawing is relative to the viewport.
SDL_FRect viewArea(SDL_Renderer* r) {
    SDL_Rect view{};
    SDL_RenderGetViewport(r, &view);
    return {0, 0, static_cast<float>(view.w), static_cast<float>(view.h)};
}

// Corners on the border count as inside. The area is convex, so testing the corners is enough to
// place the whole quad within it.
bool inside(const ClipCorner* c, int n, const SDL_FRect& area) {
    for (int i = 0; i < n; ++i)
        if (c[i].x < area.x || c[i].x > area.x + area.w || c[i].y < area.y ||
            c[i].y > area.y + area.h)
            return false;
    return true;
}

// A failed query also answers true, so the callers then pass their call on to SDL instead of
// building triangles.
bool softwareRenderer(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
}

// One side of the area: keeps the corners with `side` at least 0, cutting the edges that cross.
template <typename Side>
int cut(const ClipCorner* in, int n, ClipCorner* out, Side side) {
    // A convex outline crosses a line at most twice and loses at least one corner in doing so, so
    // each pass adds at most one corner.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipCorner& a = in[i];
        const ClipCorner& b = in[(i + 1) % n];
        const float da = side(a), db = side(b);
        if (da >= 0) out[m++] = a;
        if ((da < 0) != (db < 0)) {
            // The share of the way from a to b where the side is met: da = -10 and db = 30 give
            // -10 / -40 = 0.25. The signs differ here, so the divisor is not zero.
            const float t = da / (da - db);
            out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t,
                        a.v + (b.v - a.v) * t};
        }
    }
    return m;
}

// The quad's corners cut to the view and drawn as a fan of triangles from `texture`.
void drawCut(SDL_Renderer* r, SDL_Texture* texture, const ClipCorner (&quad)[4],
             const SDL_FRect& area) {
    // Four corners plus at most one for each of the four sides make eight.
    ClipCorner cut[8];
    const int n = clipToArea(quad, 4, area, cut);
    if (n < 3) return;
    // SDL_RenderGeometry ignores the texture's colour and alpha modulation, so both are read here
    // and carried by the vertices. Without this a tinted or faded picture would change its look on
    // touching the edge.
    Uint8 red = 255, green = 255, blue = 255, alpha = 255;
    SDL_GetTextureColorMod(texture, &red, &green, &blue);
    SDL_GetTextureAlphaMod(texture, &alpha);
    SDL_Vertex v[8];
    for (int i = 0; i < n; ++i)
        v[i] = {{cut[i].x, cut[i].y},
                {red, green, blue, alpha},
                {std::clamp(cut[i].u, 0.0f, 1.0f), std::clamp(cut[i].v, 0.0f, 1.0f)}};
    // Eight corners make six triangles, so 18 indices at most. Five corners give 0-1-2, 0-2-3 and
    // 0-3-4; a fan from corner 0 covers the shape because it is convex.
    int fan[18];
    for (int i = 1; i + 1 < n; ++i) {
        fan[3 * (i - 1)] = 0;
        fan[3 * (i - 1) + 1] = i;
        fan[3 * (i - 1) + 2] = i + 1;
    }
    SDL_RenderGeometry(r, texture, v, n, fan, 3 * (n - 2));
}

// The texture coordinates of `src` on `texture`, as SDL works them out for a copy.
void sourceCorners(SDL_Texture* texture, const SDL_Rect& src, float* u0, float* v0, float* u1,
                   float* v1) {
    // The starting values keep the divisions below defined if the query fails.
    int w = 1, h = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    *u0 = static_cast<float>(src.x) / static_cast<float>(w);
    *v0 = static_cast<float>(src.y) / static_cast<float>(h);
    *u1 = static_cast<float>(src.x + src.w) / static_cast<float>(w);
    *v1 = static_cast<float>(src.y + src.h) / static_cast<float>(h);
}

}  // namespace

int clipToArea(const ClipCorner* in, int n, const SDL_FRect& area, ClipCorner* out) {
    // Cut by one side after the other, between `out` and a scratch polygon.
    ClipCorner scratch[16];
    // The scratch polygon is fullest after the third pass, with n + 3 corners: 15 for the largest
    // n accepted.
    if (n < 3 || n > 12) return 0;
    const float left = area.x, top = area.y, right = area.x + area.w, bottom = area.y + area.h;
    // Each function gives the distance inward from one side, negative outside. The passes
    // alternate buffers, so none writes over the corners it reads, and the fourth ends in `out`.
    int m = cut(in, n, scratch, [&](const ClipCorner& c) { return c.x - left; });
    m = cut(scratch, m, out, [&](const ClipCorner& c) { return right - c.x; });
    m = cut(out, m, scratch, [&](const ClipCorner& c) { return c.y - top; });
    m = cut(scratch, m, out, [&](const ClipCorner& c) { return bottom - c.y; });
    // Corners made on a side lie on it exactly: no rounding leaves them a hair outside.
    for (int i = 0; i < m; ++i) {
        out[i].x = std::clamp(out[i].x, left, right);
        out[i].y = std::clamp(out[i].y, top, bottom);
    }
    return m < 3 ? 0 : m;
}

void copyInView(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    const SDL_FRect area = viewArea(r);
    const float x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (dst.x >= area.x && dst.y >= area.y && x1 <= area.x + area.w && y1 <= area.y + area.h) {
        SDL_RenderCopyF(r, texture, &src, &dst);
        return;
    }
    // Merely touching the edge from outside shows nothing either, hence the comparisons that
    // include equality.
    if (dst.x >= area.x + area.w || x1 <= area.x || dst.y >= area.y + area.h || y1 <= area.y)
        return;  // nothing of it shows
    if (softwareRenderer(r)) {
        SDL_RenderCopyF(r, texture, &src, &dst);
        return;
    }
    float u0, v0, u1, v1;
    sourceCorners(texture, src, &u0, &v0, &u1, &v1);
    const ClipCorner quad[4] = {
        {dst.x, dst.y, u0, v0}, {x1, dst.y, u1, v0}, {x1, y1, u1, v1}, {dst.x, y1, u0, v1}};
    drawCut(r, texture, quad, area);
}

void copyInView(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                double angle, const SDL_FPoint& center, SDL_RendererFlip flip) {
    // The corners as SDL turns them: about `center`, mirrored by swapping the sides.
    const auto radians = static_cast<float>(M_PI * angle / 180.0);
    const float s = std::sin(radians), c = std::cos(radians);
    const float cx = dst.x + center.x, cy = dst.y + center.y;
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    // Offsets from the turning point. With dst.x 10, width 20 and center.x 5 they run from -5 to
    // 15; flipped, from 15 to -5, while the texture coordinates stay with their corners and so
    // mirror the picture.
    const float minx = (flipX ? dst.x + dst.w : dst.x) - cx;
    const float maxx = (flipX ? dst.x : dst.x + dst.w) - cx;
    const float miny = (flipY ? dst.y + dst.h : dst.y) - cy;
    const float maxy = (flipY ? dst.y : dst.y + dst.h) - cy;
    // With y pointing down a positive angle turns clockwise: at 90 degrees the offset (1, 0)
    // becomes (0, 1), straight below the centre.
    auto turned = [&](float x, float y) {
        return SDL_FPoint{c * x - s * y + cx, s * x + c * y + cy};
    };
    const SDL_FPoint p[4] = {turned(minx, miny), turned(maxx, miny), turned(maxx, maxy),
                             turned(minx, maxy)};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    ClipCorner quad[4] = {{p[0].x, p[0].y, u0, v0},
                          {p[1].x, p[1].y, u1, v0},
                          {p[2].x, p[2].y, u1, v1},
                          {p[3].x, p[3].y, u0, v1}};
    const SDL_FRect area = viewArea(r);
    if (inside(quad, 4, area) || softwareRenderer(r)) {
        SDL_RenderCopyExF(r, texture, &src, &dst, angle, &center, flip);
        return;
    }
    sourceCorners(texture, src, &u0, &v0, &u1, &v1);
    quad[0].u = quad[3].u = u0;
    quad[1].u = quad[2].u = u1;
    quad[0].v = quad[1].v = v0;
    quad[2].v = quad[3].v = v1;
    // A quad wholly outside ends here too: clipping leaves it fewer than three corners and nothing
    // is drawn.
    drawCut(r, texture, quad, area);
}

void fillInView(SDL_Renderer* r, const SDL_FRect& rect) {
    const SDL_FRect area = viewArea(r);
    const float x0 = std::max(rect.x, area.x), y0 = std::max(rect.y, area.y);
    const float x1 = std::min(rect.x + rect.w, area.x + area.w);
    const float y1 = std::min(rect.y + rect.h, area.y + area.h);
    // If no side moved, the rectangle lies wholly inside.
    if (x0 == rect.x && y0 == rect.y && x1 == rect.x + rect.w && y1 == rect.y + rect.h) {
        SDL_RenderFillRectF(r, &rect);
        return;
    }
    if (x1 <= x0 || y1 <= y0) return;
    if (softwareRenderer(r)) {
        SDL_RenderFillRectF(r, &rect);
        return;
    }
    const SDL_FRect cut{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(r, &cut);
}

}  // namespace village
