/*
 * Passes clicks on one look to its panel and switches the check mark and lock overlay. The lock
 * flag picks the panel call: changeskintemp while locked, changeSkin once unlock has run.
 */
#include "progression/SkinButton.h"

#include "platform/scene/operations.h"
#include "progression/skin.h"

namespace village {

void SkinButton::start() {
    change(false);
}

void SkinButton::visit(Fields& f) {
    f("checkmark", checkmark);
    f("skin", skin);
    f("unlockskin", unlockskin);
    f("lockskin", lockskin);
    f("index", index);
    f("details", details);
    f("price", price);
}

void SkinButton::operations(Operations& ops) {
    ops("click", [this] { click(); });
}

void SkinButton::click() {
    // Qualified because the member skin hides the class name here.
    village::skin* panel = skin.get();
    if (!panel) return;
    if (lockskin)
        panel->changeskintemp(index);
    else
        panel->changeSkin(index);
}

void SkinButton::unlock() {
    lockskin = false;
    if (GameObject* o = unlockskin.get()) o->setActive(false);
}

void SkinButton::change(bool b) {
    if (GameObject* o = checkmark.get()) o->setActive(b);
}

}  // namespace village
