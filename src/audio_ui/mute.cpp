/*
 * Draws one of two sprites for an on/off setting that the audio manager holds, and switches that
 * setting when pressed. The button keeps no state of its own: start finds the manager and draws
 * the current state, and each press asks the manager again. With no manager found, both leave the
 * picture alone.
 */
#include "audio_ui/mute.h"

#include "audio_ui/audioManage.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"

namespace village {

void mute::start() {
    audioManage = findFirst<village::audioManage>();
    village::audioManage* a = audioManage.get();
    if (!a) return;
    switch (btnType) {
        case type::sound:
            show(a->isSound() ? sound : nosound);
            break;
        case type::music:
            show(a->isMusic() ? sound : nosound);
            break;
    }
}

void mute::visit(Fields& f) {
    f("audioManage", audioManage);
    f("sound", sound);
    f("nosound", nosound);
    f("ImageEditor", ImageEditor);
    f("btnType", btnType);
}

void mute::operations(Operations& ops) {
    ops("MusicVoioumChange", [this] { MusicVoioumChange(); });
}

void mute::MusicVoioumChange() {
    village::audioManage* a = audioManage.get();
    if (!a) return;
    // The picture shows the state after the switch.
    switch (btnType) {
        case type::sound:
            // The state is read before the switch, so the sprites are chosen the other way round
            // from start. Switching first would leave the picture showing the opposite state.
            show(a->isSound() ? nosound : sound);
            a->voloumChange();
            break;
        case type::music:
            show(a->isMusic() ? nosound : sound);
            a->MusicVoioumChange();
            break;
    }
}

void mute::show(const std::string& sprite) {
    if (Image* image = ImageEditor.get()) image->sprite = sprite;
}

}  // namespace village
