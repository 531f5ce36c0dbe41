/*
 * Sells level goods against the ledger that `start` finds; without a ledger the purchases do
 * nothing. A purchase compares the balance with the price, reports a shortage through `onUnpaid`,
 * and otherwise takes the price and grants the goods. The operations turn button text into checked
 * numbers before any of this runs. The spawn speed-up takes no payment here and has two entrances,
 * the `speed` flag polled by `update` and a direct call to `speedSpond`; `setspeed` and `forGood`
 * decide between them whether the cooldowns return to their base.
 */
#include "control/special.h"

#include <cmath>
#include <string>

#include "audio_ui/audioManage.h"
#include "combat/spond.h"
#include "control/iapPanel.h"
#include "core/colletion.h"
#include "platform/base/debug_log.h"
#include "platform/base/decimal_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"

namespace village {
namespace {

// A price or an amount passed by a button or a script: a finite number, not negative. Anything
// else buys nothing (a negative price would pay the player through the ledger's removals).
bool parseAmount(const std::string& text, float& out) {
    // `out` is written only on success, so a caller may use it only after a true result.
    float v = 0;
    if (!parseDecimal(text, v) || v < 0) {
        debugLog("shop: bad amount '" + text + "'");
        return false;
    }
    out = v;
    return true;
}

// Reaches a networked spawner's cooldown fields by name, since the shop only needs those two.
class WaitFields final : public FieldsIgnoring {
  public:
    // Both stay null unless the visited behaviour offers a float of that name. They point into
    // that behaviour, so they are used straight after the visit and not kept.
    float* wait = nullptr;
    float* staticwait = nullptr;
    void field(std::string_view name, float& v) override {
        if (name == "wait") wait = &v;
        if (name == "staticwait") staticwait = &v;
    }
};

}  // namespace

void special::visit(Fields& f) {
    f("colletion", colletion);
    f("isSpeed", isSpeed);
    f("rock", rock);
    f("fruit", fruit);
    f("tree", tree);
    f("animator", animator);
    f("phurchase", phurchase);
    f("audioManage", audioManage);
    f("sponds", sponds);
    f("multipleyer", multipleyer);
    f("spondmul", spondmul);
    f("speed", speed);
    f("startTime", startTime);
    f("setspeed", setspeed);
    f("forGood", forGood);
    f("packUntil", packUntil);
}

void special::operations(Operations& ops) {
    // Registers a purchase whose argument is its price; text that does not parse never reaches the
    // purchase. The inner lambda copies `buy` because that parameter ends with the outer call.
    auto priced = [this, &ops](std::string_view name, void (special::*buy)(float)) {
        ops.withArgument(name, [this, buy](const std::string& a) {
            float c = 0;
            if (parseAmount(a, c)) (this->*buy)(c);
        });
    };
    priced("speedUp", &special::speedUp);
    priced("addFood", &special::addFood);
    priced("addRock", &special::addRock);
    priced("addTree", &special::addTree);
    ops.withArgument("addCoin", [this](const std::string& a) {
        float gems = 0;
        // Gems are whole, so 50.5 is dropped without a message. The upper bound keeps the cast
        // within int, whose largest value is 2147483647.
        if (parseAmount(a, gems) && gems == std::floor(gems) && gems <= 1e9f)
            addCoin(static_cast<int>(gems));
    });
    ops.withArgument("speedSpond", [this](const std::string&) { speedSpond(0); });
}

void special::start() {
    colletion = findFirst<village::colletion>();
    audioManage = findFirst<village::audioManage>();
}

void special::play(const char* name) {
    if (village::audioManage* a = audioManage.get()) a->play(name);
}

void special::unpaid(const char* counter) {
    if (onUnpaid) onUnpaid(counter);
}

void special::speedUp(float c) {
    village::colletion* ledger = colletion.get();
    // `isSpeed` is tested before the price is taken, so a second press costs nothing.
    if (!ledger || isSpeed) return;
    // This test has to come first: `removeCoin` silently ignores a sum above the balance, and the
    // goods would then be given for nothing. A balance equal to the price is enough.
    if (ledger->getCoin() < c) return unpaid("coins");
    play("levelup");
    ledger->removeCoin(c);
    engine().time().setTimeScale(kSpeedUpScale);
    isSpeed = true;
}

void special::pack(GameObject* shown) {
    if (Animator* a = animator.get()) a->SetTrigger("add");
    for (GameObject* picture : {rock.get(), fruit.get(), tree.get()}) {
        // Showing one picture hides the other two, so a second pack bought within the 1.5 seconds
        // swaps the picture and restarts its time.
        if (picture) picture->setActive(picture == shown);
    }
    // Shown for a moment of the player's own time, whatever the time scale or a pause.
    packUntil = engine().time().realtimeSinceStartup() + kPackSeconds;
}

void special::addFood(float c) {
    village::colletion* ledger = colletion.get();
    if (!ledger) return;
    if (ledger->getCoin() < c) return unpaid("coins");
    pack(fruit.get());
    ledger->removeCoin(c);
    ledger->addFood(kPack);
}

void special::addRock(float c) {
    village::colletion* ledger = colletion.get();
    if (!ledger) return;
    if (ledger->getCoin() < c) return unpaid("coins");
    pack(rock.get());
    ledger->removeCoin(c);
    ledger->addRock(kPack);
}

void special::addTree(float c) {
    village::colletion* ledger = colletion.get();
    if (!ledger) return;
    if (ledger->getCoin() < c) return unpaid("coins");
    pack(tree.get());
    ledger->removeCoin(c);
    ledger->addWood(kPack);
}

// Larger amounts pay a better rate: 50 gems give 60 coins each, 100 give 62.5, 500 give 64, 1000
// give 65 and 5000 give 66. The 0 for other amounts is what `addCoin` tests to refuse them.
float special::exchange(int gems) {
    switch (gems) {
        case 50:
            return 3000;
        case 100:
            return 6250;
        case 500:
            return 32000;
        case 1000:
            return 65000;
        case 5000:
            return 330000;
        default:
            return 0;
    }
}

void special::addCoin(int c) {
    village::colletion* ledger = colletion.get();
    if (!ledger) return;
    const float x = exchange(c);
    iapPanel* panel = phurchase.get();
    // An amount outside the table would take the gems and credit nothing: refused like a
    // purchase the player cannot afford.
    if (ledger->getGems() < c || x <= 0) {
        if (panel) panel->show(iapPanel::kFailed);
        // Only a real shortage is reported as unpaid. Asking for 75 gems with 200 owned shows the
        // failure panel and nothing more.
        if (ledger->getGems() < c) unpaid("gems");
        return;
    }
    if (panel) panel->show(iapPanel::kComplete);
    ledger->removeGems(c);
    ledger->addCoin(x);
}

// Works from the base cooldown and not the current one, so repeating a factor does not compound: a
// base of 8 becomes 4 at 0.5, stays 4 if applied again, and returns to 8 at factor 1.
void special::setWaits(float factor) {
    if (multipleyer) {
        for (const Ref<Behaviour>& s : spondmul) {
            Behaviour* b = s.get();
            if (!b) continue;
            WaitFields w;
            b->visit(w);
            if (w.wait && w.staticwait) *w.wait = *w.staticwait * factor;
        }
        return;
    }
    for (const Ref<spond>& s : sponds) {
        if (spond* sp = s.get()) sp->wait = sp->staticwait * factor;
    }
}

void special::speedSpond(int /*unused*/) {
    // Ignored while either form is applied, so a press during a timed run does not make that run
    // permanent.
    if (setspeed) return;
    setWaits(kSpawnFactor);
    play("levelup");
    setspeed = true;
    forGood = true;
}

void special::update() {
    const float now = engine().time().realtimeSinceStartup();
    // The -1 mark limits the hiding to one frame per purchase.
    if (packUntil >= 0 && now >= packUntil) {
        for (GameObject* picture : {rock.get(), fruit.get(), tree.get()}) {
            if (picture) picture->setActive(false);
        }
        packUntil = -1;
    }
    if (!speed) return;
    // The first frame after `speed` is raised starts the clock and halves the cooldowns; later
    // frames only compare times. A run begun at 100 seconds ends on the first frame past 120.
    if (!setspeed) {
        startTime = now;
        setspeed = true;
        setWaits(kSpawnFactor);
        play("levelup");
    } else if (now > startTime + kTimedSeconds) {
        speed = false;
        // A timed run that meets the speed-up bought for good leaves the cooldowns halved.
        if (forGood) return;
        // Clearing the flag lets either form start again, and factor 1 puts the base cooldowns
        // back.
        setspeed = false;
        setWaits(1);
    }
}

}  // namespace village
