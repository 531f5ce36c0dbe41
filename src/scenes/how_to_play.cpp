#include "scenes/how_to_play.h"

#include <cctype>
#include <memory>
#include <sstream>

#include "platform/base/debug_log.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "scenes/hint_parts.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_layout.h"

namespace village {
namespace {

// The caption a control carries in the level, from the hint's target names: "food wood stone"
// reads "FOOD  WOOD  STONE", "retreat" reads "RETREAT".
std::string controlCaption(const std::string& target) {
    std::istringstream words(target);
    std::string out;
    for (std::string w; words >> w;) {
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += (out.empty() ? "" : "  ") + w;
    }
    return out;
}

// One page: the control drawn as a button with the arrow over it and its frame, and the words.
GameObject& page(Scene& scene, GameObject& panel, const RectLayout& frame, const Hint& hint,
                 std::size_t number, std::size_t count) {
    GameObject& root = scene.createObject("page " + hint.id, &panel);
    const float x = frame.position.x, y = frame.position.y;
    const float w = hint.target.find(' ') != std::string::npos ? 560.0f : 280.0f;
    const RectLayout control = rectAt(x + 460 - w / 2, y + 470, w, 130);
    menuButton(scene, "control", control, controlCaption(hint.target), "", &root, "", "", {});
    menuPicture(scene, "hint.down", rectAt(x + 405, y + 320, 110, 130), &root);
    constexpr float pad = 6, line = 8;
    const Vec2 lo = control.position - Vec2{pad, pad};
    const Vec2 size = control.size + Vec2{2 * pad, 2 * pad};
    const RectLayout sides[4] = {rectAt(lo.x, lo.y, size.x, line),
                                 rectAt(lo.x, lo.y + size.y - line, size.x, line),
                                 rectAt(lo.x, lo.y, line, size.y),
                                 rectAt(lo.x + size.x - line, lo.y, line, size.y)};
    for (const RectLayout& s : sides) {
        Panel& p = scene.createObject("frame", &root).addComponent<Panel>();
        p.rect = s;
        p.color = {1, 0.85f, 0.15f, 1};
    }
    // From just right of the widest control, at a size at which the longest line of every hint
    // fits: a line too long for the box is drawn smaller than the others.
    Text& words =
        menuLabel(scene, "words", rectAt(x + 780, y + 330, frame.size.x - 820, 260), 34, &root,
                  TextAlignment::Left);
    words.text = hint.caption;
    menuLabel(scene, "page", rectAt(x + 780, y + 640, 400, 60), 34, &root, TextAlignment::Left)
        .text = std::to_string(number) + " / " + std::to_string(count);
    root.setActive(number == 1);
    return root;
}

}  // namespace

Button* addHowToPlay(Scene& scene, const MenuLayout& layout) {
    std::string error;
    std::optional<HintsFile> file = readHintsFile(&error);
    if (!file || file->hints.empty()) {
        debugLog("how to play: " + (file ? std::string("no hints") : error));
        return nullptr;
    }
    const MenuPanel panel = menuPanel(scene, layout, "help", "HOW TO PLAY", false);
    auto pages = std::make_shared<std::vector<GameObject*>>();
    for (std::size_t i = 0; i < file->hints.size(); ++i)
        pages->push_back(&page(scene, *panel.root, panel.frame, file->hints[i], i + 1,
                               file->hints.size()));
    auto shown = std::make_shared<std::size_t>(0);
    auto turn = [pages, shown](int by) {
        const std::size_t n = pages->size();
        (*pages)[*shown]->setActive(false);
        *shown = (*shown + (by > 0 ? 1 : n - 1)) % n;
        (*pages)[*shown]->setActive(true);
    };
    const RectLayout& f = panel.frame;
    const float bottom = f.position.y + f.size.y - 130;
    menuButton(scene, "back", rectAt(f.position.x + 880, bottom, 280, 100), "BACK", "Left",
               panel.root, "turnPage", "back", [turn] { turn(-1); });
    menuButton(scene, "next", rectAt(f.position.x + f.size.x - 340, bottom, 280, 100), "NEXT",
               "Right", panel.root, "turnPage", "next", [turn] { turn(1); });
    // Opened at the first page each time.
    return &menuButton(scene, "how to play", menuExtraSlot(layout, 2), "HOW TO PLAY", "H",
                       nullptr, "openPanel", "help", [root = panel.root, pages, shown] {
                           (*pages)[*shown]->setActive(false);
                           *shown = 0;
                           (*pages)[0]->setActive(true);
                           root->setActive(true);
                       });
}

}  // namespace village
