/*
 * Builds screen pieces in one pattern: create a scene object, add the component, fill in its
 * fields and return a reference, so a caller can go on adjusting the piece after placing it.
 */
#include "platform/services/service_screen.h"

#include "platform/ui/panel.h"

namespace village {

GameObject& addModalScreen(Scene& scene, const std::string& name, Color background) {
    GameObject& screen = scene.createObject(name);
    Panel& p = screen.addComponent<Panel>();
    p.rect = screenBox(0, 0, RectLayout::kReferenceWidth, RectLayout::kReferenceHeight);
    p.color = background;
    return screen;
}

Text& addScreenLabel(Scene& scene, GameObject& parent, RectLayout at, int size,
                     const std::string& text, TextAlignment align) {
    Text& t = scene.createObject("label", &parent).addComponent<Text>();
    t.rect = at;
    t.fontSize = size;
    t.text = text;
    t.alignment = align;
    return t;
}

Button& addScreenButton(Scene& scene, GameObject& parent, RectLayout at, const std::string& label,
                        std::function<void()> action, const std::string& shortcut) {
    // The label serves three times, as the object's name, the button's label and the action's
    // name, so rewording it changes all three together.
    Button& b = scene.createObject(label, &parent).addComponent<Button>();
    b.rect = at;
    b.label = label;
    b.shortcut = shortcut;
    b.action = std::move(action);
    b.actionName = label;
    return b;
}

}  // namespace village
