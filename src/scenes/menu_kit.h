#pragma once
// The pieces the menu's panels are made of: labels, pictures, buttons that click and answer a
// key, and the panels themselves, each with its title and CLOSE.

#include <functional>
#include <string>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

struct MenuLayout;

// Text drawn on a button's face.
constexpr Color kButtonInk{0.25f, 0.12f, 0.03f, 1};

inline RectLayout rectAt(float x, float y, float w, float h) {
    return {{x, y}, {w, h}};
}

Text& menuLabel(Scene& scene, const std::string& name, RectLayout at, int size,
                GameObject* parent = nullptr, TextAlignment align = TextAlignment::Center);
Image& menuPicture(Scene& scene, const std::string& sprite, RectLayout at,
                   GameObject* parent = nullptr);

// A button that runs `fn` (and clicks, as every press that makes no sound of its own does).
// Scripts find it by `operation` and `argument` (see findButton).
Button& menuButton(Scene& scene, const std::string& name, RectLayout at, const std::string& caption,
                   const std::string& shortcut, GameObject* parent, std::string operation,
                   std::string argument, std::function<void()> fn);

// A screen of the menu, hidden until its button opens it. It takes the input while it is up and
// leaves the balances along the top in sight.
struct MenuPanel {
    GameObject* root = nullptr;
    RectLayout frame;  // where its content goes
};
// `side`: the panel leaves the left of the menu to a picture (the skin preview, the wheel).
MenuPanel menuPanel(Scene& scene, const MenuLayout& layout, const std::string& name,
                    const std::string& title, bool side);

// The home button that opens `panel`; `onOpen` runs after it is shown.
Button& openButton(Scene& scene, const std::string& name, const struct WidgetLayout& w,
                   GameObject& panel, std::function<void()> onOpen = {});

}  // namespace village
