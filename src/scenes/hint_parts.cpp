/*
 * Reads and checks the hints file and builds the hint overlay from it. addFirstGameHints first
 * decides whether hints are due, then creates one hintOverlay, hands it the game's hub, retreat,
 * army and level manager, and gives it a card of arrows, frame, panel, caption and buttons. The
 * parts get no position here: the overlay holds them together with the sequence and works them
 * from then on.
 */
#include "scenes/hint_parts.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "audio_ui/hintOverlay.h"
#include "combat/back.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/levelManage.h"
#include "core/keys.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"

namespace village {
namespace {

Image& arrow(Scene& scene, const char* sprite, GameObject& card) {
    Image& i = scene.createObject(sprite, &card).addComponent<Image>();
    i.sprite = sprite;
    return i;
}

// The operation is bound by name, so op must match one that hintOverlay declares; the compiler
// does not check it.
Button& cardButton(Scene& scene, const char* name, const char* caption, const char* key,
                   GameObject& card, hintOverlay& overlay, const char* op) {
    Button& b = scene.createObject(name, &card).addComponent<Button>();
    b.label = caption;
    b.shortcut = key;
    b.bind(overlay, op);
    return b;
}

}  // namespace

std::optional<HintsFile> readHintsFile(std::string* error) {
    const std::string path = dataFolder() + "/hints.json";
    std::ifstream in(path);
    // With exceptions off, broken JSON comes back as a discarded value, which the next test turns
    // into an error.
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    if (!in || file.is_discarded() || !file.is_object()) {
        if (error) *error = path + ": missing or not JSON";
        return std::nullopt;
    }
    std::string why;
    auto hints = hintSequence::parse(file, &why);
    if (!hints) {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    }
    HintsFile out;
    out.hints = std::move(*hints);
    // Keys the file lacks keep the defaults declared in HintsFile: level 1, armyReady 5, raidLine
    // -8.
    out.level = file.value("level", out.level);
    out.armyReady = file.value("armyReady", out.armyReady);
    out.raidLine = file.value("raidLine", out.raidLine);
    return out;
}

void addFirstGameHints(Scene& scene, spondAll& hub, back& retreat, spondenemy& army,
                       levelManage& manager, int level, bool force) {
    Settings& settings = scene.engine().settings();
    // Tested before the file is read, so a profile that is done with the hints costs no file
    // access.
    if (!force && keys::get(settings, keys::hintsSeen) != 0) return;
    std::string error;
    std::optional<HintsFile> file = readHintsFile(&error);
    if (!file) {
        debugLog("hints: " + error);
        return;
    }
    // With the default level 1, a game at level 2 gets no hints unless force is set.
    if (!force && level != file->level) return;

    GameObject& root = scene.createObject("hints");
    hintOverlay& overlay = root.addComponent<hintOverlay>();
    overlay.hub = &hub;
    overlay.retreat = &retreat;
    overlay.army = &army;
    overlay.level = &manager;
    overlay.armyReady = file->armyReady;
    overlay.raidLine = file->raidLine;
    // Moves the list out of file, so file->hints must not be read after this.
    overlay.sequence = hintSequence(std::move(file->hints));

    GameObject& card = scene.createObject("hint card", &root);
    overlay.card = &card;
    overlay.arrowDown = &arrow(scene, "hint.down", card);
    overlay.arrowRight = &arrow(scene, "hint.right", card);
    for (Ref<Panel>& side : overlay.frame) {
        Panel& p = scene.createObject("hint frame", &card).addComponent<Panel>();
        p.color = {1, 0.85f, 0.15f, 1};
        side = &p;
    }
    // Created before the caption and the buttons, so that they draw over it.
    Panel& panel = scene.createObject("hint panel", &card).addComponent<Panel>();
    panel.color = {0.08f, 0.06f, 0.04f, 0.85f};
    overlay.panel = &panel;
    Text& caption = scene.createObject("hint caption", &card).addComponent<Text>();
    caption.fontSize = 38;
    caption.alignment = TextAlignment::Left;
    caption.color = {1, 0.97f, 0.88f, 1};
    overlay.caption = &caption;
    overlay.skipButton = &cardButton(scene, "hint skip", "SKIP HINTS", "", card,
                                     overlay, "skip");
    overlay.next = &cardButton(scene, "hint next", "NEXT", "Return", card, overlay, "next");
}

}  // namespace village
