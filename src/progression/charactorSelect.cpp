/*
 * Switches the skin shop between its panels and, when resetskin is given a new panel, makes the
 * previously opened one go back to its stored look. The scene reaches select and setName as named
 * operations with a text argument.
 */
#include "progression/charactorSelect.h"

#include <charconv>

#include "platform/scene/operations.h"
#include "progression/skin.h"

namespace village {

void charactorSelect::visit(Fields& f) {
    f("skinname", skinname);
    f("charactors", charactors);
    f("skin", skin);
}

void charactorSelect::operations(Operations& ops) {
    ops.withArgument("select", [this](const std::string& a) {
        int i = -1;
        auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), i);
        // The whole argument must be a number: "2" selects panel 2, while "2x" or an empty text
        // changes nothing.
        if (ec == std::errc() && p == a.data() + a.size()) select(i);
    });
    ops.withArgument("setName", [this](const std::string& a) { setName(a); });
}

void charactorSelect::select(int i) {
    // An index that matches no panel hides them all.
    for (std::size_t j = 0; j < charactors.size(); ++j)
        if (GameObject* panel = charactors[j].get()) panel->setActive(static_cast<int>(j) == i);
}

void charactorSelect::setName(const std::string& s) {
    if (Text* t = skinname.get()) t->text = s;
}

void charactorSelect::resetskin(village::skin* sk) {
    // A panel that never loaded has no preview to undo, and its index is not the stored one.
    if (village::skin* last = skin.get(); last && last->loaded()) last->changeSkin(last->index);
    skin = sk;
}

}  // namespace village
