/*
 * Makes counter labels pulse red for a moment and plays a buzz when something cannot be bought.
 * The refuse calls choose the counters; flash saves a label's look and sets an end time on the
 * real clock; update draws each running flash from the time left and finally puts the saved look
 * back. The state sits in parallel arrays indexed by Counter.
 */
#include "audio_ui/refusalFlash.h"

#include <cmath>

#include "audio_ui/audioManage.h"
#include "combat/spond.h"
#include "core/colletion.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace village {
namespace {

constexpr Color kAlarm{1.0f, 0.2f, 0.15f, 1};

// Linear in each channel, alpha included: t of 0 gives a, 1 gives b.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void refusalFlash::visit(Fields& f) {
    for (std::size_t i = 0; i < counters.size(); ++i)
        f(("counters." + std::to_string(i)).c_str(), counters[i]);
    f("colletion", colletion);
    f("audioManage", audioManage);
}

void refusalFlash::start() {
    colletion = findFirst<village::colletion>();
    audioManage = findFirst<village::audioManage>();
}

void refusalFlash::refuse(const spond& s) {
    const village::colletion* ledger = colletion.get();
    if (!ledger) return;
    bool any = false;
    auto check = [&](bool short_, Counter c) {
        if (!short_) return;
        flash(c);
        any = true;
    };
    // The population cap refuses whatever the stock holds, so it alone is flashed then.
    if (ledger->getWorkers() >= spond::kMaxPopulation) {
        check(true, People);
    } else {
        // Only a strict shortfall counts: with 50 food in stock a price of 50 passes and 51
        // flashes. Several counters can flash for one refusal.
        check(ledger->getFood() < static_cast<float>(s.food), Food);
        check(ledger->getWood() < static_cast<float>(s.wood), Wood);
        check(ledger->getRock() < static_cast<float>(s.stone), Stone);
    }
    // One buzz however many counters flashed, and none if nothing was short.
    if (any) buzz();
}

void refusalFlash::refuse(std::string_view counter) {
    // Must stay in Counter order, because the index found is cast to Counter. A name not in the
    // list neither flashes nor buzzes.
    static constexpr std::array<std::string_view, kCounters> names{"food",   "wood",  "stone",
                                                                   "people", "coins", "gems"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != counter) continue;
        flash(static_cast<Counter>(i));
        buzz();
    }
}

float refusalFlash::flashLeft(Counter c) const {
    if (!flashing_[c]) return 0;
    // The flag stays set until the next update clears it, so the end time may already have passed;
    // the clamp keeps the result from going negative.
    return std::max(0.0f, until_[c] - engine().time().realtimeSinceStartup());
}

void refusalFlash::flash(Counter c) {
    Text* label = counters[c].get();
    // Saved only when no flash is running. In mid-flash the label is already red and enlarged, and
    // saving that look would make it permanent. A repeated refusal therefore just moves the end
    // time.
    if (!flashing_[c] && label) {
        restColor_[c] = label->color;
        restSize_[c] = label->fontSize;
    }
    flashing_[c] = true;
    until_[c] = engine().time().realtimeSinceStartup() + kSeconds;
}

void refusalFlash::buzz() {
    if (village::audioManage* a = audioManage.get()) a->play("refuse");
}

void refusalFlash::update() {
    const float now = engine().time().realtimeSinceStartup();
    for (std::size_t i = 0; i < counters.size(); ++i) {
        if (!flashing_[i]) continue;
        Text* label = counters[i].get();
        const float left = until_[i] - now;
        if (left <= 0) {
            flashing_[i] = false;
            if (label) {
                label->color = restColor_[i];
                label->fontSize = restSize_[i];
            }
            continue;
        }
        // Red throughout, pulsing brighter and bigger, so a glance catches it at any moment.
        const float phase =
            0.5f + 0.5f * std::cos(2 * 3.14159265f * kPulsesPerSecond * (kSeconds - left));
        // The phase is 1 at the start and falls to 0 half a pulse, 0.1 s, later. The tint moves
        // between full alarm colour and 0.7 of the way there, the size between 1.3 and 1.1 times
        // the saved one, cut to a whole number: 25 swings between 32 and 27.
        if (label) {
            label->color = mix(restColor_[i], kAlarm, 0.7f + 0.3f * phase);
            label->fontSize =
                static_cast<int>(static_cast<float>(restSize_[i]) * (1.1f + 0.2f * phase));
        }
    }
}

}  // namespace village
