/*
 * Builds the upgrades screen from the "upgrades" part of menu.json: up to eight unit cards in two
 * rows of four, each with a button per stat. A stat's click goes to its `upgradeButton`, which
 * holds the shared `upgrade` screen and the description label under the cards. The UPGRADE button
 * then calls `upgradeType` on that same screen, so picking comes before spending. A separate
 * exchange button calls `getUpgrade`.
 */
#include <nlohmann/json.hpp>

#include "core/colletion.h"
#include "platform/ui/panel.h"
#include "progression/getUpgrade.h"
#include "progression/upgrade.h"
#include "progression/upgradeButton.h"
#include "scenes/menu_layout.h"
#include "scenes/menu_panels.h"
#include "scenes/scene_data.h"

namespace village {
namespace {

// One key per stat, in the order the cards list them.
constexpr const char* kStatKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
                                     "Q", "W", "E", "R", "T", "I", "O", "P", "J"};

// "farmerMine" → "WORK RATE", by the part of the name after the unit.
std::string captionOf(const std::string& stat, const nlohmann::json& captions) {
    // Tries the captions in key order, and the first one that ends the name wins. For "farmerMine"
    // (10 letters) and the suffix "Mine" (4), the comparison starts at 10 - 4 = 6. With no match
    // the stat's own name is shown.
    for (const auto& [suffix, caption] : captions.items()) {
        // The size test comes first, so the subtraction below can't wrap around; it also refuses a
        // name that is nothing but the suffix.
        if (stat.size() > suffix.size() &&
            stat.compare(stat.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            caption.is_string())
            return caption.get<std::string>();
    }
    return stat;
}

}  // namespace

GameObject& buildUpgradePanel(Scene& scene, const MenuLayout& layout, colletion& wallet) {
    const nlohmann::json cfg = readSceneData("menu.json", "menu").value("upgrades", nlohmann::json::object());
    const MenuPanel p = menuPanel(scene, layout, "upgrades", "UPGRADES", false);
    GameObject& root = *p.root;
    auto& screen = root.addComponent<upgrade>();
    screen.colletion = &wallet;
    const float x0 = p.frame.position.x + 40, y0 = p.frame.position.y + 110;
    const float cardW = (p.frame.size.x - 80 - 3 * 30) / 4, cardH = 300;
    // Two rows of 300 with a gap of 30, and 20 more below them, put this line at y0 + 650.
    const float bottom = y0 + 2 * cardH + 30 + 20;
    Text& description = menuLabel(scene, "description", rectAt(x0, bottom, 1100, 130), 34, &root,
                                  TextAlignment::Left);
    description.text = "Pick a stat, then UPGRADE spends one point on it.";

    const nlohmann::json groups = cfg.value("groups", nlohmann::json::array());
    const nlohmann::json captions = cfg.value("captions", nlohmann::json::object());
    const nlohmann::json descriptions = cfg.value("descriptions", nlohmann::json::object());
    // Runs on across all the cards, so no two stats share a shortcut.
    std::size_t key = 0;
    for (std::size_t g = 0; g < groups.size() && g < 8; ++g) {
        const nlohmann::json& group = groups[g];
        // Column and row come from one index: group 5 lands in column 1 of row 1, the second card
        // of the lower row.
        const float cx = x0 + static_cast<float>(g % 4) * (cardW + 30);
        const float cy = y0 + static_cast<float>(g / 4) * (cardH + 30);
        GameObject& card = scene.createObject("card", &root);
        Panel& back = card.addComponent<Panel>();
        back.rect = rectAt(cx, cy, cardW, cardH);
        back.color = {1, 1, 1, 0.08f};
        menuPicture(scene, group.value("picture", ""), rectAt(cx + 15, cy + 10, 72, 72), &card);
        menuLabel(scene, "unit", rectAt(cx + 100, cy + 14, cardW - 115, 64), 40, &card,
                  TextAlignment::Left)
            .text = group.value("name", "");
        int row = 0;
        for (const auto& statName : group.value("stats", nlohmann::json::array())) {
            const std::string name = statName.is_string() ? statName.get<std::string>() : "";
            const auto type = upgrade::typeNamed(name);
            // An unknown stat is skipped before `row` and `key` advance, so it leaves no gap and
            // uses up no shortcut. Once the keys run out, the remaining stats get no button.
            if (!type || key >= std::size(kStatKeys)) continue;
            // Three rows fill the card under its title, each as tall as a thumb allows.
            const float by = cy + 92 + static_cast<float>(row++) * 68;
            const RectLayout at = rectAt(cx + 15, by, cardW - 30, 62);
            Button& b = menuButton(scene, "stat", at, "", kStatKeys[key++], &card, "click", name, {});
            auto& stat = b.gameObject().addComponent<upgradeButton>();
            stat.type = *type;
            stat.upgrade = &screen;
            stat.text = &description;
            // A stat without a description shows its own name. The text is captured by value
            // because it ends with this pass of the loop.
            const std::string text = descriptions.value(name, name);
            b.action = [&stat, text] { stat.click(text); };
            GameObject& o = b.gameObject();
            Text& caption = menuLabel(scene, "name", rectAt(at.position.x + 16, by, 170, 62), 28,
                                      &o, TextAlignment::Left);
            caption.text = captionOf(name, captions);
            // This label and the level one get no text here; the `upgradeButton` keeps hold of
            // both.
            stat.value = &menuLabel(scene, "value", rectAt(at.position.x + 180, by, 100, 62), 28,
                                    &o, TextAlignment::Right);
            Text& lv = menuLabel(scene, "level caption", rectAt(at.position.x + 290, by, 36, 62),
                                 22, &o, TextAlignment::Right);
            lv.text = "LV";
            stat.level = &menuLabel(scene, "level", rectAt(at.position.x + 326, by, 40, 62), 32,
                                    &o, TextAlignment::Right);
            for (Text* t : {&caption, stat.value.get(), &lv, stat.level.get()}) t->color = kButtonInk;
            screen.buttons.emplace_back(&stat);
        }
    }
    // Both buttons are placed from the right edge: they are 320 wide with 20 between them, and the
    // last ends 40 short of the frame.
    const float right = p.frame.position.x + p.frame.size.x;
    menuButton(scene, "upgrade", rectAt(right - 700, bottom + 10, 320, 110), "UPGRADE", "U", &root,
               "upgradeType", "", [&screen] { screen.upgradeType(); });
    Button& trade = menuButton(scene, "exchange", rectAt(right - 360, bottom + 10, 320, 110),
                               "+1 POINT", "X", &root, "get", "", {});
    auto& exchange = trade.gameObject().addComponent<getUpgrade>();
    trade.action = [&exchange] { exchange.get(); };
    // The price is fixed wording, not read from `exchange`, so it has to be kept in step by hand.
    menuLabel(scene, "exchange price", rectAt(right - 360, bottom + 122, 320, 36), 26, &root).text =
        "FOR 10 GEMS";
    return root;
}

}  // namespace village
