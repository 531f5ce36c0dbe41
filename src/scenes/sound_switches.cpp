#include "scenes/sound_switches.h"

#include <algorithm>

#include "audio_ui/mute.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {
namespace {

// A share of the button's height is left under the picture for its caption.
constexpr float kCaptionShare = 0.3f;
// The caption is drawn in the buttons' ink.
constexpr Color kInk{0.25f, 0.12f, 0.03f, 1};

mute& soundSwitch(Scene& scene, const char* name, const WidgetLayout& w, mute::type kind,
                  GameObject* parent) {
    Button& b = scene.createObject(name, parent).addComponent<Button>();
    b.rect = w.rect;
    b.shortcut = w.shortcut;
    GameObject& pictureObj = scene.createObject("state", &b.gameObject());
    Image& picture = pictureObj.addComponent<Image>();
    const Vec2 size = w.rect.size;
    const float side = std::min(size.x, size.y * (1 - kCaptionShare));
    picture.rect = {{w.rect.position.x + (size.x - side) / 2, w.rect.position.y}, {side, side}};
    // The caption goes under the picture, where the button's own caption would cover it.
    if (!w.label.empty()) {
        Text& caption = pictureObj.addComponent<Text>();
        caption.rect = {{w.rect.position.x, w.rect.position.y + side}, {size.x, size.y - side}};
        caption.text = w.label;
        caption.fontSize = static_cast<int>(std::min(size.y - side, 0.22f * size.x));
        caption.color = kInk;
    }
    mute& m = b.gameObject().addComponent<mute>();
    m.btnType = kind;
    m.sound = kind == mute::type::music ? "music" : "sound";
    m.nosound = m.sound + ".off";
    m.ImageEditor = &picture;
    b.bind(m, "MusicVoioumChange");
    return m;
}

}  // namespace

SoundSwitches addSoundSwitches(Scene& scene, const WidgetLayout& music, const WidgetLayout& sound,
                               GameObject* parent) {
    return {&soundSwitch(scene, "music", music, mute::type::music, parent),
            &soundSwitch(scene, "sound", sound, mute::type::sound, parent)};
}

}  // namespace village
