/*
 * Builds hidden fighter templates with a spawner set up over each, and fills the ledger for buying
 * from them. spawner links what a purchase touches, the registry, cooldown image, cancel button
 * and waiting label, and made counts the units that came out.
 */
#pragma once
// Spawners over fighter templates, and a hub over them, for the spawner and hub tests.

#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

class SpawnerField : public CombatField {
  protected:
    spond& spawner(const char* kind, const char* templateKind = "sword") {
        fighter& tmpl = soldier(templateKind, {-10, 0});
        tmpl.gameObject().setActive(false);
        spond& s = scene->createObject(std::string("spond ") + kind).addComponent<spond>();
        s.workers = &tmpl.gameObject();
        s.startSpond = false;
        s.isFightter = true;
        s.isSword = std::string(kind) == "s";
        s.isArcher = std::string(kind) == "a";
        s.isSprea = std::string(kind) == "sp";
        s.food = 150;
        s.wood = 150;
        s.stone = 200;
        s.spondenemy = registry;
        s.image = &scene->createObject("cooldown").addComponent<Image>();
        s.button = &scene->createObject("cancel");
        s.button->setActive(false);
        s.numOfWorkersTxt = &scene->createObject("waiting").addComponent<Text>();
        return s;
    }

    // Equal amounts make stone the scarce one: 150 of each covers food and wood but falls 50 short
    // of the 200 stone.
    void fund(float each) {
        ledger->addFood(each);
        ledger->addWood(each);
        ledger->addRock(each);
    }

    static int made(const spond& s) { return static_cast<int>(s.people.size()); }
};

}  // namespace village
