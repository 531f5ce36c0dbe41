#pragma once
// The seven spawners of a village, one per unit kind, in a level (`spond`) or in the online match
// (`spondMul`), as a hub or the boost panel holds them: the table of kind names and the order in
// which the side's orders reach them.

#include <initializer_list>
#include <string>

#include "platform/scene/fields.h"
#include "platform/scene/object.h"

namespace village {

template <class Spawner>
class spawnerKinds {
  public:
    Ref<Spawner> Farmersp, Treeesp, Minesp, Swordsp, Archersp, Spearsp, Catsp;

    // The spawner of a kind name ("f", "m", "t", "s", "a", "sp", "c", whole strings), or null
    // for any other.
    Spawner* spawner(const std::string& name) const {
        if (name == "f") return Farmersp.get();
        if (name == "m") return Minesp.get();
        if (name == "t") return Treeesp.get();
        if (name == "s") return Swordsp.get();
        if (name == "a") return Archersp.get();
        if (name == "sp") return Spearsp.get();
        if (name == "c") return Catsp.get();
        return nullptr;
    }
    // Each spawner that is set, in the order farmer, woodcutter, miner, sword, archer, spear, cat.
    template <class Fn>
    void eachKind(Fn fn) const {
        for (const Ref<Spawner>* s :
             {&Farmersp, &Treeesp, &Minesp, &Swordsp, &Archersp, &Spearsp, &Catsp}) {
            if (Spawner* sp = s->get()) fn(*sp);
        }
    }
    // The first spawner that is set, in that order; null when none is.
    Spawner* firstKind() const {
        Spawner* first = nullptr;
        eachKind([&first](Spawner& s) {
            if (!first) first = &s;
        });
        return first;
    }
    // Another hub's (or panel's) seven spawners, kind by kind.
    void useKindsOf(const spawnerKinds& other) { *this = other; }
    void visitKinds(Fields& f) {
        f("Farmersp", Farmersp);
        f("Treeesp", Treeesp);
        f("Minesp", Minesp);
        f("Swordsp", Swordsp);
        f("Archersp", Archersp);
        f("Spearsp", Spearsp);
        f("Catsp", Catsp);
    }
    // The fighting kinds in the order the attack and stand-down orders reach them: cat, spear,
    // sword, archer.
    template <class Fn>
    void eachFightingKind(Fn fn) const {
        for (const Ref<Spawner>* s : {&Catsp, &Spearsp, &Swordsp, &Archersp}) {
            if (Spawner* sp = s->get()) fn(*sp);
        }
    }
};

}  // namespace village
