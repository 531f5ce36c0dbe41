/*
 * Reads the figures' parts from shapes.json on first use and serves them in two ways: as copied
 * lists of places or names, and as child objects hung on a unit. The public functions all go
 * through figures(), whose map is filled once and not changed afterwards, so a file edited while
 * the program runs has no effect.
 */
#include "scenes/figure_parts.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"

namespace village {
namespace {

struct Part {
    std::string name;
    Vec2 at;
    std::string sprite;
};

// The figures of data/shapes.json, read once. A damaged file gives no parts (the log says why);
// the window reports the details when it loads the same file.
const std::map<std::string, std::vector<Part>>& figures() {
    static std::map<std::string, std::vector<Part>> all;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = dataFolder() + "/shapes.json";
        std::ifstream in(path);
        // Parsing is told not to throw; a missing or broken file gives a value that is not an
        // object and fails the test below.
        const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
        if (!root.is_object() || !root.contains("figures") || !root["figures"].is_object()) {
            debugLog("figures: " + path + " has no figures");
            return;
        }
        for (const auto& [name, list] : root["figures"].items()) {
            // A figure whose list is not an array stays unknown, while an empty array makes a
            // known figure with no parts.
            if (!list.is_array()) continue;
            std::vector<Part> parts;
            for (const auto& p : list) {
                if (!p.is_object() || !p.value("part", nlohmann::json()).is_string()) continue;
                const auto& sprite = p.value("sprite", nlohmann::json());
                Part part{p["part"].get<std::string>(), {},
                          sprite.is_string() ? sprite.get<std::string>() : std::string()};
                const auto& at = p.value("at", nlohmann::json());
                // Only a pair of numbers moves the part: [0, 1.3] is taken, while [1] or a missing
                // "at" leaves it at the figure's feet.
                if (at.is_array() && at.size() == 2 && at[0].is_number() && at[1].is_number())
                    part.at = {at[0].get<float>(), at[1].get<float>()};
                if (!part.name.empty()) parts.push_back(part);
            }
            all[name] = std::move(parts);
        }
    });
    return all;
}

}  // namespace

std::vector<FigurePartPlace> figurePartPlaces(const std::string& figure) {
    std::vector<FigurePartPlace> places;
    auto it = figures().find(figure);
    if (it == figures().end()) return places;
    for (const Part& p : it->second) places.push_back({p.name, p.sprite, p.at});
    return places;
}

std::vector<std::string> figurePartNames(const std::string& figure) {
    std::vector<std::string> names;
    auto it = figures().find(figure);
    if (it == figures().end()) return names;
    for (const Part& p : it->second) names.push_back(p.name);
    return names;
}

SpriteRenderer& addFigure(GameObject& unit, const std::string& figure) {
    SpriteRenderer* r = unit.getComponent<SpriteRenderer>();
    if (!r) r = &unit.addComponent<SpriteRenderer>();
    // Set before the lookup, so even an unknown figure leaves the unit with a named renderer.
    r->sprite = figure;
    auto it = figures().find(figure);
    if (it == figures().end()) {
        debugLog("figures: no figure " + figure);
        return *r;
    }
    for (const Part& p : it->second) {
        // A part already there keeps its place, so calling this again for the same figure adds
        // nothing.
        if (unit.transform().find(p.name)) continue;
        GameObject& child = unit.scene().createObject(p.name, &unit);
        child.transform().setLocalPosition(p.at);
    }
    return *r;
}

}  // namespace village
