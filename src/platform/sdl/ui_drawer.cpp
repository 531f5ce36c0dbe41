/*
 * Draws the interface widgets of a scene through the painter. draw first has gatherHolders group
 * the widgets by object and line the objects up in the scene's order, then draws the objects
 * outside modal screens, then those of one modal screen after another. For each object drawObject
 * lays down background pieces, then buttons, then texts, so that writing ends up on top. The
 * working lists are members that keep their storage between calls, and order_ points into
 * holders_, so holders_ must not grow once order_ is being filled.
 */
#include "platform/sdl/ui_drawer.h"

#include <algorithm>
#include <cstdint>

#include "platform/scene/scene.h"
#include "platform/sdl/modal.h"
#include "platform/sdl/painter.h"
#include "platform/ui/button.h"
#include "platform/ui/interface_zoom.h"
#include "platform/ui/joystick.h"
#include "platform/ui/panel.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "platform/ui/value_slider.h"

namespace village {
namespace {

// Scales the colour and leaves alpha as it is: 0.85 takes the button face's red from 0.93 to about
// 0.79.
Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
Color withAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

const Color kButtonFace{0.93f, 0.62f, 0.24f, 1};
const Color kButtonEdge{0.45f, 0.25f, 0.08f, 1};
const Color kDisabledVeil{0.35f, 0.35f, 0.38f, 0.65f};

TextAlign alignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return TextAlign::Left;
        case TextAlignment::Right:
            return TextAlign::Right;
        default:
            return TextAlign::Center;
    }
}

bool shows(const Behaviour* b) {
    return b && b->enabled();
}

// The kind is checked before the cast, which is only valid for a Slider. Both sides must be zero
// or less; a slider with just one flat side still counts as interface.
bool inField(const Widget& w) {
    if (w.widgetKind() != WidgetKind::Slider) return false;
    const Vec2 size = static_cast<const Slider&>(w).rect.size;
    return size.x <= 0 && size.y <= 0;
}

// Where an object's bit lies in the holders' filter.
std::size_t heldBit(const GameObject* obj) {
    // The mask keeps the result within 0 to 4095, so held_ needs at least 4096 bits. Several
    // objects can share a bit: a clear bit proves that an object holds no widget, a set one proves
    // nothing. Address 0x12340 gives 0x1234 ^ 0x1, cut to 0x235.
    const auto a = reinterpret_cast<std::uintptr_t>(obj);
    return ((a >> 4) ^ (a >> 16)) & 4095;
}

}  // namespace

void UiDrawer::gatherHolders(const Scene& scene) {
    // Only objects with a widget draw anything, and most of a battle's objects are figures: the
    // scene hands over its widgets (it keeps them by kind), not every behaviour to test. A
    // slider with no rectangle is a health bar in the field, which the field's drawing draws:
    // here it would be nothing, and a battle has a hundred of them.
    shown_.clear();
    for (const Widget* w : scene.findAll<Widget>(true))
        if (w->gameObject().activeInHierarchy() && !inField(*w))
            shown_.emplace_back(&w->gameObject(), w);
    // Grouped by object, each object's widgets in their own order.
    std::stable_sort(shown_.begin(), shown_.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // Only the first heldCount_ holders belong to this call. Those behind them are left from
    // earlier calls, kept so that their widget lists need not allocate again.
    heldCount_ = 0;
    held_.reset();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        // Equal objects are neighbours after the sort, so a change of object opens a new holder:
        // pairs A, A, B give two holders, the first with two widgets. The test for 0 comes first
        // because there is no pair before it.
        if (i == 0 || shown_[i].first != shown_[i - 1].first) {
            // Growing may move the holders, so the reference is taken after this and pointers to
            // them are stored only once the loop is over.
            if (heldCount_ == holders_.size()) holders_.emplace_back();
            Holder& h = holders_[heldCount_++];
            h.object = shown_[i].first;
            h.widgets.clear();
            held_.set(heldBit(h.object));
        }
        holders_[heldCount_ - 1].widgets.push_back(shown_[i].second);
    }
    // The objects' creation order is the one drawn in.
    order_.clear();
    if (heldCount_ == 0) return;
    // The search stops at the holders in use; stale ones behind would break the ascending order it
    // relies on.
    const auto end = holders_.begin() + static_cast<std::ptrdiff_t>(heldCount_);
    // Walks the scene's objects to get their order. The filter spares most objects without widgets
    // the binary search, which works because the holders were made in ascending address order.
    for (const auto& obj : scene.objects()) {
        if (!obj || !held_.test(heldBit(obj.get()))) continue;
        auto it = std::lower_bound(holders_.begin(), end, obj.get(),
                                   [](const Holder& h, const GameObject* o) { return h.object < o; });
        // The search yields the first holder not below the object, which may be another object's
        // when the filter bit was merely shared.
        if (it != end && it->object == obj.get()) order_.push_back(&*it);
    }
}

void UiDrawer::draw(const Scene& scene, const Letterbox& box) {
    gatherHolders(scene);
    // Everything outside the shown modal screens first, then those screens, each over the last.
    modals_.clear();
    for (const GameObject* m : modalRoots(scene)) modals_.push_back(m);
    // Gives the first modal root in the list that the object is within, or null. An object within
    // two roots therefore belongs to the earlier one and is drawn just with that.
    auto inModal = [this](const GameObject& o) {
        for (const GameObject* m : modals_)
            if (within(o, *m)) return m;
        return static_cast<const GameObject*>(nullptr);
    };
    for (const Holder* h : order_)
        if (!inModal(*h->object)) drawObject(*h, box);
    for (const GameObject* m : modals_)
        for (const Holder* h : order_)
            if (inModal(*h->object) == m) drawObject(*h, box);
}

void UiDrawer::drawObject(const Holder& holder, const Letterbox& box) {
    const float scale = box.scale();
    const InterfaceZoom& zoom = InterfaceZoom::screen();
    // Zoom is applied to the widget's rectangle before the conversion to window pixels. Panels
    // below skip it and convert their rectangle directly.
    auto place = [&](const Widget& w) { return box.toWindow(zoom.shown(w, w.rect)); };
    bool hasPicture = false;
    for (const Widget* w : holder.widgets) {
        // A widget that is switched off does not set hasPicture either, so a button beside a
        // disabled image paints its own face.
        if (!shows(w)) continue;
        switch (w->widgetKind()) {
            case WidgetKind::Panel: {
                const auto* panel = static_cast<const Panel*>(w);
                painter_.roundedRect(box.toWindow(panel->rect), 18 * scale, panel->color);
                break;
            }
            case WidgetKind::Image: {
                const auto* image = static_cast<const Image*>(w);
                drawImage(*image, place(*image), 14 * scale);
                // Set even if the image drew nothing, as with a fill of 0.
                hasPicture = true;
                break;
            }
            case WidgetKind::RawImage: {
                const auto* raw = static_cast<const RawImage*>(w);
                const PixelRect r = place(*raw);
                // The plain rectangle stands in when there is no texture, no picture callback, or
                // the callback returns false.
                if (!raw->texture || !pictures_ || !pictures_(raw->texture, r, raw->color))
                    painter_.fillRect(r, raw->color);
                hasPicture = true;
                break;
            }
            case WidgetKind::Slider: {
                const auto* slider = static_cast<const Slider*>(w);
                const PixelRect r = place(*slider);
                const float radius = r.h / 2;
                painter_.roundedRect(r, radius, slider->backgroundColor);
                // The margin is 12% of the height but at least 2 pixels: 6 for a height of 50, 2
                // for 10. At width 200, height 50 and value 0.5 the fill is (200 - 12) * 0.5 = 94
                // wide.
                const float inset = std::max(2.0f, r.h * 0.12f);
                PixelRect fill{r.x + inset, r.y + inset,
                               (r.w - 2 * inset) * slider->normalizedValue(), r.h - 2 * inset};
                painter_.roundedRect(fill, fill.h / 2, slider->fillColor);
                break;
            }
            case WidgetKind::TextField: {
                const auto* field = static_cast<const TextField*>(w);
                drawField(*field, place(*field), scale * zoom.factor(*field));
                break;
            }
            case WidgetKind::ValueSlider: {
                const auto* drag = static_cast<const ValueSlider*>(w);
                drawValueSlider(*drag, place(*drag), scale * zoom.factor(*drag));
                break;
            }
            case WidgetKind::Joystick: {
                const auto* stick = static_cast<const Joystick*>(w);
                const PixelRect r = place(*stick);
                const Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
                const float radius = r.w / 2;
                painter_.circle(c, radius, {0, 0, 0, 0.28f});
                painter_.ring(c, radius, std::max(2.0f, radius * 0.06f), {1, 1, 1, 0.7f});
                const Vec2 d = stick->direction();
                // A positive direction y moves the knob up, hence the minus in window coordinates.
                // At a deflection of 1 the knob reaches 0.6 + 0.38 = 0.98 of the radius, just
                // inside the rim.
                painter_.circle({c.x + d.x * radius * 0.6f, c.y - d.y * radius * 0.6f},
                                radius * 0.38f, {1, 1, 1, 0.85f});
                break;
            }
            case WidgetKind::Button:
            case WidgetKind::Text:
                break;  // over the background pieces, below
        }
    }
    for (const Widget* w : holder.widgets) {
        if (w->widgetKind() != WidgetKind::Button || !shows(w)) continue;
        const auto* button = static_cast<const Button*>(w);
        drawButton(*button, place(*button), hasPicture, scale * zoom.factor(*button));
    }
    for (const Widget* w : holder.widgets) {
        if (w->widgetKind() != WidgetKind::Text || !shows(w)) continue;
        const auto* text = static_cast<const Text*>(w);
        painter_.text(text->text, static_cast<float>(text->fontSize) * scale * zoom.factor(*text),
                      text->color, place(*text), alignOf(text->alignment));
    }
}

void UiDrawer::drawField(const TextField& field, const PixelRect& r, float scale) {
    const bool focused = field.focused();
    const float radius = std::min(r.h * 0.25f, 16 * scale);
    const float edge = std::max(2.0f, (focused ? 4 : 2) * scale);
    // The border is a full rectangle in the edge colour; the background goes over it, smaller by
    // edge on each side.
    painter_.roundedRect(r, radius, focused ? Color{1, 0.82f, 0.35f, 1} : Color{1, 1, 1, 0.45f});
    painter_.roundedRect({r.x + edge, r.y + edge, r.w - 2 * edge, r.h - 2 * edge}, radius,
                         field.background);
    const float size = static_cast<float>(field.fontSize) * scale;
    const PixelRect inner{r.x + 18 * scale, r.y, r.w - 36 * scale, r.h};
    const bool empty = field.text.empty();
    painter_.text(empty ? field.placeholder : field.text, size,
                  empty ? withAlpha(field.color, 0.45f) : field.color, inner, TextAlign::Left);
    // The text width is capped at the inner width, so with long text the caret stops in the right
    // margin. In an empty field it stands at the start, over the placeholder.
    if (focused) {
        // The caret, after the last letter.
        const float x =
            inner.x + std::min(inner.w, empty ? 0.0f : painter_.textWidth(field.text, size)) +
            3 * scale;
        painter_.fillRect({x, r.y + r.h * 0.2f, std::max(2.0f, 3 * scale), r.h * 0.6f},
                          field.color);
    }
}

void UiDrawer::drawValueSlider(const ValueSlider& slider, const PixelRect& r, float scale) {
    const float share = slider.normalizedValue();
    painter_.roundedRect(r, r.h / 2, slider.backgroundColor);
    // The fill is never narrower than it is high, so its round ends fit: at 400 by 40 a share of
    // 0.05 gives 40, not 20. A share of 0 must be skipped, or it would show that same circle.
    if (share > 0)
        painter_.roundedRect({r.x, r.y, std::max(r.h, r.w * share), r.h}, r.h / 2,
                             slider.fillColor);
    // The knob's centre runs from edge to edge, so at both ends half of it hangs over the track.
    const Vec2 knob{r.x + r.w * share, r.y + r.h / 2};
    const float radius = slider.knobSize() * scale / 2;
    painter_.circle({knob.x, knob.y + 4 * scale}, radius, {0, 0, 0, 0.35f});
    painter_.circle(knob, radius, slider.interactable ? slider.knobColor : kDisabledVeil);
    painter_.ring(knob, radius, std::max(2.0f, 5 * scale), shade(slider.fillColor, 0.6f));
}

void UiDrawer::drawImage(const Image& image, const PixelRect& r, float radius) {
    const float fill = image.drawnFill();
    if (fill <= 0) return;
    // Sprites are used only for images without a fill method. If the callback returns false, the
    // plain rounded rectangle below is drawn instead.
    if (image.fillMethod == FillMethod::None && !image.sprite.empty() && sprites_ &&
        sprites_(image.sprite, r, image.color))
        return;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            // The radius is capped at half the filled width: 200 wide at 0.05 leaves 10, so the
            // radius is at most 5.
            painter_.roundedRect({r.x, r.y, r.w * fill, r.h}, std::min(radius, r.w * fill / 2),
                                 image.color);
            break;
        case FillMethod::Radial:
            painter_.radialRect(r, fill, image.color);
            break;
        case FillMethod::None:
            painter_.roundedRect(r, radius, image.color);
            break;
    }
}

void UiDrawer::drawButton(const Button& button, const PixelRect& r, bool hasPicture, float scale) {
    const bool down = pressed_ == &button && button.interactable;
    if (!hasPicture) {
        const float radius = std::min(r.h * 0.25f, 22 * scale);
        // At rest the face is shorter than the button by lift, leaving a strip of the edge colour
        // under it: with height 100 and scale 1 the face covers 0 to 94 and the edge shows to 100.
        // Pressed, the lift is gone and the darker face moves down by 4.
        const float lift = down ? 0 : 6 * scale;
        painter_.roundedRectUnder({r.x, r.y + lift, r.w, r.h - lift}, kButtonEdge,
                                  {r.x, r.y + (down ? 4 * scale : 0), r.w, r.h - lift},
                                  down ? shade(kButtonFace, 0.85f) : kButtonFace, radius);
    } else if (down) {
        // The picture was already painted in drawObject's first pass, so a press only darkens it.
        painter_.roundedRect(r, 14 * scale, {0, 0, 0, 0.25f});
    }
    if (!button.label.empty()) {
        const float size = std::min(r.h * 0.42f, 46 * scale);
        // The label's box follows the face: shorter by the strip below when the button paints its
        // own face, and 4 lower while pressed.
        const PixelRect inner{r.x + r.w * 0.06f, r.y + (down ? 4 * scale : 0), r.w * 0.88f,
                              r.h - (hasPicture ? 0 : 6 * scale)};
        const Color ink = hasPicture ? Color{1, 1, 1, 1} : Color{0.25f, 0.12f, 0.03f, 1};
        if (hasPicture)
            painter_.text(button.label, size, {0, 0, 0, 0.55f},
                          {inner.x + 2 * scale, inner.y + 2 * scale, inner.w, inner.h},
                          TextAlign::Center);
        painter_.text(button.label, size, ink, inner, TextAlign::Center);
    }
    // Drawn after the label so that it dims too, but before the shortcut badge, which keeps its
    // full colours.
    if (!button.interactable) painter_.roundedRect(r, 14 * scale, kDisabledVeil);
    if (!button.shortcut.empty()) {
        // The key for desktop players, in a small badge on the top-right corner.
        const float size = 24 * scale;
        // The badge is at least as wide as it is high, so one narrow letter gets a circle: at
        // scale 1 a text 10 wide gives 31.2, one 40 wide gives 54.4.
        const float w =
            std::max(size * 1.3f, painter_.textWidth(button.shortcut, size) + size * 0.6f);
        const PixelRect badge{r.x + r.w - w + 4 * scale, r.y - 8 * scale, w, size * 1.3f};
        painter_.roundedRect(badge, badge.h / 2, withAlpha({0.1f, 0.1f, 0.12f, 1}, 0.85f));
        painter_.text(button.shortcut, size, {1, 1, 0.85f, 1}, badge, TextAlign::Center);
    }
}

}  // namespace village
