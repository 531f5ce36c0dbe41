/*
 * Plays named sounds through one AudioSource per table entry and keeps a single manager alive
 * across scenes. awake settles which manager survives and builds the players; start then plays the
 * theme and applies the saved switches, so it needs those players. The toggles change the volume
 * in the table first and push it to the player afterwards, which lets isMusic and isSound answer
 * from the table alone. The plays_ counter links play with the button hook, which adds a click to
 * presses that started no sound.
 */
#include "audio_ui/audioManage.h"

#include "core/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"

namespace village {
namespace {

// The volumes that mean "on"; the toggles switch an entry only between 0 and these exact values,
// so an entry the scene set to anything else keeps its level.
constexpr float kThemeOn = 0.3f;
constexpr float kEffectOn = 1.0f;
constexpr float kWorkLoopOn = 0.3f;

// These two entries switch between 0 and 0.3 instead of 0 and 1, and they have no say in the saved
// sound setting.
bool isWorkLoop(const std::string& name) {
    return name == "catwalk" || name == "mine";
}

// The visitors know plain values and lists of them, so the table goes out as one list per column,
// written back afterwards (a copy's remapped players come back this way).
template <class T, class Get>
void visitColumn(Fields& f, std::string_view name, std::vector<sound>& table, Get get) {
    std::vector<T> column;
    column.reserve(table.size());
    for (sound& s : table) column.push_back(get(s));
    f(name, column);
    // The visitor may change the column's length, so the copy back stops at the shorter of the
    // two; the table itself is not resized here.
    for (std::size_t i = 0; i < table.size() && i < column.size(); ++i) get(table[i]) = column[i];
}

}  // namespace

audioManage* audioManage::instance = nullptr;

void audioManage::awake() {
    // A second manager removes its own object and returns before it builds any players, so the
    // first one keeps its sounds and its state.
    if (instance && instance != this) {
        scene().destroy(gameObject());
        return;
    }
    instance = this;
    clickUnvoicedPresses();
    scene().dontDestroyOnLoad(gameObject());
    for (sound& s : sounds) {
        auto& player = gameObject().addComponent<AudioSource>();
        player.clip = s.clip;
        player.volume = s.volume;
        player.pitch = s.pitch;
        player.loop = s.loop;
        // The theme alone goes to the music channel; the other entries stay on the channel the
        // player has by default.
        if (s.name == "theme") player.channel = AudioChannel::Music;
        s.source = &player;
    }
}

void audioManage::start() {
    // The theme is started even when music is saved as off, because MusicVoioumChange only alters
    // the volume and would not start a silent theme later.
    play("theme");
    Settings& settings = engine().settings();
    if (keys::get(settings, keys::music) == 0) MusicVoioumChange();
    if (keys::get(settings, keys::sound) == 0) voloumChange();
}

void audioManage::onDestroy() {
    // A duplicate being destroyed must not clear the pointer to the survivor.
    if (instance == this) instance = nullptr;
}

void audioManage::visit(Fields& f) {
    visitColumn<std::string>(
        f, "sounds.name", sounds, [](sound & s) -> auto& { return s.name; });
    visitColumn<std::string>(
        f, "sounds.clip", sounds, [](sound & s) -> auto& { return s.clip; });
    visitColumn<float>(
        f, "sounds.volume", sounds, [](sound & s) -> auto& { return s.volume; });
    visitColumn<float>(
        f, "sounds.pitch", sounds, [](sound & s) -> auto& { return s.pitch; });
    visitColumn<Ref<AudioSource>>(
        f, "sounds.source", sounds, [](sound & s) -> auto& { return s.source; });
    // vector<bool> hands out proxies, so the loop column goes through ints.
    std::vector<int> loops;
    for (const sound& s : sounds) loops.push_back(s.loop ? 1 : 0);
    f("sounds.loop", loops);
    for (std::size_t i = 0; i < sounds.size() && i < loops.size(); ++i) sounds[i].loop = loops[i];
}

void audioManage::operations(Operations& ops) {
    ops.withArgument("play", [this](const std::string& name) { play(name); });
    ops.withArgument("stop", [this](const std::string& name) { stop(name); });
    ops("clickSound", [this] { clickSound(); });
    ops("MusicVoioumChange", [this] { MusicVoioumChange(); });
    ops("voloumChange", [this] { voloumChange(); });
}

sound* audioManage::find(const std::string& name) {
    for (sound& s : sounds) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const sound* audioManage::find(const std::string& name) const {
    return const_cast<audioManage*>(this)->find(name);
}

void audioManage::play(std::string name) {
    // One of several numbered variants is picked at random: a draw of 2 looks up "fight2". The
    // name is taken by value so that the digit can be appended.
    if (name == "fight") name += std::to_string(engine().random().range(0, 4));
    debugLog(name);
    if (sound* s = find(name)) {
        if (AudioSource* player = s->source.get()) {
            player->play();
            // Counted only when an entry and its player were both found, so a press that names an
            // unknown sound still gets a click.
            ++plays_;
        }
    }
}

void audioManage::stop(const std::string& name) {
    if (sound* s = find(name)) {
        if (AudioSource* player = s->source.get()) player->stop();
    }
}

void audioManage::clickUnvoicedPresses() {
    Button::setPressHook([](const std::function<bool()>& run) {
        audioManage* a = instance;
        const std::uint64_t before = a ? a->plays_ : 0;
        // The press may load a scene or end the manager: ask for the survivor afterwards.
        if (run() && a && instance == a && a->plays_ == before) a->clickSound();
    });
}

void audioManage::clickSound() {
    play("click");
}

void audioManage::MusicVoioumChange() {
    sound* theme = find("theme");
    if (!theme) return;
    if (theme->volume == 0) {
        theme->volume = kThemeOn;
        keys::set(engine().settings(), keys::music, 1);
    } else if (theme->volume == kThemeOn) {
        theme->volume = 0;
        keys::set(engine().settings(), keys::music, 0);
    }
    applyVolume(*theme);
}

void audioManage::voloumChange() {
    // Every switched effect saves the same way; the last one decides, as if each had saved.
    int saved = -1;
    for (sound& s : sounds) {
        if (s.name == "theme") continue;
        const float on = isWorkLoop(s.name) ? kWorkLoopOn : kEffectOn;
        // Each entry flips by its own volume, not by a shared state, so entries that start out
        // different stay different after the switch.
        if (s.volume == 0) {
            s.volume = on;
            if (!isWorkLoop(s.name)) saved = 1;
        } else if (s.volume == on) {
            s.volume = 0;
            if (!isWorkLoop(s.name)) saved = 0;
        }
        applyVolume(s);
    }
    // Still -1 when no entry besides the theme and the work loops was switched; the stored setting
    // then keeps its value.
    if (saved >= 0) keys::set(engine().settings(), keys::sound, saved);
}

bool audioManage::isMusic() const {
    const sound* s = find("theme");
    // A table without a theme counts as music on.
    return !s || s->volume != 0;
}

bool audioManage::isSound() const {
    // The "buy" entry stands for all effects here, since voloumChange switches it along with the
    // others.
    const sound* s = find("buy");
    return !s || s->volume != 0;
}

void audioManage::applyVolume(sound& s) {
    if (AudioSource* player = s.source.get()) player->setVolume(s.volume);
}

}  // namespace village
