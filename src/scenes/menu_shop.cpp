/*
 * Builds the speed shop from the offers listed in the menu data. Each offer becomes a card in a
 * grid of four columns, with a powerbtn that carries its price and description and points back to
 * the one powerPanel on the root. Pressing a card calls select() on its powerbtn, and the BUY
 * button below the grid calls buy() on the shared powerPanel, which also holds the detail and
 * price texts next to it.
 */
#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/ui/panel.h"
#include "progression/powerPanel.h"
#include "progression/powerbtn.h"
#include "scenes/menu_layout.h"
#include "scenes/menu_panels.h"
#include "scenes/scene_data.h"

namespace village {

GameObject& buildShopPanel(Scene& scene, const MenuLayout& layout) {
    // A missing "shop" or "offers" entry yields an empty list instead of an error, and the cards
    // are then filled with the defaults used below.
    const nlohmann::json offers = readSceneData("menu.json", "menu")
                                      .value("shop", nlohmann::json::object())
                                      .value("offers", nlohmann::json::array());
    const MenuPanel p = menuPanel(scene, layout, "shop", "SPEED SHOP", false);
    GameObject& root = *p.root;
    auto& shop = root.addComponent<powerPanel>();
    const float x0 = p.frame.position.x + 40, y0 = p.frame.position.y + 110;
    // Four cards share the width left after two margins of 40 and three gaps of 30. A frame 1770
    // wide gives (1770 - 80 - 90) / 4 = 400.
    const float cardW = (p.frame.size.x - 80 - 3 * 30) / 4, cardH = 270;
    // Two rows of 270, the gap of 30 between them and 20 more put the buying area at y0 + 590.
    const float bottom = y0 + 2 * cardH + 30 + 20;
    // The loop below fills these by index, so their order has to match both the selectBtn values
    // and the offers in the data, and there must be at least kOffers of them.
    Ref<powerbtn>* slots[] = {&shop.farmer, &shop.tree,  &shop.miner, &shop.sword,
                              &shop.archer, &shop.spear, &shop.cat,   &shop.spondspeed};
    for (int i = 0; i < powerPanel::kOffers; ++i) {
        // An offer past the end of the list becomes an empty object, so with six listed the
        // seventh card reads "OFFER 7" and has a price of 0.
        const nlohmann::json o = i < static_cast<int>(offers.size()) ? offers[i] : nlohmann::json::object();
        const std::string name = o.value("name", "OFFER " + std::to_string(i + 1));
        // The remainder picks the column and the integer division the row: i = 5 lands in the
        // second column of the second row.
        const float cx = x0 + static_cast<float>(i % 4) * (cardW + 30);
        const float cy = y0 + static_cast<float>(i / 4) * (cardH + 30);
        GameObject& offer = scene.createObject("offer", &root);
        // The highlight is drawn first, as a gold edge around the offer.
        GameObject& edge = scene.createObject("highlight", &offer);
        Panel& gold = edge.addComponent<Panel>();
        // Starts 8 units outside the card and is 16 larger each way, which leaves an even rim of 8
        // visible around it.
        gold.rect = rectAt(cx - 8, cy - 8, cardW + 16, cardH + 16);
        gold.color = {1, 0.8f, 0.2f, 1};
        edge.setActive(false);
        // The action is left empty because it needs the powerbtn, which can be added only once the
        // button's object exists; it is set a few lines down. The caption is empty too, since the
        // face carries its own texts.
        Button& b = menuButton(scene, "select", rectAt(cx, cy, cardW, cardH), "",
                               std::to_string(i + 1), &offer, "select", name, {});
        GameObject& face = b.gameObject();
        face.addComponent<Animator>();
        auto& pb = face.addComponent<powerbtn>();
        pb.btn = static_cast<powerPanel::selectBtn>(i);
        pb.gem = o.value("gem", 0);
        pb.detail = o.value("detail", "");
        pb.powerPanel = &shop;
        pb.highlight = &edge;
        // Replaces the whole action that menuButton installed, including its test for an empty
        // function.
        b.action = [&pb] { pb.select(); };
        menuPicture(scene, o.value("picture", ""), rectAt(cx + 20, cy + 20, 110, 110), &face);
        Text& title = menuLabel(scene, "name", rectAt(cx + 145, cy + 40, cardW - 165, 70), 36,
                                &face, TextAlignment::Left);
        title.text = name;
        Text& owned = menuLabel(scene, "owned", rectAt(cx + 20, cy + 150, 140, 50), 28, &face,
                                TextAlignment::Left);
        owned.text = "OWNED";
        pb.amount = &menuLabel(scene, "amount", rectAt(cx + 160, cy + 150, 80, 50), 36, &face,
                               TextAlignment::Left);
        menuPicture(scene, "gem", rectAt(cx + 20, cy + 205, 44, 44), &face);
        pb.gemTxt = &menuLabel(scene, "price", rectAt(cx + 72, cy + 200, 120, 54), 36, &face,
                               TextAlignment::Left);
        for (Text* t : {&title, &owned, pb.amount.get(), pb.gemTxt.get()}) t->color = kButtonInk;
        *slots[i] = &pb;
    }
    // Shown until a selection changes it; the powerPanel gets this text and the price beside BUY
    // so that it can update both.
    shop.detailTxt = &menuLabel(scene, "detail", rectAt(x0, bottom, 1000, 130), 34, &root,
                                TextAlignment::Left);
    shop.detailTxt->text = "Pick a boost to see what it does.";
    const float right = p.frame.position.x + p.frame.size.x;
    menuPicture(scene, "gem", rectAt(right - 640, bottom + 40, 54, 54), &root);
    shop.gemText = &menuLabel(scene, "price", rectAt(right - 575, bottom + 30, 180, 74), 48, &root,
                              TextAlignment::Left);
    menuButton(scene, "buy", rectAt(right - 360, bottom + 10, 320, 110), "BUY", "B", &root, "buy",
               "offer", [&shop] { shop.buy(); });
    return root;
}

}  // namespace village
