#include "audio_ui/deactiveBtn.h"

#include "core/keys.h"
#include "platform/base/device_clock.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace village {

void deactiveBtn::start() {
    startRoutine(check());
}

Routine deactiveBtn::check() {
    for (;;) {
        refresh();
        co_await seconds(1);
    }
}

void deactiveBtn::refresh() {
    const int now = localStamp(engine().clock().now());
    // A stamp far in the future (a clock set back, a damaged value) must not rest the button for
    // longer than one rest; the stamp has no year, so a new year starts below it too.
    const long long last = keys::get(engine().settings(), keys::update);
    const long long left = last + kRestSeconds - now;
    if (left > 0 && left <= kRestSeconds) {
        if (GameObject* d = deactiveImage.get()) d->setActive(true);
        if (GameObject* b = btn.get()) b->setActive(false);
        if (Text* t = text.get()) t->text = countdown(static_cast<int>(left));
    } else {
        if (GameObject* d = deactiveImage.get()) d->setActive(false);
        if (GameObject* b = btn.get()) b->setActive(true);
    }
}

std::string deactiveBtn::countdown(int r) {
    return std::to_string(r / 60) + (r % 60 >= 10 ? ":" : ":0") + std::to_string(r % 60);
}

void deactiveBtn::visit(Fields& f) {
    f("btn", btn);
    f("deactiveImage", deactiveImage);
    f("text", text);
}

}  // namespace village
