/*
 * Holds the level's resources and the player's saved balances, and keeps labels and settings in
 * step with them. `start` zeroes the resources, sets the first workers and loads the saved counts;
 * after that each change updates the number, then stores it if it is a saved one, then redraws its
 * label if it has one here. A removal larger than the balance is dropped without any signal, so
 * callers must check the balance before they grant something in return. The boost counts share
 * `addSpeed` and `removeSpeed` and are not drawn here.
 */
#include "core/colletion.h"

#include <cmath>
#include <limits>
#include <string>

#include "audio_ui/audioManage.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "services/AdsManager.h"
#include "services/PlayGamesController.h"

namespace village {
namespace {

void show(const Ref<Text>& label, const std::string& s) {
    if (Text* t = label.get()) t->text = s;
}

// Fractions are cut, not rounded: 12.9 shows as 12.
void show(const Ref<Text>& label, float v) {
    show(label, std::to_string(wholePart(v)));
}

}  // namespace

// Converting a float outside int's range is undefined in C++, so both ends are caught before the
// cast. NaN is tested first because it fails every comparison and would fall through to the cast.
int wholePart(float v) {
    if (std::isnan(v)) return 0;
    // Floats just below 2^31 lie 128 apart, so int's own maximum cannot be held exactly and would
    // round up to 2^31.
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    if (v >= kMax) return std::numeric_limits<int>::max();
    if (v <= -kMax) return std::numeric_limits<int>::min();
    return static_cast<int>(v);  // toward zero
}

void colletion::start() {
    ads = findFirst<village::AdsManager>();
    audioManage = findFirst<village::audioManage>();
    // Gives the ads manager its way back to this ledger.
    if (ads) ads->colletion = this;

    // These three are never written to settings, so each level begins from nothing, unlike the
    // balances loaded below.
    rock = wood = food = 0;
    workers = multiply ? 6 : 3;

    Settings& s = engine().settings();
    coin = static_cast<float>(keys::get(s, keys::coin));
    gems = keys::get(s, keys::gems);
    upgrade = keys::get(s, keys::upgrade);
    farmerspeed = keys::get(s, keys::farmerspeed);
    treespeed = keys::get(s, keys::treespeed);
    minerspeed = keys::get(s, keys::minerspeed);
    swordspeed = keys::get(s, keys::swordspeed);
    archerspeed = keys::get(s, keys::archerspeed);
    spearspeed = keys::get(s, keys::spearspeed);
    catspeed = keys::get(s, keys::catspeed);
    spondspeed = keys::get(s, keys::spondspeed);
    showAll();
}

void colletion::play(const char* soundName) {
    if (village::audioManage* a = audioManage.get()) a->play(soundName);
}

void colletion::showAll() {
    showWorkers();
    show(rockTxt, rock);
    show(woodTxt, wood);
    showCoin();
    show(foodTxt, food);
    showGems();
    showUpgrade();
}

void colletion::showWorkers() {
    // The cap in the label is plain text, so a change to `kMaxWorkers` has to be made here as
    // well.
    show(workersTxt, std::to_string(workers) + "/50");
}
void colletion::showCoin() {
    show(coinTxt, coin);
}
void colletion::showGems() {
    show(gemsTxt, std::to_string(gems));
}
void colletion::showUpgrade() {
    show(upgradeTxt, std::to_string(upgrade));
}

// The sum is widened so that a huge `i` cannot wrap round and pass the test. With a cap of 50, 48
// workers plus 3 is refused and stays 48, while 48 plus 2 reaches the cap and unlocks the
// achievement.
void colletion::addWokers(int i) {
    // Compared on the sum so a purchase that would pass the cap is refused whole.
    if (static_cast<long long>(workers) + i > kMaxWorkers) return;
    workers += i;
    showWorkers();
    if (workers >= kMaxWorkers) PlayGamesController::UnlockMaxPopulation();
}

void colletion::removeWokers(int i) {
    if (static_cast<long long>(workers) - i < 0) return;
    workers -= i;
    showWorkers();
}

void colletion::addRock(float i) {
    // Only gains are reported, each cut to a whole number on its own: adding 2.5 reports 2 while
    // the stock grows by 2.5.
    PlayGamesController::UpdateRocks(wholePart(i));
    rock += i;
    show(rockTxt, rock);
}

void colletion::removeRock(float i) {
    // Spending the exact balance is allowed and leaves 0; anything more changes nothing.
    if (rock - i < 0) return;
    rock -= i;
    show(rockTxt, rock);
}

void colletion::addWood(float i) {
    PlayGamesController::UpdateWoods(wholePart(i));
    wood += i;
    show(woodTxt, wood);
}

void colletion::removeWood(float i) {
    if (wood - i < 0) return;
    wood -= i;
    show(woodTxt, wood);
}

void colletion::addFood(float i) {
    PlayGamesController::UpdateFoods(wholePart(i));
    food += i;
    show(foodTxt, food);
}

void colletion::removefood(float i) {
    if (food - i < 0) return;
    food -= i;
    show(foodTxt, food);
}

void colletion::addCoin(float i) {
    coin += i;
    // The fraction lives only in memory: 10.75 coins are saved as 10, and the next `start` loads
    // 10.
    keys::set(engine().settings(), keys::coin, wholePart(coin));
    showCoin();
    play("sell");
}

void colletion::removeCoin(float i) {
    if (coin - i < 0) return;
    coin -= i;
    keys::set(engine().settings(), keys::coin, wholePart(coin));
    showCoin();
}

void colletion::addGems(int i) {
    gems += i;
    keys::set(engine().settings(), keys::gems, gems);
    showGems();
    play("getgem");
}

void colletion::removeGems(int i) {
    if (static_cast<long long>(gems) - i < 0) return;
    gems -= i;
    keys::set(engine().settings(), keys::gems, gems);
    showGems();
}

void colletion::addUpgrade(int i) {
    upgrade += i;
    keys::set(engine().settings(), keys::upgrade, upgrade);
    showUpgrade();
    play("getgem");
}

void colletion::removeUpgrade(int i) {
    if (static_cast<long long>(upgrade) - i < 0) return;
    upgrade -= i;
    keys::set(engine().settings(), keys::upgrade, upgrade);
    showUpgrade();
}

// `count` and `key` must belong to the same boost, or one kind's number would be saved under
// another's name. The short methods below exist to fix those pairs, using the keys that `start`
// reads.
void colletion::addSpeed(int& count, const char* key, int i) {
    count += i;
    engine().settings().setInt(key, count);
    play("getgem");
}

void colletion::removeSpeed(int& count, const char* key, int i) {
    // A refused removal returns before the sound, so "levelup" is heard only when the count was
    // really changed.
    if (static_cast<long long>(count) - i < 0) return;
    count -= i;
    engine().settings().setInt(key, count);
    play("levelup");
}

void colletion::addFarmerSpeed(int i) {
    addSpeed(farmerspeed, keys::farmerspeed.name, i);
}
void colletion::removeFarmerspeed(int i) {
    removeSpeed(farmerspeed, keys::farmerspeed.name, i);
}
void colletion::addTreespeed(int i) {
    addSpeed(treespeed, keys::treespeed.name, i);
}
void colletion::removetreespeed(int i) {
    removeSpeed(treespeed, keys::treespeed.name, i);
}
void colletion::addMinerspeed(int i) {
    addSpeed(minerspeed, keys::minerspeed.name, i);
}
void colletion::removeminerspeed(int i) {
    removeSpeed(minerspeed, keys::minerspeed.name, i);
}
void colletion::addSwordspeed(int i) {
    addSpeed(swordspeed, keys::swordspeed.name, i);
}
void colletion::removeswordspeed(int i) {
    removeSpeed(swordspeed, keys::swordspeed.name, i);
}
void colletion::addArcherspeed(int i) {
    addSpeed(archerspeed, keys::archerspeed.name, i);
}
void colletion::removearcherspeed(int i) {
    removeSpeed(archerspeed, keys::archerspeed.name, i);
}
void colletion::addSpearspeed(int i) {
    addSpeed(spearspeed, keys::spearspeed.name, i);
}
void colletion::removespearspeed(int i) {
    removeSpeed(spearspeed, keys::spearspeed.name, i);
}
void colletion::addCatspeed(int i) {
    addSpeed(catspeed, keys::catspeed.name, i);
}
void colletion::removecatspeed(int i) {
    removeSpeed(catspeed, keys::catspeed.name, i);
}
// The spawn boost is counted and saved like the unit kinds, under its own key.
void colletion::addspondSpeed(int i) {
    addSpeed(spondspeed, keys::spondspeed.name, i);
}
void colletion::removeSpondspeed(int i) {
    removeSpeed(spondspeed, keys::spondspeed.name, i);
}

// A value written through a visitor changes neither its label nor the settings; `showAll` redraws
// the labels. The resources, workers and saved counts written before `start` are replaced there.
void colletion::visit(Fields& f) {
    f("rock", rock);
    f("wood", wood);
    f("coin", coin);
    f("food", food);
    f("workers", workers);
    f("gems", gems);
    f("upgrade", upgrade);
    f("farmerspeed", farmerspeed);
    f("treespeed", treespeed);
    f("minerspeed", minerspeed);
    f("swordspeed", swordspeed);
    f("archerspeed", archerspeed);
    f("spearspeed", spearspeed);
    f("catspeed", catspeed);
    f("spondspeed", spondspeed);
    f("coinTxt", coinTxt);
    f("rockTxt", rockTxt);
    f("woodTxt", woodTxt);
    f("foodTxt", foodTxt);
    f("workersTxt", workersTxt);
    f("gemsTxt", gemsTxt);
    f("upgradeTxt", upgradeTxt);
    f("ads", ads);
    f("audioManage", audioManage);
    f("multiply", multiply);
}

}  // namespace village
