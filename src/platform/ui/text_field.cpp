/*
 * Edits a line of UTF-8 text and tracks which field owns the keyboard. One process-wide pointer
 * names the owner; focus and blur move it and tell the hook, and submit, disabling and destroying
 * all go through blur, so the pointer is let go with the field. Text is added and removed by whole
 * letters.
 */
#include "platform/ui/text_field.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace village {
namespace {

TextField*& holder() {
    static TextField* field = nullptr;
    return field;
}

TextField::KeyboardHook& keyboardHook() {
    static TextField::KeyboardHook hook;
    return hook;
}

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 letter starting with `lead`; 0 for a byte that cannot start one.
std::size_t letterBytes(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they count as broken.
    if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
    return 0;
}

}  // namespace

std::size_t letterCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if (!continuation(c)) ++n;
    return n;
}

void TextField::focus() {
    if (holder() == this) return;
    // The old field blurs first, so the hook hears false for it before true for this one.
    if (holder()) holder()->blur();
    holder() = this;
    if (keyboardHook()) keyboardHook()(true, rect);
}

void TextField::blur() {
    if (holder() != this) return;
    // Cleared before the hook runs, so code in the hook already finds this field unfocused.
    holder() = nullptr;
    if (keyboardHook()) keyboardHook()(false, rect);
}

bool TextField::focused() const {
    return holder() == this;
}

bool TextField::type(const std::string& utf8) {
    bool added = false;
    std::size_t letters = letterCount(text);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t n = letterBytes(lead);
        // A letter cut short by the end of the input is not whole, and its bytes are skipped one
        // by one.
        bool whole = n > 0 && i + n <= utf8.size();
        for (std::size_t k = 1; whole && k < n; ++k)
            whole = continuation(static_cast<unsigned char>(utf8[i + k]));
        if (!whole) {  // a broken sequence: skip the byte
            ++i;
            continue;
        }
        const bool control = n == 1 && (lead < 0x20 || lead == 0x7F);
        const bool refused = control || (digitsOnly && (lead < '0' || lead > '9'));
        // Both limits must hold. With maxBytes 10 and 9 bytes used, a two-byte letter is refused,
        // yet a one-byte letter after it still fits.
        const bool room = letters < static_cast<std::size_t>(maxLength) &&
                          (maxBytes <= 0 || text.size() + n <= static_cast<std::size_t>(maxBytes));
        if (!refused && room) {
            text.append(utf8, i, n);
            ++letters;
            added = true;
        }
        i += n;
    }
    return added;
}

void TextField::erase() {
    if (text.empty()) return;
    // Walks back over continuation bytes to the lead byte: in a three-byte text of "a" and a
    // two-byte letter, end goes from 2 to 1, leaving "a".
    std::size_t end = text.size() - 1;
    while (end > 0 && continuation(static_cast<unsigned char>(text[end]))) --end;
    text.erase(end);
}

void TextField::submit() {
    // Blurs first, so an onSubmit that focuses a field keeps that focus.
    blur();
    if (onSubmit) onSubmit();
}

TextField* TextField::focusedIn(const Scene& scene) {
    TextField* f = holder();
    if (!f || !f->isActiveAndEnabled() || &f->scene() != &scene) return nullptr;
    return f;
}

void TextField::setKeyboardHook(KeyboardHook hook) {
    keyboardHook() = std::move(hook);
}

void TextField::onDisable() {
    blur();
}

void TextField::onDestroy() {
    blur();
}

void TextField::visit(Fields& f) {
    visitRect(f);
    f("text", text);
    f("placeholder", placeholder);
    f("maxLength", maxLength);
    f("maxBytes", maxBytes);
    f("digitsOnly", digitsOnly);
    f("fontSize", fontSize);
    f("color", color);
    f("background", background);
}

}  // namespace village
