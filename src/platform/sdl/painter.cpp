#include "platform/sdl/painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/debug_log.h"
#include "platform/sdl/font_finder.h"

namespace village {
namespace {

constexpr float kPi = 3.14159265f;

SDL_Color toSdl(Color c) {
    auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Vertex vertex(Vec2 p, SDL_Color c) {
    return SDL_Vertex{{p.x, p.y}, c, {0, 0}};
}

// A triangle fan around `center` through `rim`, as geometry the renderer takes in one call.
void fan(SDL_Renderer* r, Vec2 center, const std::vector<Vec2>& rim, Color color, bool closed) {
    if (rim.size() < 2) return;
    const SDL_Color c = toSdl(color);
    std::vector<SDL_Vertex> v;
    v.reserve(rim.size() * 3);
    const std::size_t n = closed ? rim.size() : rim.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(vertex(center, c));
        v.push_back(vertex(rim[i], c));
        v.push_back(vertex(rim[(i + 1) % rim.size()], c));
    }
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

int segmentsFor(float radius) {
    return std::clamp(static_cast<int>(radius * 0.6f), 12, 64);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0) debugLog(std::string("text: ") + TTF_GetError());
    fontPath_ = findFont(false);
    boldFontPath_ = findFont(true);
    if (fontPath_.empty()) fontPath_ = boldFontPath_;
    if (fontPath_.empty())
        debugLog("text: no DejaVu Sans font found (install fonts-dejavu-core or set VILLAGE_FONT)");
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
    if (page_) SDL_DestroyTexture(page_);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

void Painter::clearCache() {
    if (page_) SDL_DestroyTexture(page_);
    page_ = nullptr;
    texts_.clear();
    shapes_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
}

void Painter::fillRect(const PixelRect& r, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    const SDL_Color s = toSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    const SDL_FRect f{r.x, r.y, r.w, r.h};
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // nothing to mix
    SDL_RenderFillRectF(renderer_, &f);
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::outlineRect(const PixelRect& r, Color c, float t) {
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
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
    const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
    const int rad = static_cast<int>(std::lround(radius));
    if (w < 4 || h < 4 || w > 2048 || h > 2048) {
        roundedRectGeometry(r, radius, c);
        return;
    }
    const long long key =
        (static_cast<long long>(w) << 32) | (static_cast<long long>(h) << 12) | rad;
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        Slot slot;
        if (!place(w, h, &slot)) {
            roundedRectGeometry(r, radius, c);
            return;
        }
        SDL_Texture* before = SDL_GetRenderTarget(renderer_);
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        const bool clipped = SDL_RenderIsClipEnabled(renderer_);
        SDL_SetRenderTarget(renderer_, page_);
        const SDL_Rect area{slot.x, slot.y, w, h};
        SDL_RenderSetClipRect(renderer_, &area);
        roundedRectGeometry({static_cast<float>(slot.x), static_cast<float>(slot.y),
                             static_cast<float>(w), static_cast<float>(h)},
                            static_cast<float>(rad), {1, 1, 1, 1});
        SDL_SetRenderTarget(renderer_, before);
        SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        it = shapes_.emplace(key, slot).first;
    }
    copySlot(it->second, c, PixelRect{r.x, r.y, static_cast<float>(w), static_cast<float>(h)});
}

void Painter::copySlot(const Slot& slot, Color c, const PixelRect& to) {
    const SDL_FRect dst{to.x, to.y, to.w, to.h};
    const SDL_Color s = toSdl(c);
    SDL_SetTextureColorMod(page_, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(page_, s.a);
    const SDL_Rect src{slot.x, slot.y, slot.w, slot.h};
    SDL_RenderCopyF(renderer_, page_, &src, &dst);
}

bool Painter::place(int w, int h, Slot* out) {
    constexpr int kGap = 2;
    if (w > kPageSize / 2 || h > kPageSize / 4) return false;
    if (!page_) {
        page_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kPageSize, kPageSize);
        if (!page_) return false;
        SDL_SetTextureBlendMode(page_, SDL_BLENDMODE_BLEND);
        wipePage();
    }
    if (shelfX_ + w + kGap > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_ + kGap;
        shelfH_ = 0;
    }
    if (shelfY_ + h + kGap > kPageSize) wipePage();
    *out = {shelfX_, shelfY_, w, h, true};
    shelfX_ += w + kGap;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void Painter::wipePage() {
    // What was drawn from the page this frame is already queued; the renderer flushes it when
    // the target changes, before the wipe.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_SetRenderTarget(renderer_, page_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, before);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    texts_.clear();
    shapes_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
}

void Painter::roundedRectGeometry(const PixelRect& r, float radius, Color c) {
    std::vector<Vec2> rim;
    const int steps = std::max(3, segmentsFor(radius) / 4);
    const Vec2 corners[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= steps; ++i) {
            const float a =
                -kPi / 2 + (static_cast<float>(k) + static_cast<float>(i) / steps) * kPi / 2;
            rim.push_back(
                {corners[k].x + std::cos(a) * radius, corners[k].y + std::sin(a) * radius});
        }
    }
    fan(renderer_, {r.x + r.w / 2, r.y + r.h / 2}, rim, c, true);
}

void Painter::circle(Vec2 center, float radius, Color c) {
    pie(center, radius, 1, c);
}

void Painter::ring(Vec2 center, float radius, float thickness, Color color) {
    const int n = segmentsFor(radius);
    const SDL_Color c = toSdl(color);
    std::vector<SDL_Vertex> v;
    const float inner = std::max(0.0f, radius - thickness);
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / n,
                    a1 = 2 * kPi * static_cast<float>(i + 1) / n;
        const Vec2 o0{center.x + std::cos(a0) * radius, center.y + std::sin(a0) * radius};
        const Vec2 o1{center.x + std::cos(a1) * radius, center.y + std::sin(a1) * radius};
        const Vec2 i0{center.x + std::cos(a0) * inner, center.y + std::sin(a0) * inner};
        const Vec2 i1{center.x + std::cos(a1) * inner, center.y + std::sin(a1) * inner};
        for (Vec2 p : {o0, o1, i0, i0, o1, i1}) v.push_back(vertex(p, c));
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Painter::pie(Vec2 center, float radius, float fraction, Color c) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction <= 0 || radius <= 0) return;
    const int n = std::max(2, static_cast<int>(std::ceil(segmentsFor(radius) * fraction)));
    std::vector<Vec2> rim;
    for (int i = 0; i <= n; ++i) {
        const float a = -kPi / 2 + 2 * kPi * fraction * static_cast<float>(i) / n;
        rim.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
    }
    fan(renderer_, center, rim, c, false);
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
        const float t = std::min(std::abs(dx) > 1e-6f ? halfW / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? halfH / std::abs(dy) : 1e9f);
        return Vec2{center.x + dx * t, center.y + dy * t};
    };
    const float end = 2 * kPi * fraction;
    std::vector<Vec2> rim{rimPoint(0)};
    const float cornerAngles[4] = {std::atan2(halfW, halfH), kPi - std::atan2(halfW, halfH),
                                   kPi + std::atan2(halfW, halfH),
                                   2 * kPi - std::atan2(halfW, halfH)};
    for (float a : cornerAngles)
        if (a < end) rim.push_back(rimPoint(a));
    rim.push_back(rimPoint(end));
    fan(renderer_, center, rim, c, false);
}

void Painter::polygon(const Vec2* points, int count, Color c) {
    if (count < 3) return;
    Vec2 center{};
    for (int i = 0; i < count; ++i) center += points[i];
    center = center / static_cast<float>(count);
    fan(renderer_, center, std::vector<Vec2>(points, points + count), c, true);
}

TTF_Font* Painter::font(int pixelSize, bool bold) {
    const int key = bold ? -pixelSize : pixelSize;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold && !boldFontPath_.empty() ? boldFontPath_ : fontPath_;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !path.empty()) debugLog("text: cannot open " + path + ": " + TTF_GetError());
    fonts_[key] = f;
    return f;
}

const Painter::Slot* Painter::cachedText(const std::string& text, int pixelSize, bool bold) {
    auto& ofSize = texts_[bold ? -pixelSize : pixelSize];
    if (auto it = ofSize.find(text); it != ofSize.end())
        return it->second.ok ? &it->second : nullptr;
    Slot slot;
    if (TTF_Font* f = font(pixelSize, bold)) {
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb && place(argb->w, argb->h, &slot)) {
                const SDL_Rect area{slot.x, slot.y, slot.w, slot.h};
                if (SDL_UpdateTexture(page_, &area, argb->pixels, argb->pitch) != 0)
                    slot.ok = false;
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
        size = size * 2 / 3;
        t = cachedText(text, size, bold);
    }
    if (!t) return;
    const float up = static_cast<float>(wanted) / static_cast<float>(size);
    float w = static_cast<float>(t->w) * up, h = static_cast<float>(t->h) * up;
    // A label wider than its box shrinks to fit rather than spilling over its neighbours.
    if (box.w > 0 && w > box.w) {
        h *= box.w / w;
        w = box.w;
    }
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - w) / 2;
    if (align == TextAlign::Right) x = box.x + box.w - w;
    copySlot(*t, c, PixelRect{x, box.y + (box.h - h) / 2, w, h});
}

}  // namespace village
