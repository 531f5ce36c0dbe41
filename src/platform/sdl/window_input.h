#pragma once
// Turns the window's events into the game's input, in the frame's input step:
//   - fingers and the mouse (the mouse drives the first touch) feed TouchInput;
//   - a finger lifted over the button it came down on presses it (hit areas grow to a fingertip);
//   - a finger that comes down on the joystick steers it until it lifts; arrow keys steer it too;
//   - a finger that comes down on a slider drags it until it lifts;
//   - a short tap on the field goes to `onWorldTap` (reference pixels);
//   - a key presses the shown button whose shortcut it is; Escape pauses through the scene's
//     "pauseGame" button, and on a modal screen (modal.h) presses its "Esc" button (resume);
//   - while a modal screen is up only its own buttons take taps and keys;
//   - losing the focus pauses the same way;
//   - a tap on a text field gives it the keyboard, a tap elsewhere takes it back; while a field
//     holds it, typed text goes there, Backspace erases, Return submits, Escape lets go, and no
//     key presses a button.
// Events are collected as they arrive and applied in the engine's Input phase, so button actions
// run where the frame order puts them.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/vec2.h"

namespace village {

class Button;
class Joystick;
class Scene;
class TextField;
class ValueSlider;

struct InputEvent {
    enum class Kind { Press, Move, Release, Cancel, Key, FocusLost, Text };
    Kind kind = Kind::Press;
    long long finger = 0;  // -1 for the mouse
    Vec2 position;         // reference pixels
    std::string key;       // Key: the key's name as the shortcut labels write it ("S", "1", "Esc");
                           // Text: the typed text, UTF-8
};

class WindowInput {
  public:
    // Smallest hit area of a button, reference pixels: about a fingertip on a phone held sideways.
    static constexpr float kMinTarget = 110;
    // A touch that travels less than this (reference pixels) is a tap, not a drag.
    static constexpr float kTapSlop = 24;

    void queue(InputEvent e) { pending_.push_back(std::move(e)); }
    // Applies the queued events to the scene; call in the Input phase.
    void apply(Scene& scene);
    // Held arrow keys, as a direction (x right, y up); applied with the events.
    void setKeyDirection(Vec2 d) { keyDirection_ = d; }

    std::function<void(Vec2 referencePoint)> onWorldTap;

    const Button* pressed() const;
    // The button a finger at `p` would press: inside a button first, else within a fingertip of it.
    static Button* buttonAt(const Scene& scene, Vec2 p);
    static bool pause(Scene& scene);
    static Button* shortcutButton(const Scene& scene, const std::string& key);
    // The shown text field under `p`, or null.
    static TextField* fieldAt(const Scene& scene, Vec2 p);
    // The slider a finger at `p` would take, on top first, or null.
    static ValueSlider* sliderAt(const Scene& scene, Vec2 p);

  private:
    struct Finger {
        long long id;
        Vec2 start;
        float travel = 0;
        Button* button = nullptr;  // checked against the scene before use
        Joystick* stick = nullptr;
        ValueSlider* slider = nullptr;
    };
    void handle(Scene& scene, const InputEvent& e);
    Finger* finger(long long id);

    std::vector<InputEvent> pending_;
    std::vector<Finger> fingers_;
    Vec2 keyDirection_;
    bool keySteering_ = false;
    const Scene* scene_ = nullptr;
};

}  // namespace village
