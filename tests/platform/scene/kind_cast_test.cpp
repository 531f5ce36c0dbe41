// kindCast answers what dynamic_cast answers, for every pair of class and kind, the first time and
// from its remembered answers after that: base kinds, a class beside Behaviour that moves the
// pointer, an interface that is not a behaviour, const kinds, and null. The look-ups of an object
// go through it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/scene/engine.h"

namespace village {
namespace {

class Part : public Behaviour {
    VILLAGE_BEHAVIOUR(Part)
};
class Wheel : public Part {
    VILLAGE_BEHAVIOUR(Wheel)
};
class RoundWheel final : public Wheel {
    VILLAGE_BEHAVIOUR(RoundWheel)
};
class Bell : public Behaviour {
    VILLAGE_BEHAVIOUR(Bell)
};
struct Ringing {
    virtual ~Ringing() = default;
    int rings = 0;
};
// A base before Behaviour: the behaviour's own address is not the object's.
class LoudBell : public Ringing, public Bell {
    VILLAGE_BEHAVIOUR(LoudBell)
};

template <class T>
void sameAsDynamicCast(const std::vector<Behaviour*>& all) {
    for (int round = 0; round < 3; ++round) {
        for (Behaviour* b : all) {
            EXPECT_EQ(kindCast<T>(b), dynamic_cast<T*>(b))
                << typeid(T).name() << " of " << b->typeName() << ", round " << round;
            const Behaviour* c = b;
            EXPECT_EQ(kindCast<const T>(c), dynamic_cast<const T*>(c));
        }
    }
    EXPECT_EQ(kindCast<T>(static_cast<Behaviour*>(nullptr)), nullptr);
}

TEST(KindCast, AnswersWhatDynamicCastAnswersForEveryClassAndKind) {
    Part part;
    Wheel wheel;
    RoundWheel round;
    Bell bell;
    LoudBell loud;
    const std::vector<Behaviour*> all{&part, &wheel, &round, &bell, &loud, &wheel, &loud};
    sameAsDynamicCast<Behaviour>(all);
    sameAsDynamicCast<Part>(all);
    sameAsDynamicCast<Wheel>(all);
    sameAsDynamicCast<RoundWheel>(all);
    sameAsDynamicCast<Bell>(all);
    sameAsDynamicCast<LoudBell>(all);
    sameAsDynamicCast<Ringing>(all);
    // The pointer a base beside Behaviour moves is the object's own.
    EXPECT_EQ(kindCast<LoudBell>(static_cast<Behaviour*>(&loud)), &loud);
}

TEST(KindCast, LooksUpAnObjectsPartsByKind) {
    Engine engine;
    Scene& scene = engine.newScene(0, "parts");
    GameObject& root = scene.createObject("root");
    root.addComponent<Bell>();
    Wheel& w = root.addComponent<Wheel>();
    GameObject& child = scene.createObject("child", &root);
    RoundWheel& r = child.addComponent<RoundWheel>();
    LoudBell& l = child.addComponent<LoudBell>();
    GameObject& hidden = scene.createObject("hidden", &root);
    Part& p = hidden.addComponent<Part>();
    hidden.setActive(false);
    scene.finishBuilding();

    EXPECT_EQ(root.getComponent<Part>(), &w);
    EXPECT_EQ(child.getComponent<Bell>(), &l);
    EXPECT_EQ(child.getComponent<Ringing>(), &l);
    EXPECT_EQ(root.getComponent<RoundWheel>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<RoundWheel>(), &r);
    std::vector<Part*> parts;
    root.getComponentsInChildren(parts);
    EXPECT_EQ(parts, (std::vector<Part*>{&w, &r}));
    parts.clear();
    root.getComponentsInChildren(parts, true);
    EXPECT_EQ(parts, (std::vector<Part*>{&w, &r, &p}));
    EXPECT_EQ(w.findFirst<LoudBell>(), &l);
}

}  // namespace
}  // namespace village
