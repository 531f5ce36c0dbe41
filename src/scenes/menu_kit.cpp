/*
 * Builds the small parts that the menu screens are put together from. The label, picture and
 * button helpers each create a game object, add one component, fill in its fields and return a
 * reference, so the caller can go on to set a text or a colour. menuPanel combines them into a
 * hidden screen with a title and CLOSE, and openButton makes the button that shows such a screen.
 */
#include "scenes/menu_kit.h"

#include "audio_ui/stageClearance.h"
#include "platform/ui/panel.h"
#include "scenes/menu_layout.h"

namespace village {

Text& menuLabel(Scene& scene, const std::string& name, RectLayout at, int size, GameObject* parent,
                TextAlignment align) {
    Text& t = scene.createObject(name, parent).addComponent<Text>();
    t.rect = at;
    t.fontSize = size;
    t.alignment = align;
    return t;
}

Image& menuPicture(Scene& scene, const std::string& sprite, RectLayout at, GameObject* parent) {
    Image& i = scene.createObject(sprite, parent).addComponent<Image>();
    i.sprite = sprite;
    i.rect = at;
    return i;
}

Button& menuButton(Scene& scene, const std::string& name, RectLayout at, const std::string& caption,
                   const std::string& shortcut, GameObject* parent, std::string operation,
                   std::string argument, std::function<void()> fn) {
    Button& b = scene.createObject(name, parent).addComponent<Button>();
    b.rect = at;
    b.label = caption;
    b.shortcut = shortcut;
    b.actionName = std::move(operation);
    b.actionArgument = std::move(argument);
    // Calling an empty std::function throws, so the wrapper tests it first. A caller may therefore
    // pass {} and set the action later, as the speed shop does for its offers.
    b.action = [fn = std::move(fn)] {
        if (fn) fn();
    };
    return b;
}

MenuPanel menuPanel(Scene& scene, const MenuLayout& layout, const std::string& name,
                    const std::string& title, bool side) {
    GameObject& root = scene.createObject(name + " panel");
    // Covers the screen for input but draws nothing, so the balances stay in sight.
    Panel& cover = root.addComponent<Panel>();
    cover.rect = rectAt(0, 0, RectLayout::kReferenceWidth, RectLayout::kReferenceHeight);
    cover.color = {0, 0, 0, 0};
    const RectLayout frame = side ? layout.sideFrame : layout.frame;
    Panel& back = scene.createObject("frame", &root).addComponent<Panel>();
    back.rect = frame;
    back.color = {0.08f, 0.1f, 0.16f, 0.97f};
    menuLabel(scene, "title", rectAt(frame.position.x + 40, frame.position.y + 20, 700, 80), 60,
              &root, TextAlignment::Left)
        .text = title;
    // The panel's name is the argument of closePanel, which tells one panel's CLOSE from
    // another's. The button's right edge lies 30 units inside the frame: an offset of 240 less its
    // width of 210.
    menuButton(scene, "close", rectAt(frame.position.x + frame.size.x - 240, frame.position.y + 20,
                                      210, 80),
               "CLOSE", "Esc", &root, "closePanel", name, [&root] { root.setActive(false); });
    root.setActive(false);
    if (side) root.addComponent<stageClearance>().area = layout.stage;
    return {&root, frame};
}

Button& openButton(Scene& scene, const std::string& name, const WidgetLayout& w, GameObject& panel,
                   std::function<void()> onOpen) {
    // The handler keeps a reference to the panel, so the panel's object must live as long as this
    // button can be pressed.
    return menuButton(scene, name, w.rect, w.label, w.shortcut, nullptr, "openPanel", name,
                      [&panel, onOpen = std::move(onOpen)] {
                          panel.setActive(true);
                          if (onOpen) onOpen();
                      });
}

}  // namespace village
