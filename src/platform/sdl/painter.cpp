/*
 * Draws shapes, labels and pictures with an SDL renderer. Rounded boxes and labels are rendered
 * once in white on a shared page texture, then copied with a tint. On a renderer other than the
 * software one, translucent fills, triangles and pictures bound for the window sample that page
 * too, so neighbouring draws keep one texture. `place` finds the room; when there is none it wipes
 * the page and its caches, and shapes are rendered again when next asked for. A Slot pointer is
 * therefore good only until something else is placed.
 */
#include "platform/sdl/painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/debug_log.h"
#include "platform/sdl/font_finder.h"
#include "platform/sdl/viewport_clip.h"

namespace village {

SDL_Color toSdl(Color c) {
    // Rounds to the nearest step after clamping, so 0.5 becomes 128 and an alpha of 0.999 already
    // becomes 255, which the fills below treat as opaque.
    auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

namespace {

constexpr float kPi = 3.14159265f;

SDL_Vertex vertex(Vec2 p, SDL_Color c) {
    return SDL_Vertex{{p.x, p.y}, c, {0, 0}};
}

// A triangle fan around `center` through `rim`, as triangles the renderer takes in one call.
std::vector<SDL_Vertex> fan(Vec2 center, const std::vector<Vec2>& rim, Color color, bool closed) {
    std::vector<SDL_Vertex> v;
    if (rim.size() < 2) return v;
    const SDL_Color c = toSdl(color);
    v.reserve(rim.size() * 3);
    // A closed rim also joins its last point to the first: five points give five triangles, or
    // four when open. The modulo below matters only for that joining triangle.
    const std::size_t n = closed ? rim.size() : rim.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(vertex(center, c));
        v.push_back(vertex(rim[i], c));
        v.push_back(vertex(rim[(i + 1) % rim.size()], c));
    }
    return v;
}

void copyTinted(SDL_Renderer* r, SDL_Texture* from, const SDL_Rect& src, const PixelRect& dst,
                Color tint) {
    const SDL_Color s = toSdl(tint);
    // The tint stays on the texture after the copy, so it is set anew each time rather than
    // assumed to be white.
    SDL_SetTextureColorMod(from, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(from, s.a);
    const SDL_FRect to{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(r, from, &src, &to);
}

// Draws into a texture while it lives, then gives the renderer back its target and clip.
class OntoTexture {
  public:
    OntoTexture(SDL_Renderer* r, SDL_Texture* target, const SDL_Rect* clip)
        : r_(r), before_(SDL_GetRenderTarget(r)), clipped_(SDL_RenderIsClipEnabled(r)) {
        // The clip is read before the target changes and set after it, because SDL resets the clip
        // when a texture becomes the target. The destructor keeps the same order: target first,
        // then clip.
        SDL_RenderGetClipRect(r, &clip_);
        SDL_SetRenderTarget(r, target);
        SDL_RenderSetClipRect(r, clip);
    }
    ~OntoTexture() {
        SDL_SetRenderTarget(r_, before_);
        SDL_RenderSetClipRect(r_, clipped_ ? &clip_ : nullptr);
    }
    OntoTexture(const OntoTexture&) = delete;
    OntoTexture& operator=(const OntoTexture&) = delete;

  private:
    SDL_Renderer* r_;
    SDL_Texture* before_;
    SDL_Rect clip_{};
    bool clipped_;
};

int segmentsFor(float radius) {
    // Straight pieces for a whole circle: radius 10 gives the least, 12, radius 50 gives 30, and
    // from about 107 pixels on it stays at 64.
    return std::clamp(static_cast<int>(radius * 0.6f), 12, 64);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    // If the query fails the renderer is treated like the software one: fills, triangles and
    // pictures are then drawn directly, while boxes and labels still use the page.
    onePage_ = SDL_GetRendererInfo(renderer_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
#ifndef __EMSCRIPTEN__
    plainFaces_ = !onePage_;
#endif
    if (!TTF_WasInit() && TTF_Init() != 0) debugLog(std::string("text: ") + TTF_GetError());
    fontPath_ = findFont(false);
    boldFontPath_ = findFont(true);
    // With only a bold font installed, regular text uses it too; `font` covers the opposite case
    // by falling back to the regular path.
    if (fontPath_.empty()) fontPath_ = boldFontPath_;
    if (fontPath_.empty())
        debugLog("text: no DejaVu Sans font found (install fonts-dejavu-core or set VILLAGE_FONT)");
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
    if (page_) SDL_DestroyTexture(page_);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

// Slots are positions on the page, so they all go together with it, and the packing cursors return
// to zero. The fonts stay open, and the next `place` creates a fresh page.
void Painter::clearCache() {
    if (page_) SDL_DestroyTexture(page_);
    page_ = nullptr;
    texts_.clear();
    shapes_.clear();
    pictures_.clear();
    white_ = {};
    shelfX_ = shelfY_ = shelfH_ = 0;
    lowX_ = lowY_ = lowH_ = 0;
}

void Painter::fillRect(const PixelRect& r, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    const SDL_Color s = toSdl(c);
    // An opaque fill stays a plain one: unblended, it costs a fill-bound renderer far less, and
    // the interface has few.
    if (s.a < 255 && drawsFromPage()) {
        SDL_Vertex v[4] = {vertex({r.x, r.y}, s), vertex({r.x + r.w, r.y}, s),
                           vertex({r.x + r.w, r.y + r.h}, s), vertex({r.x, r.y + r.h}, s)};
        const int corners[6] = {0, 1, 2, 0, 2, 3};
        triangles(v, 4, corners, 6);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    const SDL_FRect f{r.x, r.y, r.w, r.h};
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // nothing to mix
    SDL_RenderFillRectF(renderer_, &f);
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::outlineRect(const PixelRect& r, Color c, float t) {
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    // The upright sides stop short of the top and bottom strips, so a translucent colour is not
    // laid twice in the corners: a 100 × 50 outline 2 thick has sides 46 high.
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void Painter::roundedRect(const PixelRect& r, float radius, Color c) {
    radius = std::min({radius, r.w / 2, r.h / 2});
    if (radius < 1.5f) {
        fillRect(r, c);
        return;
    }
    if (c.a <= 0) return;
    // The cache is keyed by whole sizes, so the box is drawn at its rounded size, a width of 100.4
    // as 100, while its position keeps its fraction. Copying it at its own size keeps the corners
    // unscaled.
    const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
    const Slot* box = cachedBox(w, h, static_cast<int>(std::lround(radius)));
    // No box comes back for sizes outside `cachedBox`'s limits or when the page cannot hold it;
    // the shape is then drawn as triangles at its exact size.
    if (!box) {
        roundedRectGeometry(r, radius, c);
        return;
    }
    copySlot(*box, c, PixelRect{r.x, r.y, static_cast<float>(w), static_cast<float>(h)});
}

void Painter::roundedRectUnder(const PixelRect& under, Color underColour, const PixelRect& over,
                               Color overColour, float radius) {
    const float fit = std::min({radius, under.w / 2, under.h / 2});
    const int w = static_cast<int>(std::lround(under.w)),
              h = static_cast<int>(std::lround(under.h));
    const int rad = static_cast<int>(std::lround(fit));
    // The shortcut needs equal sizes, so that one cached box serves both, and an opaque `over`,
    // since anything less would let `under` show through. In the other cases both are drawn whole,
    // `under` first.
    const Slot* box = under.w == over.w && under.h == over.h && fit >= 1.5f && underColour.a > 0 &&
                              toSdl(overColour).a == 255
                          ? cachedBox(w, h, rad)
                          : nullptr;
    if (!box) {
        roundedRect(under, radius, underColour);
        roundedRect(over, radius, overColour);
        return;
    }
    // `over`'s rows clear of its corners are opaque from side to side on the page. A pixel whose
    // centre lies far enough inside them that both texels filtering mixes for it are opaque
    // shows `over`'s colour alone, so `under` is left out there: the rest of it is copied in up
    // to four parts that meet on texel edges and so tile it as the whole copy would.
    const float holeX0 = over.x + 0.5f, holeX1 = over.x + static_cast<float>(w) - 0.5f;
    const float holeY0 = over.y + static_cast<float>(rad) + 0.5f,
                holeY1 = over.y + static_cast<float>(h - rad) - 0.5f;
    auto texel = [](float v, int most, bool up) {
        return std::clamp(static_cast<int>(up ? std::ceil(v) : std::floor(v)), 0, most);
    };
    // The hole in `under`'s own texels. For a 200 × 80 box of radius 10 with `under` 4 pixels
    // lower, the rows run from ceil(10.5 - 4) = 7 to floor(69.5 - 4) = 65 and the columns from 1
    // to 199. If the two lie too far apart the difference is zero or less, and `copyAround` then
    // copies the whole box.
    const int c0 = texel(holeX0 - under.x, w, true), c1 = texel(holeX1 - under.x, w, false);
    const int r0 = texel(holeY0 - under.y, h, true), r1 = texel(holeY1 - under.y, h, false);
    copyAround(*box, underColour, {under.x, under.y}, {c0, r0, c1 - c0, r1 - r0});
    // And where faces are filled plainly, in `over`'s own texels, the same pixels from its
    // second column and row on: there it is `over`'s colour, filled after everything it covers
    // and with the rest of `over` copied around it. Otherwise `over` is copied whole.
    const SDL_Rect plain =
        plainFaces_ ? SDL_Rect{1, rad + 1, w - 2, h - 2 * rad - 2} : SDL_Rect{0, 0, 0, 0};
    copyAround(*box, overColour, {over.x, over.y}, plain);
    if (plain.w > 0 && plain.h > 0) {
        const SDL_Color s = toSdl(overColour);
        SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, 255);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        fillInView(renderer_, {over.x + static_cast<float>(plain.x),
                               over.y + static_cast<float>(plain.y), static_cast<float>(plain.w),
                               static_cast<float>(plain.h)});
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

// Copies the box without the hole as a full-width band above, a piece on each side and a
// full-width band below. None overlap, which a translucent colour needs. Slot margins are ignored
// here, so it suits the untrimmed shapes of `cachedBox`, not labels.
void Painter::copyAround(const Slot& box, Color c, Vec2 at, const SDL_Rect& hole) {
    if (hole.w <= 0 || hole.h <= 0) {
        copySlot(box, c, PixelRect{at.x, at.y, static_cast<float>(box.w), static_cast<float>(box.h)});
        return;
    }
    const SDL_Color s = toSdl(c);
    SDL_SetTextureColorMod(page_, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(page_, s.a);
    auto part = [&](int x, int y, int pw, int ph) {
        if (pw <= 0 || ph <= 0) return;
        const SDL_Rect src{box.x + x, box.y + y, pw, ph};
        const SDL_FRect dst{at.x + static_cast<float>(x), at.y + static_cast<float>(y),
                            static_cast<float>(pw), static_cast<float>(ph)};
        SDL_RenderCopyF(renderer_, page_, &src, &dst);
    };
    const int x1 = hole.x + hole.w, y1 = hole.y + hole.h;
    // With a 200 × 80 box and a hole of 198 × 58 at (1, 7) the parts are 200 × 7, 1 × 58, 1 × 58
    // and 200 × 15; a part with no area is skipped.
    part(0, 0, box.w, hole.y);
    part(0, hole.y, hole.x, hole.h);
    part(x1, hole.y, box.w - x1, hole.h);
    part(0, y1, box.w, box.h - y1);
}

const Painter::Slot* Painter::cachedBox(int w, int h, int rad) {
    if (w < 4 || h < 4 || w > 2048 || h > 2048) return nullptr;
    // Height and radius fit in their bits without running into each other: the height is at most
    // 2048 and the radius at most half of it, well under the 4096 that 12 bits hold.
    const long long key =
        (static_cast<long long>(w) << 32) | (static_cast<long long>(h) << 12) | rad;
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        Slot slot;
        // Room is taken before the entry is added, because `place` may clear `shapes_` to get it;
        // an entry made earlier would be lost.
        if (!place(w, h, &slot)) return nullptr;
        {
            const SDL_Rect area{slot.x, slot.y, w, h};
            // Clipping to the slot keeps the shape's edges off its neighbours. The inner scope
            // ends before the slot is returned, so the caller copies from the page only after the
            // old target is back.
            const OntoTexture onto(renderer_, page_, &area);
            roundedRectGeometry({static_cast<float>(slot.x), static_cast<float>(slot.y),
                                 static_cast<float>(w), static_cast<float>(h)},
                                static_cast<float>(rad), {1, 1, 1, 1});
        }
        it = shapes_.emplace(key, slot).first;
    }
    return &it->second;
}

void Painter::copySlot(const Slot& slot, Color c, const PixelRect& to) {
    // A slot's `x` and `y` mark the kept part on the page, while `w` and `h` are the size of the
    // whole including its margins. Returning here also keeps a size of zero out of the divisions
    // below.
    const int kept = slot.w - slot.left - slot.right, keptH = slot.h - slot.top - slot.bottom;
    if (kept <= 0 || keptH <= 0) return;  // nothing but margin
    // The kept part lands where it sat in the whole, at the same scale.
    const float sx = to.w / static_cast<float>(slot.w), sy = to.h / static_cast<float>(slot.h);
    // A label 60 wide with margins of 4 left and 6 right, drawn 120 wide, is scaled by 2: its 50
    // kept columns land 8 pixels in and 100 wide.
    const SDL_FRect dst{to.x + static_cast<float>(slot.left) * sx,
                        to.y + static_cast<float>(slot.top) * sy, static_cast<float>(kept) * sx,
                        static_cast<float>(keptH) * sy};
    const SDL_Color s = toSdl(c);
    SDL_SetTextureColorMod(page_, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(page_, s.a);
    const SDL_Rect src{slot.x, slot.y, kept, keptH};
    copyInView(renderer_, page_, src, dst);
}

// This also keeps `triangles` from sampling the page while `cachedBox` is painting a shape on it,
// since OntoTexture has made the page the target by then.
bool Painter::drawsFromPage() const {
    // Only onto the window: pictures painted into textures (the page itself among them) keep
    // their plain shapes.
    return onePage_ && !SDL_GetRenderTarget(renderer_);
}

const Painter::Slot* Painter::white() {
    // `wipePage` resets `white_`, so the patch is painted again on the first use after a wipe.
    if (white_.ok) return &white_;
    Slot slot;
    constexpr int kSide = 4;  // wide enough that filtering inside it sees only white
    if (!place(kSide, kSide, &slot, true)) return nullptr;
    {
        const OntoTexture onto(renderer_, page_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        const SDL_Rect area{slot.x, slot.y, slot.w, slot.h};
        SDL_RenderFillRect(renderer_, &area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    white_ = slot;
    return &white_;
}

// Draws a plain triangle list when `indices` is null. The caller's vertices are changed when the
// page is used: their texture coordinates are overwritten.
void Painter::triangles(SDL_Vertex* v, int count, const int* indices, int indexCount) {
    if (count <= 0) return;
    const Slot* w = drawsFromPage() ? white() : nullptr;
    if (!w) {
        SDL_RenderGeometry(renderer_, nullptr, v, count, indices, indexCount);
        return;
    }
    // Every corner samples the patch's middle: the colour is the vertices' own.
    const SDL_FPoint middle{(static_cast<float>(w->x) + static_cast<float>(w->w) / 2) / kPageSize,
                            (static_cast<float>(w->y) + static_cast<float>(w->h) / 2) / kPageSize};
    for (int i = 0; i < count; ++i) v[i].tex_coord = middle;
    // Copies from the page leave their tint on it, which would otherwise multiply into these
    // vertices' colours.
    SDL_SetTextureColorMod(page_, 255, 255, 255);
    SDL_SetTextureAlphaMod(page_, 255);
    SDL_RenderGeometry(renderer_, page_, v, count, indices, indexCount);
}

// Once a key is on the page, `from` and `src` are no longer looked at, so a key must stand for one
// part of one texture with unchanging pixels. After a wipe the picture is copied again from
// whatever is passed then.
void Painter::picture(const std::string& key, SDL_Texture* from, const SDL_Rect& src,
                      const PixelRect& dst, Color tint) {
    if (!drawsFromPage()) {
        copyTinted(renderer_, from, src, dst, tint);
        return;
    }
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        // The picture in a frame of the pixels around it (at the texture's edge, its own edge
        // again), so that filtering at its rim mixes in the same pixels as on its own texture.
        int fw = 0, fh = 0;
        SDL_QueryTexture(from, nullptr, nullptr, &fw, &fh);
        Slot framed;
        // `place` comes last in the test, so a source rectangle that is empty or reaches outside
        // its texture takes no room on the page.
        if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > fw ||
            src.y + src.h > fh || !place(src.w + 2, src.h + 2, &framed, true)) {
            copyTinted(renderer_, from, src, dst, tint);
            return;
        }
        const OntoTexture onto(renderer_, page_, nullptr);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(from, &mode);
        // Unblended and untinted, the pixels arrive with their own colour and alpha; the tint is
        // applied later by `copySlot`. The blend mode is put back afterwards, while the tint needs
        // no restoring because `copyTinted` sets its own.
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(from, 255, 255, 255);
        SDL_SetTextureAlphaMod(from, 255);
        // Left rim, middle, right rim; the same for top, middle and bottom.
        const int fromX[3] = {src.x > 0 ? src.x - 1 : src.x, src.x,
                              src.x + src.w < fw ? src.x + src.w : src.x + src.w - 1};
        const int fromY[3] = {src.y > 0 ? src.y - 1 : src.y, src.y,
                              src.y + src.h < fh ? src.y + src.h : src.y + src.h - 1};
        const int toX[3] = {framed.x, framed.x + 1, framed.x + 1 + src.w};
        const int toY[3] = {framed.y, framed.y + 1, framed.y + 1 + src.h};
        const int spanW[3] = {1, src.w, 1}, spanH[3] = {1, src.h, 1};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const SDL_Rect part{fromX[i], fromY[j], spanW[i], spanH[j]};
                const SDL_Rect to{toX[i], toY[j], spanW[i], spanH[j]};
                SDL_RenderCopy(renderer_, from, &part, &to);
            }
        }
        SDL_SetTextureBlendMode(from, mode);
        // The slot leaves the frame out, so only filtering at the rim reaches those pixels.
        it = pictures_.emplace(key, Slot{framed.x + 1, framed.y + 1, src.w, src.h, true}).first;
    }
    copySlot(it->second, tint, dst);
}

bool Painter::place(int w, int h, Slot* out, bool fromBottom) {
    // Labels and boxes are packed in rows from the top of the page; the fills' patch and the
    // copied pictures in rows from the bottom, so that neither moves the other.
    constexpr int kGap = 2;
    // Within these limits a request fits an empty page, so after a wipe the placing below goes
    // ahead without another check.
    if (w > kPageSize / 2 || h > kPageSize / 4) return false;
    if (!page_) {
        page_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kPageSize, kPageSize);
        if (!page_) return false;
        SDL_SetTextureBlendMode(page_, SDL_BLENDMODE_BLEND);
        // A new target texture has undefined contents, and labels and shapes count on clear pixels
        // around them.
        wipePage();
    }
    if (fromBottom) {
        // A row is as high as its tallest item. When the next one does not fit beside the others a
        // new row starts past that height and the gap: after a row 20 high, 22 further on.
        if (lowX_ + w + kGap > kPageSize) {
            lowX_ = 0;
            lowY_ += lowH_ + kGap;
            lowH_ = 0;
        }
        // The two stacks grow towards each other, so this row, at the height it would reach with
        // the new item, must stay clear of the lowest row packed from the top.
        if (kPageSize - (lowY_ + std::max(lowH_, h) + kGap) < shelfY_ + shelfH_ + kGap)
            wipePage();
        *out = {lowX_, kPageSize - kGap - lowY_ - h, w, h, true};
        lowX_ += w + kGap;
        lowH_ = std::max(lowH_, h);
        return true;
    }
    if (shelfX_ + w + kGap > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_ + kGap;
        shelfH_ = 0;
    }
    const int bottomUsed = lowH_ > 0 ? lowY_ + lowH_ + kGap : 0;
    // The same test from the other side. A wipe sets both stacks back to zero, so the slot written
    // next is the page's top-left corner.
    if (shelfY_ + h + kGap > kPageSize - bottomUsed) wipePage();
    *out = {shelfX_, shelfY_, w, h, true};
    shelfX_ += w + kGap;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void Painter::wipePage() {
    // What was drawn from the page this frame is already queued; the renderer flushes it when
    // the target changes, before the wipe.
    {
        const OntoTexture onto(renderer_, page_, nullptr);
        // Clear but white: filtering at a shape's rim then mixes white with white and only the
        // alpha falls off. Transparent black would darken the edges of every tint.
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 0);
        SDL_RenderClear(renderer_);
    }
    // Labels remembered as failures are forgotten here as well, so they get another try.
    texts_.clear();
    shapes_.clear();
    pictures_.clear();
    white_ = {};
    shelfX_ = shelfY_ = shelfH_ = 0;
    lowX_ = lowY_ = lowH_ = 0;
}

void Painter::roundedRectGeometry(const PixelRect& r, float radius, Color c) {
    std::vector<Vec2> rim;
    // Steps per quarter turn: radius 20 gives 12 / 4 = 3, so four points a corner and 16 triangles
    // in all; radius 100 gives 15 steps.
    const int steps = std::max(3, segmentsFor(radius) / 4);
    const Vec2 corners[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= steps; ++i) {
            // Starts at the top of the upper right corner and turns clockwise, as y grows
            // downwards. The straight sides need no points of their own: they join one corner's
            // last point to the next one's first.
            const float a =
                -kPi / 2 + (static_cast<float>(k) + static_cast<float>(i) / steps) * kPi / 2;
            rim.push_back(
                {corners[k].x + std::cos(a) * radius, corners[k].y + std::sin(a) * radius});
        }
    }
    std::vector<SDL_Vertex> v = fan({r.x + r.w / 2, r.y + r.h / 2}, rim, c, true);
    triangles(v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Painter::circle(Vec2 center, float radius, Color c) {
    // A full pie's last rim point falls on its first, so the open fan closes by itself.
    pie(center, radius, 1, c);
}

void Painter::ring(Vec2 center, float radius, float thickness, Color color) {
    const int n = segmentsFor(radius);
    const SDL_Color c = toSdl(color);
    std::vector<SDL_Vertex> v;
    // A thickness of the radius or more gives a filled disc, as the inner points then all fall on
    // the centre.
    const float inner = std::max(0.0f, radius - thickness);
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / n,
                    a1 = 2 * kPi * static_cast<float>(i + 1) / n;
        const Vec2 o0{center.x + std::cos(a0) * radius, center.y + std::sin(a0) * radius};
        const Vec2 o1{center.x + std::cos(a1) * radius, center.y + std::sin(a1) * radius};
        const Vec2 i0{center.x + std::cos(a0) * inner, center.y + std::sin(a0) * inner};
        const Vec2 i1{center.x + std::cos(a1) * inner, center.y + std::sin(a1) * inner};
        // Two triangles for each piece of the band, so radius 50 with its 30 pieces makes 180
        // vertices.
        for (Vec2 p : {o0, o1, i0, i0, o1, i1}) v.push_back(vertex(p, c));
    }
    triangles(v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Painter::pie(Vec2 center, float radius, float fraction, Color c) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction <= 0 || radius <= 0) return;
    // Keeps the arc about as fine as a full circle's: a quarter at radius 50 takes ceil(7.5) = 8
    // pieces. The arc starts at twelve o'clock and runs clockwise.
    const int n = std::max(2, static_cast<int>(std::ceil(segmentsFor(radius) * fraction)));
    std::vector<Vec2> rim;
    for (int i = 0; i <= n; ++i) {
        const float a = -kPi / 2 + 2 * kPi * fraction * static_cast<float>(i) / n;
        rim.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
    }
    std::vector<SDL_Vertex> v = fan(center, rim, c, false);
    triangles(v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Painter::radialRect(const PixelRect& r, float fraction, Color c) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction <= 0) return;
    if (fraction >= 1) {
        fillRect(r, c);
        return;
    }
    // Walk the rectangle's rim clockwise from the top middle, cutting where the hand stops.
    const Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
    const float halfW = r.w / 2, halfH = r.h / 2;
    auto rimPoint = [&](float angle) {  // angle clockwise from twelve o'clock
        const float dx = std::sin(angle), dy = -std::cos(angle);
        // The hand reaches whichever side is nearer along its direction. When it runs parallel to
        // a pair of sides the huge value takes them out of the choice and avoids a division by
        // zero.
        const float t = std::min(std::abs(dx) > 1e-6f ? halfW / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? halfH / std::abs(dy) : 1e9f);
        return Vec2{center.x + dx * t, center.y + dy * t};
    };
    const float end = 2 * kPi * fraction;
    std::vector<Vec2> rim{rimPoint(0)};
    // Corners already passed must be rim points, or the fan would cut straight across them. On a
    // 200 × 100 rectangle the first lies at about 63°, so a quarter goes top middle, corner,
    // middle of the right side, while 0.05 (18°) is a single triangle.
    const float cornerAngles[4] = {std::atan2(halfW, halfH), kPi - std::atan2(halfW, halfH),
                                   kPi + std::atan2(halfW, halfH),
                                   2 * kPi - std::atan2(halfW, halfH)};
    for (float a : cornerAngles)
        if (a < end) rim.push_back(rimPoint(a));
    rim.push_back(rimPoint(end));
    std::vector<SDL_Vertex> v = fan(center, rim, c, false);
    triangles(v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Painter::polygon(const Vec2* points, int count, Color c) {
    if (count < 3) return;
    // The fan starts from the average of the points, so they must follow the outline in order and
    // the whole outline must be visible from there, as it is in a convex shape.
    Vec2 center{};
    for (int i = 0; i < count; ++i) center += points[i];
    center = center / static_cast<float>(count);
    std::vector<SDL_Vertex> v = fan(center, std::vector<Vec2>(points, points + count), c, true);
    triangles(v.data(), static_cast<int>(v.size()), nullptr, 0);
}

TTF_Font* Painter::font(int pixelSize, bool bold) {
    // Bold sizes are stored as negative numbers, so one map holds both faces; `texts_` uses the
    // same keys.
    const int key = bold ? -pixelSize : pixelSize;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold && !boldFontPath_.empty() ? boldFontPath_ : fontPath_;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !path.empty()) debugLog("text: cannot open " + path + ": " + TTF_GetError());
    // A font that failed to open is stored as null too, so it is neither tried nor logged again at
    // that size.
    fonts_[key] = f;
    return f;
}

Painter::Slot Painter::inkOf(const SDL_Surface& argb) {
    // The box of the pixels with any alpha, and one clear pixel round it (within the label) so
    // that filtering at the ink's rim still mixes in the same clear pixels as before.
    int left = argb.w, right = -1, top = argb.h, bottom = -1;
    for (int y = 0; y < argb.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb.pixels) +
                                                          y * argb.pitch);
        for (int x = 0; x < argb.w; ++x) {
            if ((row[x] & 0xff000000u) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    Slot ink{0, 0, argb.w, argb.h, true};
    // No ink at all, as with a label of spaces: the margins cover everything, so `copySlot` draws
    // nothing, but the slot stays valid and keeps its width for `textWidth`.
    if (right < 0) {
        ink.left = argb.w;
        ink.top = argb.h;
        return ink;
    }
    ink.left = std::max(0, left - 1);
    ink.top = std::max(0, top - 1);
    // With ink in columns 5 to 30 of a label 40 wide, the left margin is 4 and the right 40 - 2 -
    // 30 = 8, which keeps columns 4 to 31.
    ink.right = std::max(0, argb.w - 2 - right);
    ink.bottom = std::max(0, argb.h - 2 - bottom);
    return ink;
}

const Painter::Slot* Painter::cachedText(const std::string& text, int pixelSize, bool bold) {
    // Failures are kept with `ok` false, so a label that could not be rendered or placed is not
    // rendered again on each call.
    auto& ofSize = texts_[bold ? -pixelSize : pixelSize];
    if (auto it = ofSize.find(text); it != ofSize.end())
        return it->second.ok ? &it->second : nullptr;
    Slot slot;
    if (TTF_Font* f = font(pixelSize, bold)) {
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                const Slot ink = inkOf(*argb);
                const int w = argb->w - ink.left - ink.right, h = argb->h - ink.top - ink.bottom;
                if (w <= 0 || h <= 0) {
                    slot = ink;  // all margin: measured, never drawn
                } else if (place(w, h, &slot)) {
                    // Points at the first kept pixel, four bytes each. The pitch passed on is
                    // still the full label's, so each row steps over the margins.
                    const auto* from = static_cast<const Uint8*>(argb->pixels) +
                                       ink.top * argb->pitch + ink.left * 4;
                    const SDL_Rect area{slot.x, slot.y, w, h};
                    // The size becomes the whole label's again, margins included, so that
                    // measuring and aligning do not depend on how much was trimmed. A failed
                    // upload leaves `ok` false.
                    slot = {slot.x,
                            slot.y,
                            argb->w,
                            argb->h,
                            SDL_UpdateTexture(page_, &area, from, argb->pitch) == 0,
                            ink.left,
                            ink.top,
                            ink.right,
                            ink.bottom};
                }
            }
            if (argb) SDL_FreeSurface(argb);
            SDL_FreeSurface(s);
        }
    }
    // place() may have wiped the page, and every label with it, to make room for this one.
    auto& stored = texts_[bold ? -pixelSize : pixelSize][text] = slot;
    return stored.ok ? &stored : nullptr;
}

float Painter::textWidth(const std::string& text, float pixelSize, bool bold) {
    if (text.empty()) return 0;
    // Rounded just as in `text`, so measuring first renders the very label that will be drawn. A
    // label that cannot be cached at this size measures 0.
    const int size = std::max(4, static_cast<int>(std::lround(pixelSize)));
    const Slot* t = cachedText(text, size, bold);
    return t ? static_cast<float>(t->w) : 0;
}

void Painter::text(const std::string& text, float pixelSize, Color c, const PixelRect& box,
                   TextAlign align, bool bold) {
    if (text.empty() || c.a <= 0) return;
    // Several lines share the box's height, one band each.
    if (const std::size_t nl = text.find('\n'); nl != std::string::npos) {
        std::vector<std::string> lines;
        for (std::size_t from = 0;;) {
            const std::size_t end = text.find('\n', from);
            lines.push_back(text.substr(from, end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        const float band = box.h / static_cast<float>(lines.size());
        // Three lines in a box 60 high get bands of 20 and a size of at most 16. The pieces hold
        // no line break, so the recursion goes one level deep; an empty line draws nothing but
        // keeps its band.
        for (std::size_t i = 0; i < lines.size(); ++i)
            this->text(lines[i], std::min(pixelSize, band * 0.8f), c,
                       PixelRect{box.x, box.y + band * static_cast<float>(i), box.w, band}, align,
                       bold);
        return;
    }
    const int wanted = std::max(4, static_cast<int>(std::lround(pixelSize)));
    int size = wanted;
    const Slot* t = cachedText(text, size, bold);
    // A line too long for an atlas page (a long message on a wide screen) is drawn scaled up
    // from a smaller rendering rather than not at all.
    while (!t && size > 8) {
        // From 48 the tries are 32, 21, 14, 9 and 6. A label that first fits at 21 is then
        // enlarged by 48 / 21.
        size = size * 2 / 3;
        t = cachedText(text, size, bold);
    }
    if (!t) return;
    const float up = static_cast<float>(wanted) / static_cast<float>(size);
    float w = static_cast<float>(t->w) * up, h = static_cast<float>(t->h) * up;
    // A label wider than its box shrinks to fit rather than spilling over its neighbours.
    if (box.w > 0 && w > box.w) {
        // The height must be scaled before `w` is overwritten, as the ratio needs the old width:
        // 200 × 30 in a box 100 wide becomes 100 × 15. A box without width sets no limit.
        h *= box.w / w;
        w = box.w;
    }
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - w) / 2;
    if (align == TextAlign::Right) x = box.x + box.w - w;
    copySlot(*t, c, PixelRect{x, box.y + (box.h - h) / 2, w, h});
}

}  // namespace village
