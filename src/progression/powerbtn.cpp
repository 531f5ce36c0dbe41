/*
 * Shows one offer's price and passes a tap on to the shop, which answers by calling setSelect on
 * this offer and on the one selected before it.
 */
#include "progression/powerbtn.h"

#include "platform/animation/animator.h"
#include "platform/scene/operations.h"

namespace village {

void powerbtn::start() {
    if (Text* t = gemTxt.get()) t->text = std::to_string(gem);
}

void powerbtn::visit(Fields& f) {
    f("detail", detail);
    f("gem", gem);
    f("gemTxt", gemTxt);
    f("amount", amount);
    f("btn", btn);
    f("powerPanel", powerPanel);
    f("highlight", highlight);
}

void powerbtn::operations(Operations& ops) {
    ops("select", [this] { select(); });
}

void powerbtn::select() {
    if (village::powerPanel* shop = powerPanel.get()) shop->btnSelect(btn);
}

void powerbtn::setSelect(bool on) {
    if (Animator* a = getComponent<Animator>()) a->SetBool("select", on);
    if (GameObject* h = highlight.get()) h->setActive(on);
}

// Reads the bool back from the animator, so an offer without one reports false even while its
// highlight object is shown.
bool powerbtn::selected() const {
    const Animator* a = getComponent<Animator>();
    return a && a->GetBool("select");
}

}  // namespace village
