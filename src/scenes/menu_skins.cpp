/*
 * Builds the skins screen from the "skins" part of menu.json, with one tab and one page per kind,
 * up to six. A page holds a row of look buttons, a still figure, a details line and a buy button,
 * tied together by the `skin` component on that page. The `charactorSelect` on the root knows the
 * pages, and a tab's click hands it the panel, the page index and the name to show. Pages are made
 * in a first loop and tabs in a second, which needs the panels the first one collected.
 */
#include <nlohmann/json.hpp>

#include "platform/render/sprite_renderer.h"
#include "platform/ui/panel.h"
#include "progression/SkinButton.h"
#include "progression/charactorSelect.h"
#include "progression/skin.h"
#include "progression/skintype.h"
#include "scenes/figure_parts.h"
#include "scenes/menu_layout.h"
#include "scenes/menu_panels.h"
#include "scenes/scene_data.h"
#include "scenes/skin_parts.h"

namespace village {
namespace {

// Indexed by look number, so it needs at least `kSkinLooks` entries.
constexpr const char* kChoiceKeys[] = {"Q", "W", "E", "R"};

// A large still figure of `figure` made of its body, head and tool, each wearing its looks.
std::vector<Ref<skintype>> previewFigure(Scene& scene, const std::string& figure, Vec2 feet,
                                         float scale, GameObject& parent) {
    GameObject& root = scene.createObject("preview", &parent);
    root.transform().setPosition(feet);
    root.transform().setLocalScale({scale, scale});
    std::vector<Ref<skintype>> parts;
    // Counts up only for the parts that are kept, so they sort above the stage and over one
    // another in the order `figurePartPlaces` lists them.
    int order = kStageOrder + 1;
    for (const FigurePartPlace& place : figurePartPlaces(figure)) {
        if (place.part != "body" && place.part != "head" && place.part != "tool") continue;
        GameObject& part = scene.createObject(place.part, &root);
        part.transform().setLocalPosition(place.at);
        auto& r = part.addComponent<SpriteRenderer>();
        r.sprite = place.sprite;
        r.sortingOrder = order++;
        auto& look = part.addComponent<skintype>();
        look.sprite = &r;
        look.allskin = {place.sprite};
        // Look 0 is the plain sprite and the others add their number: "a.head" is followed by
        // "a.head.1", "a.head.2" and so on, so the index into `allskin` is the look number.
        for (int i = 1; i < kSkinLooks; ++i) look.allskin.push_back(place.sprite + "." + std::to_string(i));
        parts.emplace_back(&look);
    }
    return parts;
}

}  // namespace

GameObject& buildSkinPanel(Scene& scene, const MenuLayout& layout) {
    // An absent "skins" section or "kinds" list falls back to an empty one, and the screen then
    // has its stage but no tabs. A key that is present with the wrong type makes `value` throw
    // instead.
    const nlohmann::json cfg = readSceneData("menu.json", "menu").value("skins", nlohmann::json::object());
    const nlohmann::json kinds = cfg.value("kinds", nlohmann::json::array());
    const nlohmann::json looks = cfg.value("looks", nlohmann::json::array());
    const MenuPanel p = menuPanel(scene, layout, "skins", "SKINS", true);
    GameObject& root = *p.root;
    menuStage(scene, layout, root);
    auto& tabs = root.addComponent<charactorSelect>();
    const float x0 = p.frame.position.x + 40, y0 = p.frame.position.y + 120;
    const float w = p.frame.size.x - 80;
    tabs.skinname = &menuLabel(scene, "kind name", rectAt(layout.stage.position.x,
                                                          layout.stage.position.y + 20,
                                                          layout.stage.size.x, 70),
                               56, &root);
    // The figure is a sprite in world units while the labels use layout units, so its feet and
    // scale are converted from the stage's rectangle.
    const Vec2 feet = menuWorldPoint({layout.stage.center().x,
                                      layout.stage.position.y + layout.stage.size.y - 170});
    const float figureScale = menuWorldLength(layout.stage.size.y) / 3.4f;

    const std::size_t count = std::min<std::size_t>(kinds.size(), 6);
    // The gaps come off before the width is shared: six tabs have five gaps of 15, so each is (w -
    // 75) / 6 wide.
    const float tabW = (w - 15 * static_cast<float>(count - 1)) / static_cast<float>(count);
    std::vector<skin*> panels;
    for (std::size_t k = 0; k < count; ++k) {
        const nlohmann::json& kind = kinds[k];
        const std::string key = kind.value("key", "");
        const std::string figure = kind.value("figure", "");
        GameObject& page = scene.createObject(key, &root);
        tabs.charactors.emplace_back(&page);
        // The choices come first: each hides its check mark when it starts, and the panel,
        // starting after them, marks the selected one.
        std::vector<Ref<SkinButton>> choices;
        const float cw = (w - 3 * 20) / 4, ch = 330, cy = y0 + 110;
        for (int i = 0; i < kSkinLooks; ++i) {
            // A look the list doesn't reach still gets a button, with the defaults used below:
            // price 0, no details and a name such as "LOOK 2".
            const nlohmann::json look = i < static_cast<int>(looks.size()) ? looks[i] : nlohmann::json::object();
            const float cx = x0 + static_cast<float>(i) * (cw + 20);
            Button& b = menuButton(scene, "look", rectAt(cx, cy, cw, ch), "", kChoiceKeys[i], &page,
                                   "choice", key + " " + std::to_string(i), {});
            GameObject& face = b.gameObject();
            auto& choice = face.addComponent<SkinButton>();
            choice.index = i;
            choice.price = look.value("price", 0);
            choice.details = look.value("details", "");
            // Set after `menuButton` returns, because the `SkinButton` it calls sits on the
            // button's own object. The lambda holds a reference, so that component must live as
            // long as the action can run.
            b.action = [&choice] { choice.click(); };
            // Follows the same naming as `previewFigure`, so button and figure show the same look
            // for one index.
            const std::string head = figure + ".head" + (i ? "." + std::to_string(i) : "");
            menuPicture(scene, head, rectAt(cx + cw / 2 - 80, cy + 20, 160, 160), &face);
            Text& name = menuLabel(scene, "name", rectAt(cx, cy + 190, cw, 60), 36, &face);
            name.text = look.value("name", "LOOK " + std::to_string(i));
            name.color = kButtonInk;
            if (choice.price > 0) {
                menuPicture(scene, "gem", rectAt(cx + cw / 2 - 70, cy + 262, 44, 44), &face);
                Text& price = menuLabel(scene, "price", rectAt(cx + cw / 2 - 20, cy + 255, 110, 58),
                                        36, &face, TextAlignment::Left);
                price.text = std::to_string(choice.price);
                price.color = kButtonInk;
            }
            GameObject& lock = scene.createObject("lock", &face);
            lock.addComponent<Image>().sprite = "lock";
            lock.getComponent<Image>()->rect = rectAt(cx + cw - 80, cy + 12, 64, 64);
            choice.unlockskin = &lock;
            GameObject& check = scene.createObject("check", &face);
            check.addComponent<Image>().sprite = "check";
            check.getComponent<Image>()->rect = rectAt(cx + 12, cy + 12, 64, 64);
            choice.checkmark = &check;
            choices.emplace_back(&choice);
        }
        auto& panel = page.addComponent<skin>();
        panel.type = key;
        panel.skinButton = choices;
        panel.skintypes = previewFigure(scene, figure, feet, figureScale, page);
        panel.details = &menuLabel(scene, "details", rectAt(x0, cy + ch + 40, w - 380, 150), 34,
                                   &page, TextAlignment::Left);
        Button& buy = menuButton(scene, "buy", rectAt(x0 + w - 340, cy + ch + 60, 340, 110), "BUY",
                                 "B", &page, "buy", key, [&panel] { panel.buy(); });
        panel.buybtton = &buy.gameObject();
        // Only the first page starts active, in step with the panel chosen at the end of this
        // function.
        page.setActive(k == 0);
        panels.push_back(&panel);
    }
    for (std::size_t k = 0; k < count; ++k) {
        const float tx = x0 + static_cast<float>(k) * (tabW + 15);
        const std::string name = kinds[k].value("name", "");
        skin* panel = panels[k];
        // `panel`, `k` and `name` belong to one pass of the loop and are captured by value; `tabs`
        // lives on the root and is captured by reference.
        menuButton(scene, "tab", rectAt(tx, y0, tabW, 80), name, std::to_string(k + 1), &root, "tab",
                   panel->type, [&tabs, panel, k, name] {
                       tabs.resetskin(panel);
                       tabs.select(static_cast<int>(k));
                       tabs.setName(name);
                   });
    }
    // No tab has been clicked yet, so the first panel and its name are set by hand.
    if (!panels.empty()) {
        tabs.skin = panels[0];
        tabs.setName(kinds[0].value("name", ""));
    }
    return root;
}

}  // namespace village
