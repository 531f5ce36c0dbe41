// The nearest shown object of a list through the grids finds exactly what a walk over the list
// finds, ties to the first in the list included, while the objects move, hide, show, change
// parents and are destroyed between the looks, the objects above them move, and several lists
// (sharing objects, holding one twice) are asked about in turn.
#include "platform/scene/nearest_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace village {
namespace {

struct Crowd {
    Engine engine;
    Scene& scene = engine.newScene();
    GameObject& camp = scene.createObject("camp");
    GameObject& otherCamp = scene.createObject("otherCamp");
    std::vector<Ref<GameObject>> all;
    std::mt19937 random{7};

    // Whole numbers make many objects exactly as far from a look made from a whole number.
    Vec2 somewhere() {
        std::uniform_int_distribution<int> pick(0, 3);
        std::uniform_real_distribution<float> x(-30, 30), y(-4, 4);
        switch (pick(random)) {
            case 0:
                return {std::round(x(random)), std::round(y(random))};
            case 1:
                return {std::round(x(random) / 10), 0};  // a tight clump
            default:
                return {x(random), y(random)};
        }
    }

    explicit Crowd(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& o = scene.createObject("o" + std::to_string(i), i % 3 ? &camp : &otherCamp);
            o.transform().setPosition(somewhere());
            all.emplace_back(o);
        }
    }

    // A list of some of the objects in a shuffled order, a few of them twice.
    std::vector<Ref<GameObject>> listOf(std::size_t count) {
        std::vector<Ref<GameObject>> list = all;
        std::shuffle(list.begin(), list.end(), random);
        list.resize(count);
        for (std::size_t i = 0; i < count; i += 5) list.push_back(list[i]);
        return list;
    }

    void stirOne() {
        std::uniform_int_distribution<std::size_t> which(0, all.size() - 1);
        std::uniform_int_distribution<int> what(0, 19);
        GameObject* o = all[which(random)].get();
        if (!o) return;
        switch (what(random)) {
            case 0:
                o->setActive(!o->activeSelf());
                break;
            case 1:
                scene.destroy(*o);
                break;
            case 2:
                o->transform().setParent(o->transform().parent() == &camp ? &otherCamp : &camp);
                break;
            case 3:
                o->transform().setLocalScale({-1, 1});
                break;
            case 4:
                o->transform().setPosition({std::numeric_limits<float>::quiet_NaN(), 0});
                break;
            case 7:  // under another of the crowd, which is then above one of its lists' objects
                if (GameObject* other = all[which(random)].get()) o->transform().setParent(other);
                break;
            case 5:  // far out of any grid's box, on either side
            case 6:
                o->transform().setPosition(what(random) % 2 ? Vec2{500, 2} : Vec2{-400, -9});
                break;
            default: {
                const Vec2 p = o->transform().position();
                o->transform().setPosition(
                    std::isfinite(p.x) && what(random) % 2 ? p + Vec2{0.3f, -0.1f} : somewhere());
            }
        }
    }
};

TEST(NearestIndexTest, FindsWhatTheWalkFindsWhileTheCrowdMovesHidesAndLeaves) {
    Crowd crowd(400);
    std::vector<std::vector<Ref<GameObject>>> lists = {crowd.listOf(300), crowd.listOf(120),
                                                       crowd.listOf(200), crowd.listOf(30)};
    lists.push_back(lists[0]);  // a copy: the same content as the first
    std::uniform_int_distribution<std::size_t> whichList(0, lists.size() - 1);
    std::uniform_int_distribution<int> dice(0, 99);
    int found = 0, tied = 0;
    for (int round = 0; round < 3000; ++round) {
        const int roll = dice(crowd.random);
        if (roll < 40) crowd.stirOne();
        if (roll == 40) crowd.camp.transform().setPosition({dice(crowd.random) / 10.0f, 0});
        if (roll == 41) crowd.engine.frame(20'000);  // the destroys happen
        if (roll == 42)
            crowd.all.push_back(Ref<GameObject>(crowd.scene.createObject("new", &crowd.camp)));
        if (roll == 43) lists[1].push_back(crowd.all.back());  // the list itself changes
        if (roll == 44) crowd.otherCamp.setActive(!crowd.otherCamp.activeSelf());
        const auto& list = lists[whichList(crowd.random)];
        for (int look = 0; look < 3; ++look) {
            Vec2 at = crowd.somewhere();
            if (look == 2 && !list.empty()) {
                if (GameObject* o =
                        list[static_cast<std::size_t>(dice(crowd.random)) % list.size()].get()) {
                    at = o->transform().position();  // from where one of them stands
                }
            }
            const float best = look == 0 ? 100000.0f : look == 1 ? 10.0f : 2.5f;
            GameObject* byWalk = NearestIndex::nearestShownByWalk(list, at, best);
            GameObject* byGrid = NearestIndex::nearestShown(list, at, best);
            ASSERT_EQ(byGrid, byWalk) << "round " << round << " look " << look << " from (" << at.x
                                      << ", " << at.y << ")";
            if (!byWalk) continue;
            ++found;
            const float d = Vec2::distance(at, byWalk->transform().position());
            int alike = 0;
            for (const Ref<GameObject>& r : list) {
                GameObject* o = r.get();
                alike += o && o != byWalk && o->activeInHierarchy() &&
                         Vec2::distance(at, o->transform().position()) == d;
            }
            tied += alike > 0;
        }
    }
    // The rounds meet what they are meant to: finds, and finds among equally near ones.
    EXPECT_GT(found, 3000);
    EXPECT_GT(tied, 100);
}

}  // namespace
}  // namespace village
