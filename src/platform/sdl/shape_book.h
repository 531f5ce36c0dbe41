#pragma once
// The game's pictures as recipes (data/shapes.json): there is no artwork, every sprite is a few
// coloured shapes in a box of world units, and every figure is a set of part sprites placed
// around its feet.
//
//   {"pixelsPerUnit": 128,
//    "sprites": {"farmer.head": {"size": [0.5, 0.5], "pivot": [0.5, 0.5], "shapes": [
//                   {"circle": [0.5, 0.5], "radius": 0.4, "color": "#f1c27d"},
//                   {"rect": [0.1, 0.6, 0.8, 0.3], "round": 0.1, "color": "#c8a050"},
//                   {"ellipse": [0.5, 0.2], "radii": [0.3, 0.1], "color": "#0008"},
//                   {"polygon": [[0, 0], [1, 0], [0.5, 1]], "color": "#ffffff"},
//                   {"line": [[0.1, 0.1], [0.9, 0.9]], "width": 0.08, "color": "#654321"}]}},
//    "figures": {"farmer": [{"part": "body", "sprite": "farmer.body", "at": [0, 0]},
//                           {"part": "head", "sprite": "farmer.head", "at": [0, 0.75],
//                            "on": "body"}]}}
//
// Shape coordinates are shares of the sprite's box, x right and y up; a radius or width is a
// share of the box's width. `pivot` is the point of the box at the object's position (0.5, 0:
// the middle of the feet); "pixelsPerUnit" sets a sprite's own texture density. A figure's parts
// are drawn in the order listed, each `at` world units from the figure's position. A child object
// named after the part, when there is one, poses that part by its local position and rotation (an
// animation moves the child, the part follows); a part `on` another moves with that one's pose too,
// so a falling body takes its head along.
//
// A palette ("palettes": {"enemy": {"#2f6fc4": "#7d2323"}}) gives every sprite a second look,
// named "<sprite>@<palette>", with each listed colour swapped: one side's figures in the other
// side's colours without a recipe of their own.

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/base/vec2.h"

namespace village {

struct Shape {
    enum class Kind { Rect, Circle, Ellipse, Polygon, Line };
    Kind kind = Kind::Rect;
    std::vector<Vec2> points;  // Rect: corner, size; Circle/Ellipse: centre; Polygon, Line: points
    float radius = 0;          // Circle; Rect: corner rounding
    Vec2 radii;                // Ellipse
    float width = 0;           // Line
    Color color;
};

struct SpriteRecipe {
    Vec2 size{1, 1};      // world units
    Vec2 pivot{0.5f, 0};  // share of the box
    // Texture pixels per world unit; 0 takes the book's. Big backdrops need few, sprites that
    // the scene scales up need many.
    float pixelsPerUnit = 0;
    bool opaque = false;  // no see-through pixel: drawn without blending, and no tint alpha
    std::vector<Shape> shapes;
};

struct FigurePart {
    std::string part;
    std::string sprite;
    Vec2 at;         // world units from the figure's position, at rest
    std::string on;  // the part this one is carried by (a head on its body), or empty
};

class ShapeBook {
  public:
    static constexpr char kPaletteMark = '@';

    // Faults go to `errors` as "<source>: <entry>: <reason>"; the faulty entry is left out.
    static ShapeBook parse(const std::string& text, const std::string& source,
                           std::vector<std::string>* errors);
    static ShapeBook load(const std::string& path, std::vector<std::string>* errors);

    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const SpriteRecipe* sprite(const std::string& name) const;
    const std::vector<FigurePart>* figure(const std::string& name) const;
    std::size_t spriteCount() const { return sprites_.size(); }
    std::size_t figureCount() const { return figures_.size(); }

  private:
    void addPalette(const std::string& palette, const nlohmann::json& swaps);

    float pixelsPerUnit_ = 128;
    std::map<std::string, SpriteRecipe> sprites_;
    std::map<std::string, std::vector<FigurePart>> figures_;
};

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parseColor(const std::string& text, Color* out);

}  // namespace village
