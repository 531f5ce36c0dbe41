#pragma once
// Draws the interface widgets of the active scene on top of the field, object by object in
// creation order (a screen's panel before the buttons built on it), modal screens last. On one
// object the background pieces (panel, image, slider, joystick) come first, then a button's caption
// and looks, then its text.

#include <bitset>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/ui/image.h"

namespace village {

class Button;
class GameObject;
class Painter;
class Scene;
class TextField;
class ValueSlider;
class Widget;

// Pictures for images that name a sprite; answers false when it has none of that name.
using SpriteImageDrawer =
    std::function<bool(const std::string& sprite, const PixelRect& box, Color tint)>;

// Pictures for raw images by texture id (texture_store.h); answers false when it has none.
using PictureDrawer = std::function<bool(int texture, const PixelRect& box, Color tint)>;

class UiDrawer {
  public:
    explicit UiDrawer(Painter& painter) : painter_(painter) {}

    void setSpriteImages(SpriteImageDrawer d) { sprites_ = std::move(d); }
    void setPictures(PictureDrawer d) { pictures_ = std::move(d); }
    // The button under a finger that has not lifted yet, drawn pushed in.
    void setPressed(const Button* b) { pressed_ = b; }

    void draw(const Scene& scene, const Letterbox& box);

  private:
    // The shown widgets of one object, in its own order.
    struct Holder {
        const GameObject* object = nullptr;
        std::vector<const Widget*> widgets;
    };
    void gatherHolders(const Scene& scene);
    void drawObject(const Holder& holder, const Letterbox& box);
    void drawImage(const Image& image, const PixelRect& r, float radius);
    void drawField(const TextField& field, const PixelRect& r, float scale);
    void drawValueSlider(const ValueSlider& slider, const PixelRect& r, float scale);
    void drawButton(const Button& button, const PixelRect& r, bool hasPicture, float scale);

    Painter& painter_;
    SpriteImageDrawer sprites_;
    PictureDrawer pictures_;
    const Button* pressed_ = nullptr;
    // Kept from frame to frame for their room; filled anew each frame.
    std::vector<std::pair<const GameObject*, const Widget*>> shown_;
    std::vector<Holder> holders_;  // the first heldCount_, by object address
    std::size_t heldCount_ = 0;
    // A bit for each holder's address, hashed: the walk over the scene's objects passes over
    // those without a widget (most of a battle's) with one test.
    std::bitset<4096> held_;
    std::vector<const Holder*> order_;  // the holders in the scene's creation order
    std::vector<const GameObject*> modals_;
};

}  // namespace village
