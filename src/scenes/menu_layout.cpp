/*
 * Turns the JSON layout file into a MenuLayout and hands out places for extra buttons.
 * loadMenuLayout reads its entries through readWidget and readRect, which throw on a missing
 * coordinate, a wrong type or an empty rectangle. One catch turns those exceptions into an error
 * text and nullopt, so a caller gets a completely read layout or none.
 */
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
    // The negated test rejects NaN as well as zero and negative sizes.
    if (!(out.rect.size.x > 0 && out.rect.size.y > 0))
        throw std::invalid_argument(std::string(group) + "." + name + " has no size");
    // From here on the keys are optional: a missing one takes the default given, while one of the
    // wrong type still throws. The at() calls above throw in both cases.
    out.fontSize = w.value("fontSize", out.fontSize);
    out.label = w.value("label", std::string());
    out.shortcut = w.value("shortcut", std::string());
    out.scene = w.value("scene", -1);
    return out;
}

RectLayout readRect(const json& w, const std::string& what) {
    RectLayout r;
    r.position = {w.at("x").get<float>(), w.at("y").get<float>()};
    r.size = {w.at("width").get<float>(), w.at("height").get<float>()};
    if (!(r.size.x > 0 && r.size.y > 0)) throw std::invalid_argument(what + " has no size");
    return r;
}

}  // namespace

RectLayout menuExtraSlot(const MenuLayout& layout, std::size_t i) {
    if (i < layout.extraButtons.size()) return layout.extraButtons[i];
    // Then a row of four lower buttons between the play buttons and the links, clear of the
    // promotion and advert panels; past those they stack over it and ask for a new layout.
    const std::size_t j = i - layout.extraButtons.size();
    // With four listed places, i = 5 gives j = 1 and the corner (750, 890); i = 8 gives j = 4 and
    // (470, 810), one row higher. The division by 4 must stay an integer division, before the
    // cast, or the rows would drift upwards along their length.
    return {{470 + 280 * static_cast<float>(j % 4), 890 - 80 * static_cast<float>(j / 4)},
            {260, 70}};
}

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
        m.points = readWidget(doc, "menu", "points");
        m.coins = readWidget(doc, "menu", "coins");
        m.gems = readWidget(doc, "menu", "gems");
        m.campaign = readWidget(doc, "menu", "campaign");
        m.duel = readWidget(doc, "menu", "duel");
        m.music = readWidget(doc, "menu", "music");
        m.sound = readWidget(doc, "menu", "sound");
        m.settings = readWidget(doc, "menu", "settings");
        m.upgrades = readWidget(doc, "menu", "upgrades");
        m.shop = readWidget(doc, "menu", "shop");
        m.skins = readWidget(doc, "menu", "skins");
        m.daily = readWidget(doc, "menu", "daily");
        m.wheel = readWidget(doc, "menu", "wheel");
        for (const json& slot : doc.at("extraButtons")) m.extraButtons.push_back(readRect(slot, "an extra button"));
        const json& panels = doc.at("panels");
        m.frame = readRect(panels.at("frame"), "panels.frame");
        m.sideFrame = readRect(panels.at("sideFrame"), "panels.sideFrame");
        m.stage = readRect(panels.at("stage"), "panels.stage");
        // readWidget leaves -1 where the scene is absent, so a play button without one is refused
        // here. The menu passes the number minus one to its loader, so 1, the lowest accepted,
        // becomes 0.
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
