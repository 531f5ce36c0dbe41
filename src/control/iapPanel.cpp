/*
 * Raises a message by switching on the panel object and its background and writing the caption;
 * the "ok" operation switches both off and leaves the caption as it was. Each of the three
 * references may be empty, and that part is then skipped.
 */
#include "control/iapPanel.h"

#include "platform/scene/operations.h"

namespace village {

void iapPanel::visit(Fields& f) {
    f("text", text);
    f("Image", Image);
    f("obj", obj);
}

void iapPanel::operations(Operations& ops) {
    ops("ok", [this] { ok(); });
}

void iapPanel::show(const std::string& txt) {
    if (GameObject* o = obj.get()) o->setActive(true);
    if (village::Image* i = Image.get()) i->setEnabled(true);
    if (village::Text* t = text.get()) t->text = txt;
}

void iapPanel::ok() {
    if (GameObject* o = obj.get()) o->setActive(false);
    if (village::Image* i = Image.get()) i->setEnabled(false);
}

}  // namespace village
