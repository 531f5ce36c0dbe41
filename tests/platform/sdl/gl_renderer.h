#pragma once
// A hidden graphics renderer for the tests that compare pictures on one (the display-less GL
// driver), or none: such a test is then skipped.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace village {

struct GlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string why;
    GlRenderer(int w, int h) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        // The GL library is kept loaded to the end, as the game keeps it: unloading it with the
        // window would leave the driver's own allocations to nobody.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
            why = SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
            (info.flags & SDL_RENDERER_SOFTWARE)) {
            why = "no graphics renderer here";
            if (renderer) SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    ~GlRenderer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    // A see-through blended texture of w × h, made the drawing target (null on failure).
    SDL_Texture* blankTarget(int w, int h) const {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer, t);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        return t;
    }
    std::vector<std::uint32_t> pixels(int w, int h) const {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
        return out;
    }
};

}  // namespace village
