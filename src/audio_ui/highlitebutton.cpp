/*
 * Keeps the three order buttons' images and frames in step with the order last chosen. start sets
 * the defence look and finds the sound manager; after that highlite does the changes, usually
 * called by name through the operation.
 */
#include "audio_ui/highlitebutton.h"

#include "audio_ui/audioManage.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"

namespace village {
namespace {

void setAlpha(const Ref<Image>& image, float alpha) {
    // The whole colour is replaced, so any tint on the image turns white.
    if (Image* i = image.get()) i->color = {1, 1, 1, alpha};
}

}  // namespace

void highlitebutton::light(const Ref<GameObject>& lit) {
    for (const Ref<GameObject>* frame : {&backFrame, &defenceFrame, &attackFrame}) {
        // Compares addresses, not targets: lit must be one of the three frame members themselves,
        // as a copy would match none and hide them all.
        if (GameObject* o = frame->get()) o->setActive(frame == &lit);
    }
}

void highlitebutton::start() {
    audioManage = findFirst<village::audioManage>();
    if (Image* d = defeance.get()) d->color.a = kDimmed;
    light(defenceFrame);
}

void highlitebutton::highlite(const std::string& btn) {
    // Points at the member for the pressed button, or null for an unknown name, which leaves
    // images and frames as they were.
    const Ref<Image>* pressed = btn == "back"      ? &back
                                : btn == "defence" ? &defeance
                                : btn == "attack"  ? &attack
                                                   : nullptr;
    if (pressed) {
        for (const Ref<Image>* image : {&back, &defeance, &attack})
            setAlpha(*image, image == pressed ? kDimmed : 1.0f);
        light(pressed == &back ? backFrame : pressed == &attack ? attackFrame : defenceFrame);
    }
    // Outside the test above, so an unknown name is still heard.
    if (village::audioManage* a = audioManage.get()) a->play("button");
}

void highlitebutton::visit(Fields& f) {
    f("back", back);
    f("defeance", defeance);
    f("attack", attack);
    f("audioManage", audioManage);
    f("backFrame", backFrame);
    f("defenceFrame", defenceFrame);
    f("attackFrame", attackFrame);
}

void highlitebutton::operations(Operations& ops) {
    ops.withArgument("highlite", [this](const std::string& btn) { highlite(btn); });
}

}  // namespace village
