#pragma once
// Drawing primitives over one SDL renderer, in window pixels: filled and rounded rectangles,
// circles, pie slices (radial fills), and text in the game's typeface. Text is rendered once per
// string and size, white, onto a shared page and tinted when drawn; rounded boxes are kept the
// same way by size: a copy costs far less than shaping the box anew every frame.
//
// On a graphics renderer everything is drawn from that one page: plain fills take their colour
// from a white patch on it and pictures from other textures are copied onto it, so a whole
// interface is one or two draws for the renderer instead of one per change of texture. (A graphics
// driver pays for each draw; the software renderer does not, and draws as before.) Except with
// desktop OpenGL, the opaque inside of a button's face is filled plainly (see plainFaces()).

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/base/vec2.h"
#include "platform/sdl/letterbox.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Vertex;
struct SDL_Color;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace village {

enum class TextAlign { Left, Center, Right };

// A colour as the renderer takes it: each channel clamped to 0..1 and rounded to a byte.
SDL_Color toSdl(Color c);

class Painter {
  public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // False when no font file was found: text is then skipped (the debug log says why).
    bool hasFont() const { return !fontPath_.empty(); }

    void fillRect(const PixelRect& r, Color c);
    void outlineRect(const PixelRect& r, Color c, float thickness);
    void roundedRect(const PixelRect& r, float radius, Color c);
    // Two boxes of one size and corner, `over` drawn on top of `under` (a button's face on its
    // edge): the same picture as drawing both, but where an opaque `over` hides `under` entirely,
    // `under` is not drawn (a hidden pixel costs a fill-bound renderer as much as a seen one), and
    // where faces are filled plainly, there `over` is a plain fill of its colour instead of a
    // copy (a fraction of the cost).
    void roundedRectUnder(const PixelRect& under, Color underColour, const PixelRect& over,
                          Color overColour, float radius);
    // The same shaped anew, not from the cache (for painting into textures).
    void roundedRectGeometry(const PixelRect& r, float radius, Color c);
    void circle(Vec2 center, float radius, Color c);
    void ring(Vec2 center, float radius, float thickness, Color c);
    // The share `fraction` of a disc, clockwise from twelve o'clock.
    void pie(Vec2 center, float radius, float fraction, Color c);
    // Pie-shaped share of a rectangle, clockwise from twelve o'clock (radial image fill).
    void radialRect(const PixelRect& r, float fraction, Color c);
    // A convex polygon given by its corners in order.
    void polygon(const Vec2* points, int count, Color c);
    // The `src` part of `from`, stretched over `dst` and tinted. `key` names that picture: on a
    // graphics renderer it is copied onto the page once and drawn from there.
    void picture(const std::string& key, SDL_Texture* from, const SDL_Rect& src,
                 const PixelRect& dst, Color tint);
    // Forgets the pictures copied onto the page (their textures changed).
    void forgetPictures() { pictures_.clear(); }

    // Draws `text` `pixelSize` high, aligned inside `box` and centred vertically in it.
    void text(const std::string& text, float pixelSize, Color c, const PixelRect& box,
              TextAlign align, bool bold = true);
    // Width in pixels `text` would take.
    float textWidth(const std::string& text, float pixelSize, bool bold = true);

    // Call once a frame after drawing.
    void endFrame() { ++frame_; }
    // Forgets every kept label and box, and their page (the renderer lost what was drawn into
    // it); they are drawn anew as they are asked for.
    void clearCache();
    // The page the labels and boxes are kept on, or null before the first; for tests.
    SDL_Texture* page() const { return page_; }
    // Whether fills and pictures are drawn from the page too (on by default on a graphics
    // renderer); for tests.
    bool onePage() const { return onePage_; }
    void setOnePage(bool on) { onePage_ = on; }
    // Whether the opaque inside of a button's face is filled plainly rather than copied with the
    // rest of the face: the same picture either way. On a graphics renderer each such fill splits
    // the interface's batch, two draws more. In the browser, whose renderer fills in software on
    // the game's own cores, and on the software renderer, which fills on the game's thread and
    // has no batches, a plain fill costs far less per pixel than a copy: the faces are filled.
    // With desktop OpenGL the pixels are filled by the graphics card, or without one by the
    // driver's own threads, while each draw costs the game's thread about 10 us with Mesa's
    // llvmpipe, and a battle's dozen buttons would be a quarter of its draws: the faces stay in
    // the batch. Set for tests.
    bool plainFaces() const { return plainFaces_; }
    void setPlainFaces(bool on) { plainFaces_ = on; }

  private:
    // A place on the label page; every label and box shares one texture, so the interface is
    // a few batches for the renderer. A full page is wiped and refilled as things are drawn.
    // A label keeps only its ink on the page: the rows and columns of transparent margin
    // around it (`left` .. `bottom`) are counted in its size but neither stored nor drawn, since
    // a clear pixel changes nothing under it and filling it costs a fill-bound renderer as much
    // as an inked one.
    struct Slot {
        int x = 0, y = 0, w = 0, h = 0;
        bool ok = false;
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    static constexpr int kPageSize = 2048;
    TTF_Font* font(int pixelSize, bool bold);
    const Slot* cachedText(const std::string& text, int pixelSize, bool bold);
    // The white box of that size and corner on the page; null when it does not fit there.
    const Slot* cachedBox(int w, int h, int radius);
    // A label's size, and its margin of clear pixels less one on each side.
    static Slot inkOf(const SDL_Surface& argb);
    bool place(int w, int h, Slot* out, bool fromBottom = false);
    void wipePage();
    void copySlot(const Slot& slot, Color c, const PixelRect& dst);
    // A box's slot copied 1:1 to `at`, in up to four parts around `hole` (its texels), which is
    // left out; the whole when the hole is empty.
    void copyAround(const Slot& box, Color c, Vec2 at, const SDL_Rect& hole);
    bool drawsFromPage() const;
    // The page's white patch, for fills drawn from the page; null when there is no page.
    const Slot* white();
    // Untextured triangles, or triangles taking their colour from the white patch.
    void triangles(SDL_Vertex* v, int count, const int* indices, int indexCount);

    SDL_Renderer* renderer_;
    std::string fontPath_, boldFontPath_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by pixel size, negative for bold
    // By pixel size (negative for bold), then by text: looking a label up makes no new string.
    std::unordered_map<int, std::unordered_map<std::string, Slot>> texts_;
    std::unordered_map<long long, Slot> shapes_;  // white rounded boxes by size
    std::unordered_map<std::string, Slot> pictures_;  // copies of other textures' pictures
    Slot white_;
    bool onePage_ = false;
    bool plainFaces_ = true;
    SDL_Texture* page_ = nullptr;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // rows from the top
    int lowX_ = 0, lowY_ = 0, lowH_ = 0;        // rows from the bottom
    long long frame_ = 0;
};

}  // namespace village
