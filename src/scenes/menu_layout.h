#pragma once
// Positions, captions and scene numbers of the start and menu scenes, read from data/menu.json.
// Rectangles are in the 1920 × 1080 reference layout.

#include <optional>
#include <string>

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
    WidgetLayout coins, gems;
    WidgetLayout campaign, duel, music, sound;
};

// Reads the layout file. A missing file, bad JSON or a missing or mistyped entry answers nullopt
// with the file, the entry and the reason in `error`.
std::optional<MenuLayout> loadMenuLayout(const std::string& path, std::string* error);

}  // namespace village
