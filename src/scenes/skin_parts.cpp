/*
 * Gives each sprite part of a figure its list of looks and ties those lists to one skinGame on the
 * unit. wearSavedSkin gathers the skintype components that addSkinParts creates, so the parts must
 * be prepared first.
 */
#include "scenes/skin_parts.h"

#include <vector>

#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "progression/skinGame.h"
#include "progression/skintype.h"
#include "workers/sorttingOrder.h"

namespace village {

std::string skinKeyOf(const std::string& kindName) {
    static const struct {
        const char* kind;
        const char* key;
    } kKeys[] = {{"f", "farmerskin"}, {"t", "treeskin"},  {"m", "minerskin"},
                 {"s", "swordskin"},  {"a", "archerskin"}, {"sp", "spearskin"}};
    for (const auto& k : kKeys)
        if (kindName == k.kind) return k.key;
    return {};
}

void addSkinParts(GameObject& figure) {
    std::vector<SpriteRenderer*> parts;
    figure.getComponentsInChildren(parts, true);
    for (SpriteRenderer* r : parts) {
        GameObject& part = r->gameObject();
        // Only the figure's own parts, which keep a depth order; not the arrow it shoots.
        if (&part == &figure || r->sprite.empty() || !part.getComponent<sorttingOrder>()) continue;
        auto* look = part.getComponent<skintype>();
        // Reusing a component already there keeps a repeated call from stacking a second one on
        // the part.
        if (!look) look = &part.addComponent<skintype>();
        look->sprite = r;
        // The sprite worn now becomes index 0, so "farmer.body" yields itself, then
        // "farmer.body.1", "farmer.body.2" and "farmer.body.3"; call this while the plain look is
        // on.
        look->allskin = {r->sprite};
        for (int i = 1; i < kSkinLooks; ++i) look->allskin.push_back(r->sprite + "." + std::to_string(i));
    }
}

skinGame& wearSavedSkin(GameObject& unit, const std::string& key) {
    addSkinParts(unit);
    auto& wear = unit.addComponent<skinGame>();
    wear.type = key;
    std::vector<skintype*> looks;
    unit.getComponentsInChildren(looks, true);
    for (skintype* l : looks) wear.skintypes.emplace_back(l);
    return wear;
}

}  // namespace village
