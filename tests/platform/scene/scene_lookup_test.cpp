// Looking behaviours up by kind: after every change a scene goes through (objects made, copied,
// hidden, shown, destroyed, behaviours removed, the lists swept), findAll and findFirst answer
// exactly what a walk over every behaviour in creation order answers, base kinds included; and so
// does a behaviour's own findFirst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/scene/engine.h"

namespace village {
namespace {

class Part : public Behaviour {
    VILLAGE_BEHAVIOUR(Part)
  public:
    int n = 0;
    void visit(Fields& f) override { f("n", n); }
};
class Wheel : public Part {
    VILLAGE_BEHAVIOUR(Wheel)
};
class Bell : public Behaviour {
    VILLAGE_BEHAVIOUR(Bell)
};
// Asks from inside the scene.
class Asker : public Behaviour {
    VILLAGE_BEHAVIOUR(Asker)
};

// What the scene holds, kept by the test itself in creation order.
struct Held {
    Behaviour* b;
    Ref<GameObject> owner;
    bool gone = false;
    bool ownerLeaving = false;  // its object is destroyed at the end of the frame: no longer shown
};

template <class T>
std::vector<T*> expected(const std::vector<Held>& held, bool includeHidden) {
    std::vector<T*> out;
    for (const Held& h : held) {
        if (h.gone || !h.owner) continue;
        if (!includeHidden && (h.ownerLeaving || !h.owner->activeInHierarchy())) continue;
        if (auto* t = dynamic_cast<T*>(h.b)) out.push_back(t);
    }
    return out;
}

TEST(SceneLookup, FindsWhatAWalkOverEveryBehaviourFinds) {
    Engine engine;
    Scene& scene = engine.newScene();
    std::mt19937 rng(3);
    std::vector<Held> held;
    std::vector<Ref<GameObject>> objects;
    std::vector<Behaviour*> leaving;  // behaviours destroyed at the end of the frame
    Asker& asker = scene.createObject("asker").addComponent<Asker>();
    auto keep = [&](GameObject& o) {
        for (const auto& b : o.behaviours()) held.push_back({b.get(), &o});
        objects.emplace_back(&o);
    };
    auto make = [&] {
        GameObject& o = scene.createObject("o");
        switch (rng() % 4) {
            case 0: o.addComponent<Part>(); break;
            case 1: o.addComponent<Wheel>(); break;
            case 2: o.addComponent<Bell>(); break;
            default: o.addComponent<Wheel>(); o.addComponent<Bell>(); break;
        }
        keep(o);
    };
    for (int i = 0; i < 40; ++i) make();
    for (int round = 0; round < 300; ++round) {
        GameObject* o = objects[rng() % objects.size()].get();
        switch (rng() % 6) {
            case 0: make(); break;
            case 1: if (o) o->setActive(!o->activeSelf()); break;
            case 2:
                if (!o) break;
                scene.destroy(*o);
                for (Held& h : held) h.ownerLeaving = h.ownerLeaving || h.owner.get() == o;
                break;
            case 3: if (o) keep(scene.instantiate(*o)); break;
            case 4:
                if (Bell* bell = o ? o->getComponent<Bell>() : nullptr) {
                    scene.destroy(*bell);
                    leaving.push_back(bell);
                }
                break;
            default:  // the frame's destroys happen, and now and then the lists are swept
                engine.runFrames(1);
                for (Held& h : held) {
                    if (std::find(leaving.begin(), leaving.end(), h.b) != leaving.end())
                        h.gone = true;
                }
                leaving.clear();
                std::erase_if(held, [](const Held& h) { return h.gone || !h.owner; });
                break;
        }
        // First from the behaviour, so that Bell's list is begun by its look-up.
        const auto first = [&]<class T>(T*) {
            const auto shown = expected<T>(held, false);
            return shown.empty() ? nullptr : shown.front();
        };
        ASSERT_EQ(asker.findFirst<Bell>(), first(static_cast<Bell*>(nullptr))) << round;
        ASSERT_EQ(asker.findFirst<Part>(), first(static_cast<Part*>(nullptr))) << round;
        ASSERT_EQ(asker.findFirst<const Wheel>(), first(static_cast<Wheel*>(nullptr))) << round;
        for (bool hidden : {false, true}) {
            ASSERT_EQ(scene.findAll<Part>(hidden), expected<Part>(held, hidden)) << round;
            ASSERT_EQ(scene.findAll<Wheel>(hidden), expected<Wheel>(held, hidden)) << round;
            ASSERT_EQ(scene.findAll<Bell>(hidden), expected<Bell>(held, hidden)) << round;
        }
        const auto shownWheels = expected<Wheel>(held, false);
        ASSERT_EQ(scene.findFirst<Wheel>(), shownWheels.empty() ? nullptr : shownWheels.front());
    }
}

// A tree's stamp moves with every change of what a walk of its shown objects meets, on the
// changed object and every one above it, and stands still for everything else.
TEST(SceneLookup, ATreeStampMovesWithEveryChangeOfTheTreeBelowAndOnlyThen) {
    Engine engine;
    Scene& s = engine.newScene();
    GameObject& top = s.createObject("top");
    GameObject& mid = s.createObject("mid", &top);
    GameObject& low = s.createObject("low", &mid);
    GameObject& side = s.createObject("side", &top);
    GameObject& loose = s.createObject("loose");
    Bell& bell = low.addComponent<Bell>();
    engine.runFrames(1);
    struct Case {
        const char* change;
        std::function<void()> run;
        bool moves;  // top's, mid's and low's stamps (side's never)
    } cases[] = {
        {"a behaviour joins", [&] { low.addComponent<Part>(); }, true},
        {"a behaviour leaves", [&] { s.destroy(bell); }, true},
        {"hidden", [&] { low.setActive(false); }, true},
        {"shown", [&] { low.setActive(true); }, true},
        {"an object joins", [&] { loose.transform().setParent(&low); }, true},
        {"an object leaves", [&] { loose.transform().setParent(nullptr); }, true},
        {"a copy joins", [&] { s.instantiate(loose, &low); }, true},
        {"a new object joins", [&] { s.createObject("new", &low); }, true},
        {"an object is destroyed", [&] { s.destroy(*low.transform().child(0)); }, true},
        {"moved, turned, scaled",
         [&] {
             low.transform().setLocalPosition({3, 4});
             low.transform().setLocalRotation(30);
             mid.transform().setLocalScale({2, 2});
         },
         false},
        {"shown again while shown", [&] { low.setActive(true); }, false},
        {"something outside changes", [&] { loose.addComponent<Part>(); }, false},
    };
    for (const Case& c : cases) {
        const std::uint64_t before[] = {top.treeStamp(), mid.treeStamp(), low.treeStamp()};
        const std::uint64_t sideBefore = side.treeStamp();
        c.run();
        engine.runFrames(1);  // destroys happen at the end of the frame
        const std::uint64_t after[] = {top.treeStamp(), mid.treeStamp(), low.treeStamp()};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i] != before[i], c.moves) << c.change << " " << i;
        EXPECT_EQ(side.treeStamp(), sideBefore) << c.change;
    }
}

}  // namespace
}  // namespace village
