#pragma once
// A one-line text field: a name, a room name, a number. A tap on it takes the keyboard (on a
// touch device the on-screen one shows); typed text goes to the field that has it, Backspace
// takes back the last letter and Return gives the keyboard up. One screen, one keyboard: at most
// one field in the process holds it at a time.

#include <functional>
#include <string>

#include "platform/ui/widget.h"

namespace village {

class Scene;

class TextField : public Widget {
    VILLAGE_BEHAVIOUR(TextField)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::TextField; }
    std::string text;
    std::string placeholder;  // shown greyed while the field is empty
    int maxLength = 24;       // letters (not bytes)
    int maxBytes = 0;         // bytes of UTF-8 at most; 0: no bound but the letters'
    bool digitsOnly = false;
    int fontSize = 40;
    Color color{1, 1, 1, 1};
    Color background{0.05f, 0.06f, 0.1f, 0.9f};
    // Runs when the player presses Return in the field.
    std::function<void()> onSubmit;

    // Takes the keyboard; the one that held it gives it up.
    void focus();
    void blur();
    bool focused() const;

    // Adds typed text at the end: control characters are dropped, other letters kept while the
    // field has room, only 0 to 9 in a digits-only field. Answers whether anything was added.
    bool type(const std::string& utf8);
    // Takes back the last letter (a whole multi-byte letter).
    void erase();
    void submit();

    // The field that holds the keyboard, or null; only one of `scene`'s shown fields counts.
    static TextField* focusedIn(const Scene& scene);
    // Told when the keyboard is taken (with the field's rectangle, so an on-screen keyboard can
    // keep clear of it) and when it is given up: the window starts and stops its text input.
    using KeyboardHook = std::function<void(bool shown, const RectLayout& field)>;
    static void setKeyboardHook(KeyboardHook hook);

    void onDisable() override;
    void onDestroy() override;
    void visit(Fields& f) override;
};

// Letters (code points) in a UTF-8 text.
std::size_t letterCount(const std::string& utf8);

}  // namespace village
