/*
 * Shows a short swelling, fading picture by units that newly appear in the spawners' lists. Each
 * update compares every list's size with the count last seen, starts bursts for the new entries,
 * then moves, resizes and fades the bursts on show. Pictures are reused: an inactive one is a free
 * slot, an active one is still playing.
 */
#include "audio_ui/unitPop.h"

#include <algorithm>

#include "combat/spond.h"
#include "combat/spondAll.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"

namespace village {
namespace {

// The position of a key here is its index in made_, so both must keep the same length.
constexpr std::array<const char*, 7> kKinds{"f", "t", "m", "s", "a", "sp", "c"};

}  // namespace

void unitPop::visit(Fields& f) {
    f("hub", hub);
}

void unitPop::start() {
    // Units there before the first look (the free ones a level starts with) came with no pop.
    if (const spondAll* h = hub.get()) {
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            if (const spond* s = h->spawner(kKinds[i])) made_[i] = s->people.size();
        }
    }
}

std::vector<const Image*> unitPop::bursts() const {
    std::vector<const Image*> out;
    for (const Burst& b : bursts_) {
        if (const Image* i = b.picture.get(); i && i->gameObject().activeSelf()) out.push_back(i);
    }
    return out;
}

void unitPop::burst(GameObject& unit, float now) {
    Burst* slot = nullptr;
    // A finished picture is reused before a new one is made, which keeps the pool at kMaxBursts or
    // fewer.
    for (Burst& b : bursts_) {
        if (const Image* i = b.picture.get(); i && !i->gameObject().activeSelf()) {
            slot = &b;
            break;
        }
    }
    if (!slot && bursts_.size() < kMaxBursts) {
        Image& i = scene().createObject("unit pop", &gameObject()).addComponent<Image>();
        i.sprite = "unit.pop";
        bursts_.push_back({&i, {}, 0});
        // Taken after the push, since growing the vector can move its elements.
        slot = &bursts_.back();
    }
    if (!slot) return;  // a crowd arriving at once: the ones already popping are enough
    slot->unit = &unit;
    slot->born = now;
    if (Image* i = slot->picture.get()) {
        i->color.a = 1;
        // Drops the size left from an earlier burst; the loop in update sets the real one later in
        // the same call.
        i->rect.size = {0, 0};
        i->gameObject().setActive(true);
    }
}

void unitPop::update() {
    const float now = engine().time().realtimeSinceStartup();
    if (const spondAll* h = hub.get()) {
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            const spond* s = h->spawner(kKinds[i]);
            if (!s) continue;
            // New units are expected at the end of the list. One that is inactive when first seen
            // is still counted, so it gets no burst later. If the list has shrunk, nothing starts
            // and the count just follows it down.
            for (std::size_t n = made_[i]; n < s->people.size(); ++n) {
                if (GameObject* u = s->people[n].get(); u && u->activeInHierarchy()) burst(*u, now);
            }
            made_[i] = s->people.size();
        }
    }
    if (std::none_of(bursts_.begin(), bursts_.end(), [](const Burst& b) {
            const Image* i = b.picture.get();
            return i && i->gameObject().activeSelf();
        }))
        return;
    // Reached only while a burst is showing; the main camera is looked up again when none is held
    // or the held one is off.
    if (Camera* c = camera_.get(); !c || !c->isActiveAndEnabled()) camera_ = Camera::main(scene());
    const Camera* cam = camera_.get();
    for (Burst& b : bursts_) {
        Image* i = b.picture.get();
        if (!i || !i->gameObject().activeSelf()) continue;
        const float age = (now - b.born) / kSeconds;
        const GameObject* u = b.unit.get();
        // A burst also ends early when its unit is gone or there is no camera to place it with.
        if (age >= 1 || !cam || !u) {
            i->gameObject().setActive(false);
            continue;
        }
        const Vec2 at = cam->worldToScreen(u->transform().position() + Vec2{0, kFeetLift},
                                           RectLayout::kReferenceWidth,
                                           RectLayout::kReferenceHeight);
        // Swells fast, then fades as it slows.
        const float grow = 1 - (1 - age) * (1 - age);
        // Halfway through, at age 0.5, grow is 0.75, so the picture is 60 + 130 × 0.75 = 157.5
        // across with alpha 0.5.
        const float size = kFrom + (kTo - kFrom) * grow;
        // Half the size is taken off to centre the picture on the point.
        i->rect = {{at.x - size / 2, at.y - size / 2}, {size, size}};
        i->color.a = 1 - age;
    }
}

}  // namespace village
