#include "platform/sdl/sprite_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/base/prefetch.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/viewport_clip.h"
#include "platform/ui/slider.h"

namespace village {
namespace {

ShapeBook loadBook() {
    std::vector<std::string> errors;
    ShapeBook book = ShapeBook::load(dataFolder() + "/shapes.json", &errors);
    for (const std::string& e : errors) debugLog("shapes: " + e);
    return book;
}

// Where a recipe's point (shares of the box, y up) lands in a box of W × H pixels at `offset`.
struct RecipeSpace {
    float W, H;
    Vec2 offset;
    bool mirror;
    Vec2 operator()(Vec2 s) const {
        return {offset.x + (mirror ? 1 - s.x : s.x) * W, offset.y + (1 - s.y) * H};
    }
};

// Paints one recipe into a box of W × H pixels (shape coordinates are shares, y up).
void paintRecipe(Painter& p, const SpriteRecipe& r, float W, float H, Vec2 offset, bool mirror) {
    const RecipeSpace at{W, H, offset, mirror};
    for (const Shape& s : r.shapes) {
        switch (s.kind) {
            case Shape::Kind::Rect: {
                const float left = mirror ? s.points[0].x + s.points[1].x : s.points[0].x;
                const Vec2 topLeft = at({left, s.points[0].y + s.points[1].y});
                const PixelRect rect{topLeft.x, topLeft.y, s.points[1].x * W, s.points[1].y * H};
                if (s.radius > 0)
                    p.roundedRectGeometry(rect, s.radius * W, s.color);
                else
                    p.fillRect(rect, s.color);
                break;
            }
            case Shape::Kind::Circle:
                p.circle(at(s.points[0]), s.radius * W, s.color);
                break;
            case Shape::Kind::Ellipse: {
                const Vec2 c = at(s.points[0]);
                std::vector<Vec2> rim;
                for (int i = 0; i < 40; ++i) {
                    const float a = 6.2831853f * static_cast<float>(i) / 40;
                    rim.push_back(
                        {c.x + std::cos(a) * s.radii.x * W, c.y + std::sin(a) * s.radii.y * H});
                }
                p.polygon(rim.data(), static_cast<int>(rim.size()), s.color);
                break;
            }
            case Shape::Kind::Polygon: {
                std::vector<Vec2> pts;
                for (Vec2 q : s.points) pts.push_back(at(q));
                p.polygon(pts.data(), static_cast<int>(pts.size()), s.color);
                break;
            }
            case Shape::Kind::Line: {
                const float half = s.width * W / 2;
                for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
                    const Vec2 a = at(s.points[i]), b = at(s.points[i + 1]);
                    const Vec2 n = Vec2{-(b.y - a.y), b.x - a.x}.normalized() * half;
                    const Vec2 quad[4] = {a + n, b + n, b - n, a - n};
                    p.polygon(quad, 4, s.color);
                    p.circle(a, half, s.color);
                    p.circle(b, half, s.color);
                }
                break;
            }
        }
    }
}

// The pixels of a w × h picture of the recipe that can hold ink, as [x0, x1) × [y0, y1): the
// box of its shapes as paintRecipe places them (the painter does not smooth edges, so nothing
// is inked outside a shape), and one clear pixel round it for the filtering at the rim.
SDL_Rect inkBox(const SpriteRecipe& r, int w, int h, bool mirror) {
    const RecipeSpace at{static_cast<float>(w), static_cast<float>(h), {}, mirror};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto take = [&](Vec2 p, float rx, float ry) {
        x0 = std::min(x0, p.x - rx);
        y0 = std::min(y0, p.y - ry);
        x1 = std::max(x1, p.x + rx);
        y1 = std::max(y1, p.y + ry);
    };
    for (const Shape& s : r.shapes) {
        switch (s.kind) {
            case Shape::Kind::Rect:
                if (s.points.size() < 2) break;
                take(at(s.points[0]), 0, 0);
                take(at(s.points[0] + s.points[1]), 0, 0);
                break;
            case Shape::Kind::Circle:
                if (!s.points.empty()) take(at(s.points[0]), s.radius * at.W, s.radius * at.W);
                break;
            case Shape::Kind::Ellipse:
                if (!s.points.empty())
                    take(at(s.points[0]), std::abs(s.radii.x) * at.W, std::abs(s.radii.y) * at.H);
                break;
            case Shape::Kind::Polygon:
                for (Vec2 q : s.points) take(at(q), 0, 0);
                break;
            case Shape::Kind::Line:
                // Each stretch is a band `width` across with a disc at both ends.
                for (Vec2 q : s.points) take(at(q), s.width * at.W / 2, s.width * at.W / 2);
                break;
        }
    }
    if (!(x0 <= x1) || !(y0 <= y1)) return {0, 0, 0, 0};
    const int left = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, w);
    const int top = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, h);
    const int right = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, w);
    const int bottom = std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, h);
    return {left, top, right - left, bottom - top};
}

// A new stamp for each drawer and each time one forgets its textures.
std::uint64_t freshStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

Vec2 rotate(Vec2 v, float degrees) {
    const float a = degrees * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The turn as it looks on screen (under a mirrored parent a part turns the other way) and the
// scale, both from one walk up the parents.
struct Look {
    float rotation;
    Vec2 scale;
};
Look lookOf(const Transform& t) {
    const GameObject* parent = t.parent();
    if (!parent) return {t.localRotation(), t.localScale()};
    const Look p = lookOf(parent->transform());
    const float sign = (p.scale.x < 0) != (p.scale.y < 0) ? -1.0f : 1.0f;
    const Vec2 own = t.localScale();
    return {p.rotation + sign * t.localRotation(), {p.scale.x * own.x, p.scale.y * own.y}};
}

// The behaviours drawn in a frame, their objects and the objects' parents lie all over the heap
// and are cold by then (the renderer's workers ran in between): walking them one after another
// waits on the memory at every step. Asking for the objects a few steps ahead, and for their
// parents once the objects have come, lets the fetches overlap the drawing of the ones before.
// `at(j)` is the list's j-th behaviour.
template <typename At>
void prefetchAhead(std::size_t count, std::size_t i, At at) {
    constexpr std::size_t kAhead = 8, kParentAhead = 4;
    if (i + kAhead < count) prefetchMemory(&at(i + kAhead)->transform());
    if (i + kParentAhead < count) {
        if (const GameObject* p = at(i + kParentAhead)->transform().parent())
            prefetchMemory(&p->transform());
    }
}

}  // namespace

SpriteDrawer::SpriteDrawer(Painter& painter) : SpriteDrawer(painter, loadBook()) {}

SpriteDrawer::SpriteDrawer(Painter& painter, ShapeBook book)
    : painter_(painter), book_(std::move(book)), stamp_(freshStamp()) {}

SpriteDrawer::~SpriteDrawer() {
    clearCache();
}

void SpriteDrawer::clearCache() {
    for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
    for (SDL_Texture* t : own_) SDL_DestroyTexture(t);
    pages_.clear();
    own_.clear();
    textures_.clear();
    stamp_ = freshStamp();
    painter_.forgetPictures();
    shelfX_ = shelfY_ = shelfH_ = 0;
}

bool SpriteDrawer::allocate(int w, int h, bool own, Place* at) {
    constexpr int kGap = 2;  // keeps neighbours out of each other's filtering
    SDL_Renderer* r = painter_.renderer();
    if (own || w > kLargest || h > kLargest) {
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return false;
        own_.push_back(t);
        *at = {t, 0, 0};
        return true;
    }
    if (!pages_.empty() && shelfX_ + w + kGap > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_ + kGap;
        shelfH_ = 0;
    }
    if (pages_.empty() || shelfY_ + h + kGap > kPageSize) {
        SDL_Texture* page = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                              kPageSize, kPageSize);
        if (!page) return false;
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
        SDL_Texture* before = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, page);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetRenderTarget(r, before);
        pages_.push_back(page);
        shelfX_ = shelfY_ = shelfH_ = 0;
    }
    *at = {pages_.back(), shelfX_, shelfY_};
    shelfX_ += w + kGap;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

SpriteDrawer::Place SpriteDrawer::paint(const SpriteRecipe& recipe, int w, int h, bool mirror) {
    Place at;
    // A backdrop with no see-through pixel gets a texture of its own, copied without blending.
    if (!allocate(w, h, recipe.opaque, &at)) return {};
    SDL_Renderer* r = painter_.renderer();
    SDL_Texture* before = SDL_GetRenderTarget(r);
    SDL_Rect clip;
    SDL_RenderGetClipRect(r, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(r);
    SDL_SetRenderTarget(r, at.texture);
    const SDL_Rect slot{at.x, at.y, w, h};
    SDL_RenderSetClipRect(r, &slot);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderFillRect(r, &slot);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    paintRecipe(painter_, recipe, static_cast<float>(w), static_cast<float>(h),
                {static_cast<float>(at.x), static_cast<float>(at.y)}, mirror);
    SDL_SetRenderTarget(r, before);
    SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
    const SDL_Rect ink = inkBox(recipe, w, h, mirror);
    at.inkX = ink.x;
    at.inkY = ink.y;
    at.inkW = ink.w;
    at.inkH = ink.h;
    return at;
}

SpriteDrawer::Texture& SpriteDrawer::entry(const std::string& sprite) {
    if (auto it = textures_.find(sprite); it != textures_.end()) return it->second;
    Texture& t = textures_[sprite];
    t.recipe = book_.sprite(sprite);
    if (!t.recipe) {
        t.parts = book_.figure(sprite);
        return t;
    }
    const float ppu = t.recipe->pixelsPerUnit > 0 ? t.recipe->pixelsPerUnit : book_.pixelsPerUnit();
    t.w = std::max(1, static_cast<int>(std::ceil(t.recipe->size.x * ppu)));
    t.h = std::max(1, static_cast<int>(std::ceil(t.recipe->size.y * ppu)));
    t.picture = paint(*t.recipe, t.w, t.h, false);
    if (!t.picture.texture) {
        debugLog("shapes: no texture for " + sprite + ": " + SDL_GetError());
        return t;
    }
    // A backdrop with no see-through pixel is copied, not blended: much cheaper over a screenful,
    // above all where the browser's software renderer fills it.
    SDL_SetTextureBlendMode(t.picture.texture,
                            t.recipe->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Backdrops (opaque, or a texture of their own) fill their plain rows instead of copying.
    if (t.recipe->opaque || std::find(own_.begin(), own_.end(), t.picture.texture) != own_.end())
        readBackdrop(t);
    return t;
}

const SpriteDrawer::Texture* SpriteDrawer::texture(const std::string& sprite) {
    const Texture& t = entry(sprite);
    return t.picture.texture ? &t : nullptr;
}

const SpriteDrawer::Texture& SpriteDrawer::entryFor(const SpriteRenderer& r) {
    // Entries live as long as the stamp: the map's nodes do not move.
    SpriteRenderer::DrawnAs& d = r.drawnAs;
    if (d.stamp == stamp_ && d.name == r.sprite) return *static_cast<const Texture*>(d.entry);
    const Texture& t = entry(r.sprite);
    d = {r.sprite, stamp_, &t};
    return t;
}

void SpriteDrawer::readBackdrop(Texture& t) {
    const int w = t.w, h = t.h;
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_Renderer* r = painter_.renderer();
    SDL_Texture* before = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, t.picture.texture);
    const SDL_Rect area{t.picture.x, t.picture.y, w, h};
    const bool read =
        SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    SDL_SetRenderTarget(r, before);
    if (!read) return;
    auto at = [&](int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < h; ++y) {
        const Uint32* row = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
        // Only rows of one colour with nothing seen through them are filled in one.
        if (row[0] >> 24 != 0xff ||
            !std::all_of(row, row + w, [&](Uint32 p) { return p == row[0]; }))
            continue;
        if (!t.bands.empty() && t.bands.back().to == y && t.bands.back().color == row[0])
            ++t.bands.back().to;
        else
            t.bands.push_back({y, y + 1, row[0]});
    }
    // A strip's top rows are left out while they, and the column either side of the strip
    // (which filtering mixes in at its sides), are wholly clear; one clear row is kept above
    // the first that is not, for the filtering at that edge too.
    std::vector<int> tops;
    bool any = false;
    for (int x0 = 0; x0 < w; x0 += kStrip) {
        const int from = std::max(0, x0 - 1), to = std::min(w, x0 + kStrip + 1);
        int clear = 0;
        while (clear < h) {
            bool seen = false;
            for (int x = from; x < to && !seen; ++x) seen = at(x, clear) >> 24 != 0;
            if (seen) break;
            ++clear;
        }
        tops.push_back(std::max(0, clear - 1));
        any = any || tops.back() > 0;
    }
    if (any) t.clearTop = std::move(tops);
    // The plain runs of each strip between the bands (which are filled across as they are).
    std::vector<bool> banded(static_cast<std::size_t>(h), false);
    for (const Band& b : t.bands) std::fill(banded.begin() + b.from, banded.begin() + b.to, true);
    std::vector<Run> runs;
    bool anyRun = false;
    for (int x0 = 0; x0 < w; x0 += kStrip) {
        const int from = std::max(0, x0 - 1), to = std::min(w, x0 + kStrip + 1);
        auto plain = [&](int y) {
            if (banded[static_cast<std::size_t>(y)]) return false;
            const Uint32 c = at(from, y);
            if (c >> 24 != 0xff) return false;
            for (int x = from + 1; x < to; ++x)
                if (at(x, y) != c) return false;
            return true;
        };
        Run best;
        for (int y = 0; y < h;) {
            if (!plain(y)) {
                ++y;
                continue;
            }
            int end = y + 1;
            while (end < h && plain(end) && at(from, end) == at(from, y)) ++end;
            const Run r{y == 0 ? 0 : y + 1, end == h ? h : end - 1, at(from, y)};
            if (r.to - r.from >= 2 && r.to - r.from > best.to - best.from) best = r;
            y = end;
        }
        runs.push_back(best);
        anyRun = anyRun || best.to > best.from;
    }
    if (anyRun) t.plainRuns = std::move(runs);
}

void SpriteDrawer::drawBanded(const Texture& t, const Place& place, const SDL_FRect& dst,
                              Color tint, bool mirrored) {
    // Inside a band, away from its seams, the filtered picture is the band's colour: those rows
    // are filled plainly, and only the seams (a texture row either side, where filtering mixes
    // two bands) are copied from the texture. The copied and filled parts meet on texture rows,
    // so they tile the sprite exactly.
    SDL_Renderer* r = painter_.renderer();
    const float k = dst.h / static_cast<float>(t.h);
    const SDL_Color c = toSdl(tint);
    const Uint8 mod[3] = {c.r, c.g, c.b};
    const float kx = dst.w / static_cast<float>(t.w);
    // Rows [from, to), the see-through top of each strip left out and its plain run put aside
    // to be filled; neighbouring strips that start on the same row with the same run are copied
    // as one. (Both were read unmirrored.)
    const bool trim = leaveOutClear_ && !t.clearTop.empty() && !mirrored;
    const bool runs = leaveOutClear_ && !t.plainRuns.empty() && !mirrored;
    const int strips = trim || runs ? (t.w + kStrip - 1) / kStrip : 1;
    plainParts_.clear();
    auto copyRows = [&](int from, int to) {
        auto top = [&](int i) { return trim ? std::max(from, t.clearTop[i]) : from; };
        auto run = [&](int i) { return runs ? t.plainRuns[i] : Run{}; };
        auto copy = [&](int x0, int x1, int y0, int y1) {
            if (y0 >= y1) return;
            const SDL_Rect src{place.x + x0, place.y + y0, x1 - x0, y1 - y0};
            const SDL_FRect part{dst.x + static_cast<float>(x0) * kx,
                                 dst.y + static_cast<float>(y0) * k,
                                 static_cast<float>(x1 - x0) * kx, static_cast<float>(y1 - y0) * k};
            copyInView(r, place.texture, src, part);
        };
        for (int i = 0; i < strips;) {
            const int start = top(i);
            const Run plain = run(i);
            int j = i + 1;
            while (j < strips && top(j) == start && run(j) == plain) ++j;
            const int x0 = i * kStrip, x1 = j == strips ? t.w : j * kStrip;
            const int y0 = std::clamp(plain.from, start, std::max(start, to)),
                      y1 = std::clamp(plain.to, start, std::max(start, to));
            if (y0 < y1) {
                copy(x0, x1, start, y0);
                plainParts_.push_back({x0, x1, {y0, y1, plain.color}});
                copy(x0, x1, y1, to);
            } else {
                copy(x0, x1, start, to);
            }
            i = j;
        }
    };
    auto fill = [&](unsigned color, float x0, float x1, int y0, int y1) {
        auto channel = [&](int shift, int i) {
            return static_cast<Uint8>((((color >> shift) & 0xff) * mod[i] + 127) / 255);
        };
        SDL_SetRenderDrawColor(r, channel(16, 0), channel(8, 1), channel(0, 2), 255);
        const SDL_FRect plain{x0, dst.y + static_cast<float>(y0) * k, x1 - x0,
                              static_cast<float>(y1 - y0) * k};
        fillInView(r, plain);
    };
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    // The bands' rows, less a row at each end, and what lies between them.
    auto inside = [&](const Band& b) {
        return std::pair{b.from == 0 ? 0 : b.from + 1, b.to == t.h ? t.h : b.to - 1};
    };
    int done = 0;
    for (const Band& b : t.bands) {
        const auto [from, to] = inside(b);
        if (to - from < 2) continue;
        copyRows(done, from);
        done = to;
    }
    copyRows(done, t.h);
    // The filled parts lie apart from everything copied: filled together, after it, so that the
    // copies stay one draw for the renderer and the fills another.
    for (const Band& b : t.bands) {
        const auto [from, to] = inside(b);
        if (to - from >= 2) fill(b.color, dst.x, dst.x + dst.w, from, to);
    }
    for (const PlainPart& p : plainParts_)
        fill(p.rows.color, dst.x + static_cast<float>(p.x0) * kx,
             dst.x + static_cast<float>(p.x1) * kx, p.rows.from, p.rows.to);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

SpriteDrawer::Place SpriteDrawer::mirrored(Texture& t) {
    if (!t.mirrored.texture) {
        t.mirrored = paint(*t.recipe, t.w, t.h, true);
        if (t.mirrored.texture) {
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(t.picture.texture, &mode);
            SDL_SetTextureBlendMode(t.mirrored.texture, mode);
        }
    }
    return t.mirrored;
}

void SpriteDrawer::draw(Engine& engine, const Letterbox& box) {
    drawn_ = 0;
    const Scene& scene = engine.scene();
    Camera* camera = Camera::main(scene);
    const Color sky = camera ? camera->backgroundColor : Color{0.45f, 0.7f, 0.9f, 1};
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(painter_.renderer(), &outW, &outH);
    if (sky.a >= 1 && box.x == 0 && box.y == 0 && box.w == outW && box.h == outH) {
        // The field fills the whole picture: clearing to the sky is far cheaper than covering it
        // (a clear is a plain memory fill where the browser draws in software).
        const SDL_Color c = toSdl(sky);
        SDL_SetRenderDrawColor(painter_.renderer(), c.r, c.g, c.b, 255);
        SDL_RenderClear(painter_.renderer());
    } else {
        painter_.fillRect({static_cast<float>(box.x), static_cast<float>(box.y),
                           static_cast<float>(box.w), static_cast<float>(box.h)},
                          sky);
    }
    if (!camera || !(camera->orthographicSize > 0)) return;
    const View view{camera->transform().position(),
                    static_cast<float>(box.h) / (2 * camera->orthographicSize), box};

    // Each renderer's order is read once, beside it: sorting compares the list's own entries
    // instead of reaching into the renderers.
    order_.clear();
    for (const SpriteRenderer* r : scene.findAll<SpriteRenderer>())
        if (r->enabled() && !r->sprite.empty()) order_.push_back({r->sortingOrder, r});
    std::stable_sort(order_.begin(), order_.end(),
                     [](const Ordered& a, const Ordered& b) { return a.order < b.order; });
    for (std::size_t i = 0; i < order_.size(); ++i) {
        prefetchAhead(order_.size(), i, [this](std::size_t j) { return order_[j].renderer; });
        drawRenderer(*order_[i].renderer, view);
    }
    drawWorldBars(scene, view);
}

void SpriteDrawer::drawWorldBars(const Scene& scene, const View& view) {
    // A slider with no rectangle lives in the field (a health bar over a figure): drawn at its
    // object, a little wider than a figure, over every sprite.
    SDL_Rect area{};
    SDL_RenderGetViewport(painter_.renderer(), &area);
    const std::vector<Slider*> bars = scene.findAll<Slider>();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        prefetchAhead(bars.size(), i, [&](std::size_t j) { return bars[j]; });
        const Slider* bar = bars[i];
        if (!bar->enabled() || bar->rect.size.x > 0 || bar->rect.size.y > 0) continue;
        const Vec2 d = (bar->transform().position() - view.center) * view.pixelsPerUnit;
        const Letterbox& box = view.box;
        const float w = kBarWidth * view.pixelsPerUnit,
                    h = std::max(4.0f, kBarHeight * view.pixelsPerUnit);
        const PixelRect back{
            static_cast<float>(box.x) + static_cast<float>(box.w) / 2 + d.x - w / 2,
            static_cast<float>(box.y) + static_cast<float>(box.h) / 2 - d.y - h / 2, w, h};
        if (back.x >= static_cast<float>(area.w) || back.x + w <= 0 ||
            back.y >= static_cast<float>(area.h) || back.y + h <= 0)
            continue;  // over a figure off the picture
        const float v = bar->normalizedValue();
        painter_.roundedRect(back, h / 2, {0.1f, 0.08f, 0.06f, 0.85f});
        const float inset = std::max(1.0f, h * 0.18f);
        const Color fill = bar->valueColors ? Color{std::min(1.0f, 2 * (1 - v)),
                                                    std::min(1.0f, 2 * v) * 0.85f, 0.15f, 1}
                                            : bar->fillColor;
        painter_.roundedRect({back.x + inset, back.y + inset, (w - 2 * inset) * v, h - 2 * inset},
                             (h - 2 * inset) / 2, fill);
    }
}

void SpriteDrawer::drawRenderer(const SpriteRenderer& r, const View& view) {
    const Transform& t = r.transform();
    const Look look = lookOf(t);
    const Placed self{t.position(), look.rotation, look.scale};
    const Texture& found = entryFor(r);
    if (found.picture.texture) {
        drawSprite(found, self, r.flipX, r.color, view);
        return;
    }
    if (found.parts) {
        drawFigure(r, *found.parts, view);
        return;
    }
    if (unknown_.insert(r.sprite).second) debugLog("shapes: no recipe for sprite " + r.sprite);
}

void SpriteDrawer::drawFigure(const SpriteRenderer& r, const std::vector<FigurePart>& parts,
                              const View& view) {
    const Transform& t = r.transform();
    const Vec2 scale = t.lossyScale();
    const float rootRotation = t.rotation();
    const Vec2 root = t.position();
    // A mirrored figure turns its parts the other way.
    const float turn = (scale.x < 0) != (scale.y < 0) ? -1.0f : 1.0f;
    const float mirror = r.flipX ? -1.0f : 1.0f;
    // The part objects are looked up by name only when the figure's tree has changed: a name
    // walk reads every child before the one it finds, each out of the caches in a big battle.
    SpriteRenderer::DrawnAs& found = r.drawnAs;
    const std::uint64_t treeStamp = r.gameObject().treeStamp();
    if (found.partsStamp != treeStamp || found.parts.size() != parts.size()) {
        found.parts.clear();
        for (const FigurePart& part : parts)
            found.parts.push_back(part.part.empty() ? nullptr : t.find(part.part));
        found.partsStamp = treeStamp;
    }
    poses_.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const FigurePart& part = parts[i];
        Pose pose{part.at, 0};
        GameObject* child = found.parts[i];
        if (!part.part.empty() && (!child || child->name != part.part))
            child = found.parts[i] = t.find(part.part);  // missing, or renamed since
        if (child) {
            if (!child->activeSelf()) {
                poses_.push_back({&part.part, pose, false});
                continue;  // a part switched off (a dropped tool) is not drawn
            }
            pose = {child->transform().localPosition(), child->transform().localRotation()};
        }
        if (!part.on.empty()) {
            for (const PartPose& carrier : poses_) {
                if (*carrier.part != part.on) continue;
                const Vec2 rest = [&] {
                    for (const FigurePart& q : parts)
                        if (q.part == part.on) return q.at;
                    return Vec2{};
                }();
                pose = {carrier.pose.local + rotate(pose.local - rest, carrier.pose.rotation),
                        carrier.pose.rotation + pose.rotation};
            }
        }
        poses_.push_back({&part.part, pose, true});
        const Texture* tex = texture(part.sprite);
        if (!tex) continue;
        const Vec2 local{pose.local.x * mirror * scale.x, pose.local.y * scale.y};
        const Placed at{root + rotate(local, rootRotation),
                        rootRotation + turn * mirror * pose.rotation, scale};
        drawSprite(*tex, at, r.flipX, r.color, view);
    }
}

void SpriteDrawer::drawSprite(const Texture& t, const Placed& at, bool flipX, Color tint,
                              const View& view) {
    const SpriteRecipe& recipe = *t.recipe;
    const float w = recipe.size.x * std::abs(at.scale.x) * view.pixelsPerUnit;
    const float h = recipe.size.y * std::abs(at.scale.y) * view.pixelsPerUnit;
    if (w < 0.5f || h < 0.5f || tint.a <= 0) return;
    const Letterbox& box = view.box;
    const Vec2 d = (at.position - view.center) * view.pixelsPerUnit;
    const float sx = static_cast<float>(box.x) + static_cast<float>(box.w) / 2 + d.x;
    const float sy = static_cast<float>(box.y) + static_cast<float>(box.h) / 2 - d.y;
    const bool mirrorX = (at.scale.x < 0) != flipX;
    const bool mirrorY = at.scale.y < 0;
    const float px = (mirrorX ? 1 - recipe.pivot.x : recipe.pivot.x) * w;
    const float py = (mirrorY ? recipe.pivot.y : 1 - recipe.pivot.y) * h;
    const SDL_FRect dst{sx - px, sy - py, w, h};
    // Off the picture: nothing to draw (the reach covers any rotation).
    const float reach = w + h;
    if (dst.x > static_cast<float>(box.x + box.w) + reach ||
        dst.x + w < static_cast<float>(box.x) - reach ||
        dst.y > static_cast<float>(box.y + box.h) + reach ||
        dst.y + h < static_cast<float>(box.y) - reach)
        return;
    const float angle = -at.rotation;
    const bool turned = std::abs(angle) > 0.01f;
    // Straight sprites are plain copies (a cached mirror image for the ones facing left); only
    // turned ones take the renderer's slower rotating copy.
    const bool useMirror = mirrorX && !mirrorY;  // a left-facing figure turning its tool too
    const Place place = useMirror ? mirrored(const_cast<Texture&>(t)) : t.picture;
    if (!place.texture) return;
    const SDL_Color c = toSdl(tint);
    SDL_SetTextureColorMod(place.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(place.texture, c.a);
    if (!turned && !mirrorY &&
        (!t.bands.empty() || ((!t.clearTop.empty() || !t.plainRuns.empty()) && !useMirror)) &&
        (recipe.opaque || tint.a >= 1)) {
        drawBanded(t, place, dst, tint, useMirror);
        ++drawn_;
        return;
    }
    const int flip =
        mirrorY && !useMirror ? (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | SDL_FLIP_VERTICAL : 0;
    // Only the inked part is copied, to where it sits in the whole (a flipped copy shows it
    // from the other side of the box): outside it the whole's copy filters clear pixels only.
    SDL_Rect src{place.x, place.y, t.w, t.h};
    SDL_FRect part = dst;
    if (leaveOutClear_ && (place.inkW <= 0 || place.inkH <= 0)) {
        ++drawn_;  // a recipe with no shapes: nothing of it shows
        return;
    }
    if (leaveOutClear_ && (place.inkW < t.w || place.inkH < t.h)) {
        const float kx = w / static_cast<float>(t.w), ky = h / static_cast<float>(t.h);
        const int fromLeft = flip & SDL_FLIP_HORIZONTAL ? t.w - place.inkX - place.inkW : place.inkX;
        const int fromTop = flip & SDL_FLIP_VERTICAL ? t.h - place.inkY - place.inkH : place.inkY;
        src = {place.x + place.inkX, place.y + place.inkY, place.inkW, place.inkH};
        part = {dst.x + static_cast<float>(fromLeft) * kx, dst.y + static_cast<float>(fromTop) * ky,
                static_cast<float>(place.inkW) * kx, static_cast<float>(place.inkH) * ky};
    }
    if (!turned && !mirrorY) {
        copyInView(painter_.renderer(), place.texture, src, part);
    } else {
        // The same turn about the same point of the field.
        const SDL_FPoint pivot{px - (part.x - dst.x), py - (part.y - dst.y)};
        copyInView(painter_.renderer(), place.texture, src, part, angle, pivot,
                   static_cast<SDL_RendererFlip>(flip));
    }
    ++drawn_;
}

bool SpriteDrawer::drawIcon(const std::string& name, const PixelRect& box, Color tint) {
    const Texture* t = texture(name);
    if (!t) return false;
    const float k = std::min(box.w / t->recipe->size.x, box.h / t->recipe->size.y);
    const float w = t->recipe->size.x * k, h = t->recipe->size.y * k;
    const SDL_Rect src{t->picture.x, t->picture.y, t->w, t->h};
    painter_.picture(name, t->picture.texture, src,
                     {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h}, tint);
    return true;
}

void SpriteDrawer::tap(Engine& engine, Vec2 p) {
    Camera* camera = Camera::main(engine.scene());
    if (!camera) return;
    // Reference pixels are the picture's own pixels scaled, so the camera maps them directly.
    // A tap within kTapReach reference pixels of a figure still reaches it.
    const float worldPerPixel = 2 * camera->orthographicSize / RectLayout::kReferenceHeight;
    PhysicsWorld::of(engine).tap(
        camera->screenToWorld(p, RectLayout::kReferenceWidth, RectLayout::kReferenceHeight),
        kTapReach * worldPerPixel);
}

}  // namespace village
