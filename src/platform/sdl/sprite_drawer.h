#pragma once
// Draws the field: the camera's background, then every shown sprite of the scene by sorting order
// (creation order among equals) through the main camera. Sprites are drawn from the recipes of
// data/shapes.json, each rendered once into a texture and cached; a sprite renderer that names a
// figure draws the figure's parts, each where its part object stands (see shape_book.h).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/sdl/shape_book.h"

struct SDL_Texture;
struct SDL_FRect;

namespace village {

class Camera;
class Engine;
class GameObject;
class Painter;
class Scene;
class SpriteRenderer;

class SpriteDrawer {
  public:
    // Size of a health bar over a figure, world units.
    static constexpr float kBarWidth = 1.2f;
    static constexpr float kBarHeight = 0.19f;
    // Reference pixels around a figure that a tap may miss it by: a figure a finger's width
    // across is at least 96 pixels to hit.
    static constexpr float kTapReach = 48;

    // Reads the recipes from `<data>/shapes.json`; faults go to the debug log.
    explicit SpriteDrawer(Painter& painter);
    SpriteDrawer(Painter& painter, ShapeBook book);
    ~SpriteDrawer();
    SpriteDrawer(const SpriteDrawer&) = delete;
    SpriteDrawer& operator=(const SpriteDrawer&) = delete;

    void draw(Engine& engine, const Letterbox& box);
    // An interface image that names a sprite: the recipe fitted into the box, tinted.
    bool drawIcon(const std::string& name, const PixelRect& box, Color tint);
    // A tap at a reference point goes to the physics world at the point of the field under it.
    void tap(Engine& engine, Vec2 referencePoint);
    // Forgets every texture (the renderer lost them, or the recipes changed).
    void clearCache();

    const ShapeBook& book() const { return book_; }
    // Sprites drawn in the last frame, for the benchmark and tests.
    int drawnLastFrame() const { return drawn_; }
    // Whether copies leave out what cannot show (on by default): the see-through rows at a
    // backdrop's top, and the clear margin round a sprite's shapes; for tests.
    void setLeaveOutClear(bool on) { leaveOutClear_ = on; }

  private:
    // Where a sprite's picture is: a place on an atlas page shared with other sprites (so a
    // crowd of figures is one batch for the renderer), or a texture of its own for big ones.
    // `ink` is the part of the picture that can show: the box of the recipe's shapes and one
    // clear pixel round it (for the filtering at their rim), within the picture. A straight or
    // turned copy copies only that part, where it sits in the whole.
    struct Place {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0;
        int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
    };
    // Rows [from, to) of an opaque picture that are all one colour (0xAARRGGBB).
    struct Band {
        int from = 0, to = 0;
        unsigned color = 0;
    };
    // Rows [from, to) of one strip of a backdrop that are all one opaque colour (0xAARRGGBB),
    // and the column either side of the strip too, less a row at each end: filtered, the
    // picture there is that colour, so a copy fills them plainly. Empty when from == to.
    struct Run {
        int from = 0, to = 0;
        unsigned color = 0;
        bool operator==(const Run&) const = default;
    };
    struct Texture {
        Place picture;
        Place mirrored;  // painted the first time the sprite faces left
        const SpriteRecipe* recipe = nullptr;
        int w = 0, h = 0;
        std::vector<Band> bands;  // an opaque backdrop's plain rows, top down
        // A backdrop's see-through top, by strips of kStrip columns: the rows from the top that
        // a copy leaves out, since nothing of them can show (empty when there are none).
        std::vector<int> clearTop;
        std::vector<Run> plainRuns;  // the longest such run of each strip (empty when none)
        const std::vector<FigurePart>* parts = nullptr;  // a figure's, when the name is one
    };
    static constexpr int kStrip = 16;
    static constexpr int kPageSize = 2048;
    static constexpr int kLargest = 512;  // bigger sprites get their own texture
    struct View {
        Vec2 center;  // world point at the middle of the picture
        float pixelsPerUnit;
        Letterbox box;
    };
    struct Placed {
        Vec2 position;
        float rotation;
        Vec2 scale;
    };
    struct Pose {
        Vec2 local;  // figure units from its position
        float rotation;
    };
    struct PartPose {
        const std::string* part;  // the recipe's name for it
        Pose pose;
        bool shown;
    };
    // The entry for a sprite name, made (and its picture painted) the first time it is asked for.
    Texture& entry(const std::string& sprite);
    const Texture* texture(const std::string& sprite);
    const Texture& entryFor(const SpriteRenderer& r);
    Place mirrored(Texture& t);
    Place paint(const SpriteRecipe& recipe, int w, int h, bool mirror);
    bool allocate(int w, int h, bool own, Place* at);
    void drawWorldBars(const Scene& scene, const View& view);
    void drawFigure(const SpriteRenderer& r, const std::vector<FigurePart>& parts,
                    const View& view);
    void drawRenderer(const SpriteRenderer& r, const View& view);
    void drawSprite(const Texture& t, const Placed& at, bool flipX, Color tint, const View& view);
    // Reads a backdrop's picture back once: its plain rows and its see-through top.
    void readBackdrop(Texture& t);
    void drawBanded(const Texture& t, const Place& place, const SDL_FRect& dst, Color tint,
                    bool mirrored);

    Painter& painter_;
    ShapeBook book_;
    bool leaveOutClear_ = true;
    std::unordered_map<std::string, Texture> textures_;
    std::uint64_t stamp_ = 0;  // unique to this drawer and its textures, for the renderers' notes
    std::vector<SDL_Texture*> pages_;
    std::vector<SDL_Texture*> own_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // packing on the last page, row by row
    std::unordered_set<std::string> unknown_;   // reported once each
    struct Ordered {
        int order;  // the renderer's sorting order
        const SpriteRenderer* renderer;
    };
    std::vector<Ordered> order_;
    std::vector<PartPose> poses_;
    struct PlainPart {
        int x0, x1;
        Run rows;
    };
    std::vector<PlainPart> plainParts_;  // a backdrop's plain runs, filled after its copies
    int drawn_ = 0;
};

}  // namespace village
