/*
 * Passes a sound's name on to the audio manager found at start, replacing one name for tree
 * cutters.
 */
#include "audio_ui/soundManage.h"

#include "audio_ui/audioManage.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"

namespace village {

void soundManage::start() {
    audioManage = findFirst<village::audioManage>();
}

void soundManage::visit(Fields& f) {
    f("audioManage", audioManage);
    f("isTree", isTree);
}

void soundManage::operations(Operations& ops) {
    ops.withArgument("play", [this](const std::string& song) { play(song); });
}

void soundManage::play(std::string song) {
    // The swap changes only this call's own copy of the name; other names pass unchanged.
    if (song == "mine" && isTree) song = "treecut";
    if (village::audioManage* a = audioManage.get()) a->play(song);
}

}  // namespace village
