/*
 * Turns the JSON shape book into sprite recipes and figures held by name, and answers lookups in
 * them. The book's density is read first because the texture size check needs it, then sprites,
 * figures and palettes; palettes copy recipes already stored, so they must follow the sprites. The
 * small readers throw on a bad value and the parser catches per entry, so one faulty entry is
 * reported while the others still load. Lookups return pointers into the book's own maps, which
 * last only as long as the book.
 */
#include "platform/sdl/shape_book.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace village {
namespace {

using nlohmann::json;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `what` names the field in the message. Integers and fractions both pass; a number in quotes does
// not.
float number(const json& j, const char* what) {
    if (!j.is_number()) throw std::runtime_error(std::string(what) + " must be a number");
    return j.get<float>();
}

Vec2 point(const json& j, const char* what) {
    if (!j.is_array() || j.size() != 2)
        throw std::runtime_error(std::string(what) + " must be [x, y]");
    return {number(j[0], what), number(j[1], what)};
}

// The first kind found wins, in the order tested below, and later kind keys are ignored. Any throw
// here rejects the whole sprite, since the parser catches per sprite.
Shape shape(const json& j) {
    if (!j.is_object()) throw std::runtime_error("a shape must be an object");
    Shape s;
    const std::string colour = j.value("color", std::string("#ffffff"));
    if (!parseColor(colour, &s.color)) throw std::runtime_error("bad colour \"" + colour + "\"");
    if (j.contains("rect")) {
        const json& r = j["rect"];
        if (!r.is_array() || r.size() != 4) throw std::runtime_error("rect must be [x, y, w, h]");
        s.kind = Shape::Kind::Rect;
        // The second point is the size, not the opposite corner.
        s.points = {{number(r[0], "rect"), number(r[1], "rect")},
                    {number(r[2], "rect"), number(r[3], "rect")}};
        if (j.contains("round")) s.radius = number(j["round"], "round");
    } else if (j.contains("circle")) {
        s.kind = Shape::Kind::Circle;
        s.points = {point(j["circle"], "circle")};
        // A missing radius becomes null, which number() refuses, so the field is required without
        // a test of its own.
        s.radius = number(j.value("radius", json()), "radius");
    } else if (j.contains("ellipse")) {
        s.kind = Shape::Kind::Ellipse;
        s.points = {point(j["ellipse"], "ellipse")};
        s.radii = point(j.value("radii", json()), "radii");
    } else if (j.contains("polygon") || j.contains("line")) {
        const bool line = j.contains("line");
        const json& p = line ? j["line"] : j["polygon"];
        if (!p.is_array() || p.size() < (line ? 2u : 3u))
            throw std::runtime_error(line ? "a line needs two points or more"
                                          : "a polygon needs three points or more");
        s.kind = line ? Shape::Kind::Line : Shape::Kind::Polygon;
        for (const json& q : p) s.points.push_back(point(q, line ? "line" : "polygon"));
        if (line) s.width = number(j.value("width", json(0.05)), "width");
    } else {
        throw std::runtime_error("a shape needs rect, circle, ellipse, polygon or line");
    }
    return s;
}

}  // namespace

// `out` is written only on success, so a caller's colour is untouched when this returns false.
bool parseColor(const std::string& t, Color* out) {
    if (t.empty() || t[0] != '#') return false;
    const std::string h = t.substr(1);
    std::vector<int> d;
    for (char c : h) {
        const int v = hexDigit(c);
        if (v < 0) return false;
        d.push_back(v);
    }
    // Starting at 1 makes a colour without alpha digits fully opaque.
    float ch[4] = {1, 1, 1, 1};
    if (d.size() == 3 || d.size() == 4) {
        // Times 17 doubles the digit: 8 becomes 136, the same as "88", so "#0008" has alpha
        // 136/255, about 0.53.
        for (std::size_t i = 0; i < d.size(); ++i) ch[i] = static_cast<float>(d[i] * 17) / 255.0f;
    } else if (d.size() == 6 || d.size() == 8) {
        // Two digits make a channel: "2f" is 2 * 16 + 15 = 47, or about 0.18.
        for (std::size_t i = 0; i < d.size() / 2; ++i)
            ch[i] = static_cast<float>(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
    } else {
        return false;
    }
    *out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

ShapeBook ShapeBook::parse(const std::string& text, const std::string& source,
                           std::vector<std::string>* errors) {
    ShapeBook book;
    auto fault = [&](const std::string& entry, const std::string& why) {
        if (errors) errors->push_back(source + ": " + entry + ": " + why);
    };
    // With exceptions off, malformed text gives a discarded value, which is no object either, so
    // it ends in the same fault and an empty book.
    const json root = json::parse(text, nullptr, false);
    if (!root.is_object()) {
        fault("file", "not a JSON object");
        return book;
    }
    if (root.contains("pixelsPerUnit")) {
        const json& p = root["pixelsPerUnit"];
        if (p.is_number() && p.get<float>() >= 8 && p.get<float>() <= 512)
            book.pixelsPerUnit_ = p.get<float>();
        else
            fault("pixelsPerUnit", "must be a number from 8 to 512");
    }
    if (root.contains("sprites") && root["sprites"].is_object()) {
        for (const auto& [name, j] : root["sprites"].items()) {
            try {
                SpriteRecipe r;
                r.size = point(j.value("size", json()), "size");
                if (!(r.size.x > 0 && r.size.y > 0 && r.size.x <= 64 && r.size.y <= 64))
                    throw std::runtime_error("size must be above 0 and at most 64 units");
                if (j.contains("pivot")) r.pivot = point(j["pivot"], "pivot");
                if (j.contains("pixelsPerUnit"))
                    r.pixelsPerUnit = number(j["pixelsPerUnit"], "pixelsPerUnit");
                if (j.contains("opaque")) {
                    if (!j["opaque"].is_boolean())
                        throw std::runtime_error("opaque must be true or false");
                    r.opaque = j["opaque"].get<bool>();
                }
                // Textures stay within what every renderer can hold.
                const float ppu = r.pixelsPerUnit > 0 ? r.pixelsPerUnit : book.pixelsPerUnit_;
                // At 128 pixels per unit a side of 32 units gives exactly 4096 and passes; a side
                // of 64 needs a density of 64 or less. A sprite density of 0 falls back to the
                // book's, and a negative one is refused here.
                if (r.size.x * ppu > 4096 || r.size.y * ppu > 4096 || r.pixelsPerUnit < 0)
                    throw std::runtime_error(
                        "texture larger than 4096 pixels; lower pixelsPerUnit");
                const json& shapes = j.value("shapes", json::array());
                if (!shapes.is_array()) throw std::runtime_error("shapes must be a list");
                for (const json& s : shapes) r.shapes.push_back(shape(s));
                // Stored only once everything has parsed, so a throw above leaves no half-read
                // recipe behind.
                book.sprites_[name] = std::move(r);
            } catch (const std::exception& e) {
                fault("\"" + name + "\"", e.what());
            }
        }
    }
    if (root.contains("figures") && root["figures"].is_object()) {
        for (const auto& [name, j] : root["figures"].items()) {
            try {
                if (!j.is_array()) throw std::runtime_error("a figure is a list of parts");
                std::vector<FigurePart> parts;
                for (const json& p : j) {
                    if (!p.is_object() || !p.value("sprite", json()).is_string())
                        throw std::runtime_error("a part needs a sprite");
                    FigurePart part{
                        p.value("part", std::string()), p["sprite"].get<std::string>(), {}};
                    if (p.contains("at")) part.at = point(p["at"], "at");
                    part.on = p.value("on", std::string());
                    // The drawer works out poses in one pass and looks for a carrier among those
                    // already done, so it must come earlier in the list. This also rules out a
                    // part on itself and rings of parts.
                    if (!part.on.empty() &&
                        std::none_of(parts.begin(), parts.end(),
                                     [&](const FigurePart& q) { return q.part == part.on; }))
                        throw std::runtime_error("part \"" + part.part + "\" is on \"" + part.on +
                                                 "\", which is not listed before it");
                    parts.push_back(std::move(part));
                }
                book.figures_[name] = std::move(parts);
            } catch (const std::exception& e) {
                fault("\"" + name + "\"", e.what());
            }
        }
    }
    if (root.contains("palettes") && root["palettes"].is_object()) {
        for (const auto& [palette, swaps] : root["palettes"].items()) {
            try {
                book.addPalette(palette, swaps);
            } catch (const std::exception& e) {
                fault("palette \"" + palette + "\"", e.what());
            }
        }
    }
    // Runs after the palettes so that a part may name a recoloured sprite. A miss is only
    // reported: the figure stays, and the drawer skips a part without a texture.
    for (const auto& [name, parts] : book.figures_)
        for (const FigurePart& p : parts)
            if (!book.sprites_.count(p.sprite))
                fault("\"" + name + "\"", "no sprite \"" + p.sprite + "\"");
    return book;
}

// The path doubles as the source named in fault messages. An unreadable file gives an empty book
// with the default density.
ShapeBook ShapeBook::load(const std::string& path, std::vector<std::string>* errors) {
    std::ifstream in(path);
    if (!in) {
        if (errors) errors->push_back(path + ": cannot be read");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, errors);
}

// The whole table is read before any sprite is looked at, so a bad pair throws with the book
// unchanged.
void ShapeBook::addPalette(const std::string& palette, const json& swaps) {
    if (!swaps.is_object()) throw std::runtime_error("a palette maps colours to colours");
    std::vector<std::pair<Color, Color>> table;
    for (const auto& [from, to] : swaps.items()) {
        Color a, b;
        if (!to.is_string() || !parseColor(from, &a) || !parseColor(to.get<std::string>(), &b))
            throw std::runtime_error("bad colour pair \"" + from + "\"");
        table.emplace_back(a, b);
    }
    std::map<std::string, SpriteRecipe> worn;
    for (const auto& [name, recipe] : sprites_) {
        // Skips copies made by earlier palettes, so palettes never stack into names with two
        // marks.
        if (name.find(kPaletteMark) != std::string::npos) continue;
        SpriteRecipe copy = recipe;
        bool changed = false;
        for (Shape& shape : copy.shapes) {
            for (const auto& [from, to] : table) {
                // Both sides went through parseColor, so "#fff" in a palette matches "#ffffff" in
                // a recipe.
                if (!(shape.color == from)) continue;
                shape.color = to;
                changed = true;
                // One swap per shape: without the break, a palette that exchanges two colours
                // could turn a shape back again.
                break;
            }
        }
        if (changed) worn[name + kPaletteMark + palette] = std::move(copy);
    }
    // merge() keeps entries that already exist, so a recipe written out under "<sprite>@<palette>"
    // wins over the generated copy.
    sprites_.merge(worn);
}

const SpriteRecipe* ShapeBook::sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return &it->second;
    // A sprite that has none of a palette's colours looks the same in it.
    const std::size_t mark = name.find(kPaletteMark);
    if (mark == std::string::npos) return nullptr;
    // "farmer.head@enemy" falls back to "farmer.head". An unknown palette name does the same, so
    // null means the base sprite is missing too.
    it = sprites_.find(name.substr(0, mark));
    return it == sprites_.end() ? nullptr : &it->second;
}

// Exact names only: palettes add sprites, not figures, so there is no fallback at the mark here.
const std::vector<FigurePart>* ShapeBook::figure(const std::string& name) const {
    auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
}

}  // namespace village
