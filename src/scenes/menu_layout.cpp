#include "scenes/menu_layout.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace village {
namespace {

using nlohmann::json;

WidgetLayout readWidget(const json& doc, const char* group, const char* name) {
    const json& w = doc.at(group).at(name);
    WidgetLayout out;
    out.rect.position = {w.at("x").get<float>(), w.at("y").get<float>()};
    out.rect.size = {w.at("width").get<float>(), w.at("height").get<float>()};
    if (!(out.rect.size.x > 0 && out.rect.size.y > 0))
        throw std::invalid_argument(std::string(group) + "." + name + " has no size");
    out.fontSize = w.value("fontSize", out.fontSize);
    out.label = w.value("label", std::string());
    out.shortcut = w.value("shortcut", std::string());
    out.scene = w.value("scene", -1);
    return out;
}

}  // namespace

std::optional<MenuLayout> loadMenuLayout(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    try {
        const json doc = json::parse(in);
        MenuLayout m;
        m.loadingScreen = readWidget(doc, "loading", "screen");
        m.loadingBar = readWidget(doc, "loading", "bar");
        m.loadingPercent = readWidget(doc, "loading", "percent");
        m.coins = readWidget(doc, "menu", "coins");
        m.gems = readWidget(doc, "menu", "gems");
        m.campaign = readWidget(doc, "menu", "campaign");
        m.duel = readWidget(doc, "menu", "duel");
        m.music = readWidget(doc, "menu", "music");
        m.sound = readWidget(doc, "menu", "sound");
        for (const WidgetLayout* b : {&m.campaign, &m.duel}) {
            if (b->scene < 1) throw std::invalid_argument("a scene button has no scene number");
        }
        return m;
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return std::nullopt;
    }
}

}  // namespace village
