#pragma once
// The upgrade screen: the selected stat, and one upgrade of it for one upgrade point. Nineteen
// stats, each a float of the settings store raised by a fixed step with no upper limit.

#include <optional>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "platform/scene/behaviour.h"

namespace village {

class audioManage;
class colletion;
class upgradeButton;

class upgrade : public Behaviour {
    VILLAGE_BEHAVIOUR(upgrade)
  public:
    enum class type {
        archerDamage,
        archerHealth,
        swordDamage,
        swordHealth,
        spreaDamage,
        spreaHealth,
        farmerHealth,
        farmerBag,
        farmerMine,
        treeHealth,
        treeBag,
        treeMine,
        minerHealth,
        minerBag,
        minerMine,
        catHealth,
        catDamage,
        homeHealth,
        homeDamage,
        none,
    };
    static constexpr int kStats = 19;

    struct Stat {
        keys::FloatKey key;  // its name is the stat's name
        float step;          // what one upgrade adds
    };
    // The stat's key and step; null for `none` and anything past the table.
    static const Stat* stat(type t);
    // The stat called `name` ("swordDamage"), or nullopt.
    static std::optional<type> typeNamed(std::string_view name);
    // The upgrade level a stored value stands for: (value − default) / step, truncated.
    static int levelOf(type t, float value);

    type upType = type::none;
    Ref<village::colletion> colletion;
    Ref<village::audioManage> audioManage;
    std::vector<Ref<upgradeButton>> buttons;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void setType(type t);
    void upgradeType();

  private:
    void refreshAll();
};

}  // namespace village
