#pragma once
// Positions, captions and scene numbers of the start and menu scenes, read from data/menu.json.
// Rectangles are in the 1920 × 1080 reference layout.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rect_layout.h"

namespace village {

struct WidgetLayout {
    RectLayout rect;
    int fontSize = 36;
    std::string label;
    std::string shortcut;
    int scene = -1;  // for buttons that load a scene: its build number
};

struct MenuLayout {
    WidgetLayout loadingScreen, loadingBar, loadingPercent;
    WidgetLayout points, coins, gems;
    WidgetLayout campaign, duel, music, sound, settings;
    WidgetLayout upgrades, shop, skins, daily, wheel;  // the buttons opening the home's panels
    // Free places on the menu for buttons that other features add, in the order to take them:
    // the first two in the column of play buttons (ONLINE, then HOW TO PLAY), then one under
    // each side column.
    std::vector<RectLayout> extraButtons;
    RectLayout frame;      // a panel over the whole menu below the balances
    RectLayout sideFrame;  // a panel that leaves the left side to a picture
    RectLayout stage;      // that picture's place
};

// The i-th free place for an extra menu button; past the listed ones, places continue along the
// bottom row.
RectLayout menuExtraSlot(const MenuLayout& layout, std::size_t i);

// Reads the layout file. A missing file, bad JSON or a missing or mistyped entry answers nullopt
// with the file, the entry and the reason in `error`.
std::optional<MenuLayout> loadMenuLayout(const std::string& path, std::string* error);

}  // namespace village
