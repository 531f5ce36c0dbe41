/*
 * Keeps one GPU texture per picture id and turns encoded image bytes into tightly packed RGBA
 * pixels. The first draw of an id takes its pixels from the shared store and uploads them; later
 * draws use the kept texture without asking the store again, until clear() empties the map.
 * Decoding stands apart from the drawing and touches neither the store nor the renderer.
 */
#include "platform/sdl/picture_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/sdl/painter.h"
#include "platform/ui/texture_store.h"

namespace village {

PictureTextures::~PictureTextures() {
    clear();
}

// Destroying a texture needs its renderer, so this, and with it the destructor, must run while the
// renderer still exists.
void PictureTextures::clear() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t);
    textures_.clear();
}

bool PictureTextures::draw(int id, const PixelRect& box, Color tint) {
    SDL_Texture* texture = nullptr;
    if (auto it = textures_.find(id); it != textures_.end()) {
        texture = it->second;
    } else {
        std::shared_ptr<const Picture> p = TextureStore::shared().find(id);
        if (!p) return false;
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    p->width, p->height);
        if (!texture) return false;
        SDL_UpdateTexture(texture, nullptr, p->rgba.data(), p->width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures_[id] = texture;
    }
    // Colour and alpha modulation stay set on a texture, and one texture serves each draw of its
    // id, so both are set anew every time.
    const SDL_Color c = toSdl(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_FRect dst{box.x, box.y, box.w, box.h};
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    return true;
}

bool decodePicture(const std::string& bytes, int maxSide, Picture* out, std::string* error) {
    // The upper bound keeps the cast to int below from overflowing.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        *error = "empty";
        return false;
    }
    // The stream reads straight from `bytes` without copying, so the string must outlive the
    // decoding.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        *error = SDL_GetError();
        return false;
    }
    // PNG headers carry the size up front: refuse a huge one before unpacking it.
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        // PNG stores its width at byte 16 and its height at byte 20, high byte first: 00 00 08 00
        // is 2048.
        auto be32 = [&](std::size_t at) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            return (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
        };
        if (be32(16) > static_cast<std::uint32_t>(maxSide) ||
            be32(20) > static_cast<std::uint32_t>(maxSide)) {
            SDL_RWclose(rw);
            *error = "larger than " + std::to_string(maxSide) + " pixels a side";
            return false;
        }
    }
    // The 1 hands the stream over: it is closed here even on failure, so only the earlier return
    // closes it itself.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        *error = std::string("not an image (") + IMG_GetError() + ")";
        return false;
    }
    // Covers the formats whose size was not read beforehand.
    if (loaded->w > maxSide || loaded->h > maxSide) {
        SDL_FreeSurface(loaded);
        *error = "larger than " + std::to_string(maxSide) + " pixels a side";
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        *error = SDL_GetError();
        return false;
    }
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Surface rows may end in padding, so each is copied alone to leave `out` with exactly width *
    // 4 bytes a row.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out->rgba[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace village
