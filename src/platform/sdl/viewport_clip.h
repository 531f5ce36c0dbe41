#pragma once
// Copies and fills cut to the renderer's viewport before the renderer sees them.
//
// A graphics driver cuts a triangle that crosses the edge of its viewport itself. Mesa's software
// driver (llvmpipe, what OpenGL is on a machine without a graphics card) then sends every triangle
// of the batch it sits in down its slow per-triangle path on the game's thread: a few figures
// stepping past the picture's edge cost a field of hundreds. So a copy that reaches past the edge
// is cut here and handed over as triangles; one wholly inside goes to SDL as it is (the same
// picture to the pixel), and one wholly outside is dropped. The software renderer clips its own
// copies cheaply and rasterises triangles differently from copies: it gets every call unchanged.

#include <SDL.h>

namespace village {

// A corner of a polygon on screen, with the texture place it shows.
struct ClipCorner {
    float x = 0, y = 0;  // renderer coordinates
    float u = 0, v = 0;  // texture coordinates, 0..1
};

// The convex polygon `in` (n corners in order) cut to `area`, into `out`, which must hold n + 4
// corners; returns how many it holds (fewer than 3: nothing of it is inside).
int clipToArea(const ClipCorner* in, int n, const SDL_FRect& area, ClipCorner* out);

// As SDL_RenderCopyF.
void copyInView(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
// As SDL_RenderCopyExF (`angle` in degrees clockwise, `center` from the top-left of `dst`).
void copyInView(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                double angle, const SDL_FPoint& center, SDL_RendererFlip flip);
// As SDL_RenderFillRectF.
void fillInView(SDL_Renderer* r, const SDL_FRect& rect);

}  // namespace village
