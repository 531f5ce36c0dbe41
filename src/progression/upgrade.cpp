/*
 * Raises the selected stat by one step in the settings store and takes one upgrade point for it. A
 * button first selects its stat through setType; upgradeType then reads upType, writes the new
 * value and has the buttons read the store again. Levels are not stored: levelOf derives them from
 * the value, so a changed step or default also changes the levels of existing saves.
 */
#include "progression/upgrade.h"

#include <array>
#include <cmath>
#include <limits>

#include "audio_ui/audioManage.h"
#include "core/colletion.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "progression/upgradeButton.h"
#include "services/PlayGamesController.h"

namespace village {
namespace {

// In the order of the stat enumeration.
const std::array<upgrade::Stat, upgrade::kStats> kStatTable{{
    {keys::archerDamage, 5},  {keys::archerHealth, 10}, {keys::swordDamage, 5},
    {keys::swordHealth, 10},  {keys::spreaDamage, 5},   {keys::spreaHealth, 10},
    {keys::farmerHealth, 10}, {keys::farmerBag, 50},    {keys::farmerMine, 0.083f},
    {keys::treeHealth, 10},   {keys::treeBag, 50},      {keys::treeMine, 0.083f},
    {keys::minerHealth, 10},  {keys::minerBag, 50},     {keys::minerMine, 0.083f},
    {keys::catHealth, 20},    {keys::catDamage, 5},     {keys::homeHealth, 500},
    {keys::homeDamage, 5},
}};

}  // namespace

// The value of none is 19, equal to kStats, so it fails the range test and gives null, which
// callers take as no stat.
const upgrade::Stat* upgrade::stat(type t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < kStats ? &kStatTable[static_cast<std::size_t>(i)] : nullptr;
}

std::optional<upgrade::type> upgrade::typeNamed(std::string_view name) {
    for (int i = 0; i < kStats; ++i)
        if (name == kStatTable[static_cast<std::size_t>(i)].key.name) return static_cast<type>(i);
    return std::nullopt;
}

int upgrade::levelOf(type t, float value) {
    const Stat* s = stat(t);
    if (!s) return 0;
    // A value 25 above the default with a step of 10 gives 2.5, which truncates to level 2.
    const float level = (value - s->key.def) / s->step;
    // Written as a negation so that NaN also ends as level 0.
    if (!(level > -1)) return 0;  // the store never answers less than the default
    // Converting a float beyond the int range is undefined, so large levels are capped before the
    // cast.
    if (level >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(level);
}

void upgrade::start() {
    audioManage = findFirst<village::audioManage>();
    upType = type::none;
    refreshAll();
}

void upgrade::visit(Fields& f) {
    f("upType", upType);
    f("colletion", colletion);
    f("audioManage", audioManage);
    f("buttons", buttons);
}

void upgrade::operations(Operations& ops) {
    ops("upgradeType", [this] { upgradeType(); });
    ops.withArgument("setType", [this](const std::string& name) {
        // An unknown name leaves the selection as it was.
        if (auto t = typeNamed(name)) setType(*t);
    });
}

void upgrade::setType(type t) {
    upType = t;
}

void upgrade::upgradeType() {
    village::colletion* ledger = colletion.get();
    if (!ledger || ledger->getUpgrade() < 1) return;
    PlayGamesController::UpdateUpgrades();
    const Stat* s = stat(upType);
    // With nothing selected the labels are refreshed but no point is spent.
    if (!s) {
        refreshAll();
        return;
    }
    Settings& settings = engine().settings();
    keys::set(settings, s->key, keys::get(settings, s->key) + s->step);
    ledger->removeUpgrade(1);
    if (village::audioManage* sound = audioManage.get()) sound->play("levelup");
    refreshAll();
}

void upgrade::refreshAll() {
    for (const Ref<upgradeButton>& b : buttons)
        if (upgradeButton* button = b.get()) button->updateTxt();
}

}  // namespace village
