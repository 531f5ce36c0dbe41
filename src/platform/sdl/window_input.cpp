/*
 * Applies the window's queued events to the scene's widgets and to the shared touch device. Once a
 * frame the queue is emptied in order of arrival, and then the held arrow keys steer the joystick.
 * A press on anything but a text field makes a finger record that remembers which stick, slider or
 * button was hit; later moves and the release act on that record, not on what lies under the
 * finger by then. Widgets can vanish between events, so the remembered pointers are looked up in
 * the scene before use. The lookups by point or key pass over widgets outside the top modal
 * screen.
 */
#include "platform/sdl/window_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/scene/scene.h"
#include "platform/sdl/modal.h"
#include "platform/ui/button.h"
#include "platform/ui/interface_zoom.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text_field.h"
#include "platform/ui/touch_input.h"
#include "platform/ui/value_slider.h"

namespace village {
namespace {

// Compares byte by byte without regard to case. The cast matters because tolower is undefined for
// negative char values.
bool sameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Both spellings count as one key, so a button labelled "Esc" answers to "Escape".
bool isEscape(const std::string& k) {
    return sameKey(k, "Escape") || sameKey(k, "Esc");
}

bool usable(const Button& b) {
    return b.interactable && b.isActiveAndEnabled();
}

// Whether `p` lies inside the rectangle grown to a fingertip.
bool withinReach(const RectLayout& r, Vec2 p) {
    // A button 60 wide grows by (110 - 60) / 2 = 25 on each side; one of 110 or more does not
    // grow.
    const float growX = std::max(0.0f, WindowInput::kMinTarget - r.size.x) / 2;
    const float growY = std::max(0.0f, WindowInput::kMinTarget - r.size.y) / 2;
    const float dx =
        std::max({r.position.x - growX - p.x, 0.0f, p.x - (r.position.x + r.size.x + growX)});
    const float dy =
        std::max({r.position.y - growY - p.y, 0.0f, p.y - (r.position.y + r.size.y + growY)});
    return dx <= 0 && dy <= 0;
}

// Compares addresses only and never follows `w`, so it may be asked about a widget that has since
// been destroyed.
template <class T>
bool stillThere(const Scene& scene, const T* w) {
    if (!w) return false;
    for (T* x : scene.findAll<T>())
        if (x == w) return true;
    return false;
}

}  // namespace

// A direct hit returns at once, even if the grown edge of a button above it was met earlier; the
// nearest centre decides only when no button contains the point. Buttons that are shown but not
// interactable are found as well, and the press handling relies on that to let them swallow
// touches.
Button* WindowInput::buttonAt(const Scene& scene, Vec2 p) {
    Button* near = nullptr;
    float nearest = 0;
    const auto buttons = scene.findAll<Button>();
    const GameObject* modal = topModal(scene);
    const InterfaceZoom& zoom = InterfaceZoom::screen();
    // The last one drawn is on top.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        Button* b = *it;
        if (!b->enabled() || (modal && !within(b->gameObject(), *modal))) continue;
        // The point is converted for each button separately, since the conversion depends on the
        // widget.
        const Vec2 at = zoom.toLayout(*b, p);
        if (b->rect.contains(at)) return b;
        if (withinReach(b->rect, at)) {
            const float d = Vec2::distance(b->rect.center(), at);
            if (!near || d < nearest) {
                near = b;
                nearest = d;
            }
        }
    }
    return near;
}

// Unlike a button, a slider that is not interactable is passed over, so the touch can reach what
// lies beneath it.
ValueSlider* WindowInput::sliderAt(const Scene& scene, Vec2 p) {
    const auto sliders = scene.findAll<ValueSlider>();
    const GameObject* modal = topModal(scene);
    for (auto it = sliders.rbegin(); it != sliders.rend(); ++it) {
        ValueSlider* s = *it;
        if (s->enabled() && s->interactable && (!modal || within(s->gameObject(), *modal)) &&
            s->touchArea().contains(InterfaceZoom::screen().toLayout(*s, p)))
            return s;
    }
    return nullptr;
}

bool WindowInput::pause(Scene& scene) {
    if (topModal(scene)) return false;  // a screen is up already: nothing runs behind it
    // Pausing goes through the button, so it runs the same action as a tap; a scene without that
    // button answers false.
    Button* b = findButton(scene, "pauseGame");
    return b && b->press();
}

// Searches from the last button back, so of two with the same shortcut the later one wins. Buttons
// without a shortcut are skipped, so an empty key name matches nothing.
Button* WindowInput::shortcutButton(const Scene& scene, const std::string& key) {
    const auto buttons = scene.findAll<Button>();
    const GameObject* modal = topModal(scene);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if (usable(**it) && !(*it)->shortcut.empty() &&
            (!modal || within((*it)->gameObject(), *modal)) &&
            (isEscape(key) ? isEscape((*it)->shortcut) : sameKey((*it)->shortcut, key)))
            return *it;
    return nullptr;
}

TextField* WindowInput::fieldAt(const Scene& scene, Vec2 p) {
    const GameObject* modal = topModal(scene);
    for (TextField* f : scene.findAll<TextField>())
        if (f->enabled() && f->rect.contains(InterfaceZoom::screen().toLayout(*f, p)) &&
            (!modal || within(f->gameObject(), *modal)))
            return f;
    return nullptr;
}

// The pointer leads into `fingers_` and holds only until that list next changes.
WindowInput::Finger* WindowInput::finger(long long id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// Moves do not touch the remembered button, so it is still reported after the finger has slid off
// it.
const Button* WindowInput::pressed() const {
    for (const Finger& f : fingers_)
        if (f.button) return f.button;
    return nullptr;
}

void WindowInput::apply(Scene& scene) {
    if (scene_ != &scene) {
        // A new scene: nothing a finger held belongs to it any more.
        fingers_.clear();
        TouchInput::device().clear();
        scene_ = &scene;
    }
    TouchInput::device().beginFrame();
    std::vector<InputEvent> events;
    // The queue is swapped out before any handler runs, so an event queued by a button's action
    // waits for the next frame and cannot disturb this loop.
    events.swap(pending_);
    for (const InputEvent& e : events) handle(scene, e);

    // After the keys are let go, `keySteering_` is still true for one frame, so the zero direction
    // is sent once and the stick stops. From then on the keys leave the stick alone.
    const bool steering = keyDirection_.x != 0 || keyDirection_.y != 0;
    if (steering || keySteering_) {
        if (Joystick* stick = scene.findFirst<Joystick>()) {
            bool held = false;
            for (const Finger& f : fingers_) held = held || f.stick == stick;
            // A finger on the stick wins over the keys.
            if (!held) stick->setDirection(keyDirection_);
        }
    }
    keySteering_ = steering;
}

void WindowInput::handle(Scene& scene, const InputEvent& e) {
    TouchInput& touches = TouchInput::device();
    const InterfaceZoom& zoom = InterfaceZoom::screen();
    switch (e.kind) {
        case InputEvent::Kind::Press: {
            // The keyboard follows the taps: to the field tapped, away from it otherwise.
            if (TextField* field = fieldAt(scene, e.position)) {
                // No finger record is made for a field, so the later release presses no button and
                // makes no world tap.
                field->focus();
                touches.press(e.finger, e.position);
                touches.holdForInterface(e.finger);
                break;
            }
            if (TextField* held = TextField::focusedIn(scene)) held->blur();
            touches.press(e.finger, e.position);
            Finger f{e.finger, e.position};
            for (Joystick* stick : scene.findAll<Joystick>()) {
                if (stick->enabled() && stick->rect.contains(zoom.toLayout(*stick, e.position))) {
                    f.stick = stick;
                    stick->drag(zoom.toLayout(*stick, e.position));
                }
            }
            // The joystick comes first, then a slider, then a button, so one finger holds at most
            // one kind of widget.
            if (!f.stick && (f.slider = sliderAt(scene, e.position)))
                f.slider->drag(zoom.toLayout(*f.slider, e.position));
            if (!f.stick && !f.slider) {
                f.button = buttonAt(scene, e.position);
                // A button that cannot be used is not remembered, yet the second lookup below
                // still finds it and keeps the touch from the world.
                if (f.button && !usable(*f.button)) f.button = nullptr;
            }
            // Drops a record left under this id, should its release not have arrived, so that an
            // id has one record.
            std::erase_if(fingers_, [&](const Finger& g) { return g.id == e.finger; });
            // A button, once hit, swallows the touch: the world under it sees no tap, and the
            // field does not pan with it, nor with a finger on the joystick.
            const bool onInterface = f.button || buttonAt(scene, e.position);
            // 24 * 100 = 2400 is far over the tap limit, and a move can only raise the travel, so
            // this touch cannot end as a world tap.
            f.travel = onInterface ? kTapSlop * 100 : 0;
            if (onInterface || f.stick || f.slider) touches.holdForInterface(e.finger);
            fingers_.push_back(f);
            break;
        }
        case InputEvent::Kind::Move: {
            touches.move(e.finger, e.position);
            if (Finger* f = finger(e.finger)) {
                // The farthest distance from the start, not the length of the path: a finger that
                // goes 30 out and comes back still counts as a drag.
                f->travel = std::max(f->travel, Vec2::distance(f->start, e.position));
                if (f->stick && stillThere(scene, f->stick))
                    f->stick->drag(zoom.toLayout(*f->stick, e.position));
                if (f->slider && stillThere(scene, f->slider))
                    f->slider->drag(zoom.toLayout(*f->slider, e.position));
            }
            break;
        }
        case InputEvent::Kind::Release:
        case InputEvent::Kind::Cancel: {
            const bool canceled = e.kind == InputEvent::Kind::Cancel;
            touches.release(e.finger, e.position, canceled);
            Finger* f = finger(e.finger);
            if (!f) break;
            if (f->stick && stillThere(scene, f->stick)) f->stick->release();
            if (f->slider && stillThere(scene, f->slider)) f->slider->release();
            // The finger must lift where the same button would be hit, so sliding off cancels the
            // press and sliding back restores it. The lookup also refuses the button if a modal
            // screen has come up over it meanwhile.
            if (!canceled && f->button && stillThere(scene, f->button) &&
                buttonAt(scene, e.position) == f->button)
                f->button->press();
            else if (!canceled && !f->stick && !f->slider && !f->button && f->travel < kTapSlop &&
                     onWorldTap)
                onWorldTap(e.position);
            std::erase_if(fingers_, [&](const Finger& g) { return g.id == e.finger; });
            break;
        }
        case InputEvent::Kind::Text: {
            if (TextField* field = TextField::focusedIn(scene)) field->type(e.key);
            break;
        }
        case InputEvent::Kind::Key: {
            if (TextField* field = TextField::focusedIn(scene)) {
                // The letters arrive as text; only the editing keys mean something here.
                if (sameKey(e.key, "Backspace"))
                    field->erase();
                else if (sameKey(e.key, "Return") || sameKey(e.key, "Enter") ||
                         sameKey(e.key, "Keypad Enter"))
                    field->submit();
                else if (isEscape(e.key))
                    field->blur();
                // Leaves for the other keys too, so typing a letter in a field does not fire the
                // button that has it as a shortcut.
                break;
            }
            if (isEscape(e.key)) {
                // On a screen, Escape is its own "Esc" button (resume); in play it pauses.
                if (topModal(scene)) {
                    if (Button* b = shortcutButton(scene, "Esc")) b->press();
                } else {
                    pause(scene);
                }
                break;
            }
            if (Button* b = shortcutButton(scene, e.key)) b->press();
            break;
        }
        case InputEvent::Kind::FocusLost: {
            if (TextField* held = TextField::focusedIn(scene)) held->blur();
            // Pausing runs a button's action, which may change the scene; the sticks and sliders
            // are therefore checked after it.
            pause(scene);
            for (Finger& f : fingers_) {
                // Released as canceled, so the touch does not count as completed; remembered
                // buttons are dropped without being pressed.
                touches.release(f.id, f.start, true);
                if (f.stick && stillThere(scene, f.stick)) f.stick->release();
                if (f.slider && stillThere(scene, f.slider)) f.slider->release();
            }
            fingers_.clear();
            break;
        }
    }
}

}  // namespace village
