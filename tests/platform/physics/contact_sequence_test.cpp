// Whole sequences of trigger contacts, step by step, for shapes that move past, into and out of
// each other: boxes and circles, turned and scaled, on bodies of every mode. The expected
// sequences were recorded from the world as it stood when contacts were still found by Box2D
// itself, so finding them another way must report exactly the same steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

// Writes down what one object is told. run gives each object one of these, all sharing a log and a
// step counter, so a contact between two objects leaves two lines, such as 18F+w and 18w+F.
class StepLog : public Behaviour {
    VILLAGE_BEHAVIOUR(StepLog)
  public:
    // While this is null nothing is written. step is read without a check once log is set, so the
    // two must be set together.
    std::vector<std::string>* log = nullptr;
    const int* step = nullptr;
    void onTriggerEnter(GameObject& o) override { note("+", o); }
    void onTriggerExit(GameObject& o) override { note("-", o); }

  private:
    void note(const char* what, GameObject& o) {
        if (log) log->push_back(std::to_string(*step) + gameObject().name + what + o.name);
    }
};

// The cases fill this by position, so moving or inserting a field changes what their tables mean.
struct Shape {
    std::string name;
    bool circle = false;
    Vec2 size{1, 1};  // a box's size, or the circle's radius in x
    bool trigger = false;
    Vec2 at;
    Vec2 offset;
    float turn = 0;  // degrees
    int body = -1;   // -1: moved by its transform, else a BodyType with no gravity
};

struct Case {
    const char* what;
    std::vector<Shape> shapes;
    int steps;
    // Moves shape `i` at step `s` (called before each step); may do nothing.
    std::function<void(std::vector<GameObject*>&, int)> move;
    std::vector<std::string> expected;  // "<step><listener>+<other>" or "-" for an end, sorted
};

// Each position is worked out afresh from the ends, so rounding does not build up. The end itself
// is not reached while s stays below of: from -3 to 3 in 60 steps, step 59 is at 2.9. Without the
// casts the whole-number division would give 0.
Vec2 along(Vec2 from, Vec2 to, int s, int of) {
    const float k = static_cast<float>(s) / static_cast<float>(of);
    return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}

std::vector<std::string> run(const Case& c) {
    Engine engine;
    Scene& scene = engine.newScene();
    engine.time().setTimeScale(1);
    std::vector<std::string> log;
    int step = 0;
    std::vector<GameObject*> objects;
    for (const Shape& s : c.shapes) {
        GameObject& o = scene.createObject(s.name);
        o.transform().setPosition(s.at);
        o.transform().setRotation(s.turn);
        if (s.body >= 0) {
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.bodyType = static_cast<BodyType>(s.body);
            rb.gravityScale = 0;
        }
        Collider2D* col;
        if (s.circle) {
            auto& circle = o.addComponent<CircleCollider2D>();
            circle.radius = s.size.x;
            col = &circle;
        } else {
            auto& box = o.addComponent<BoxCollider2D>();
            box.size = s.size;
            col = &box;
        }
        col->isTrigger = s.trigger;
        col->offset = s.offset;
        auto& l = o.addComponent<StepLog>();
        l.log = &log;
        l.step = &step;
        objects.push_back(&o);
    }
    // Counts in the variable the listeners point at, so their lines carry the current step; a
    // counter of the loop's own would leave them all at 0. The move comes before the frame so that
    // the frame sees the new places.
    for (step = 0; step < c.steps; ++step) {
        if (c.move) c.move(objects, step);
        engine.runFrames(1);
    }
    // Sorts by characters, not by step number, and the expected lists follow that: 27A-f stands
    // before 4A+f, and capitals before small letters.
    std::sort(log.begin(), log.end());  // who of a pair hears first is not part of it
    return log;
}

using Objects = std::vector<GameObject*>;

TEST(ContactSequence, SameStepsAsBox2DFoundThem) {
    // In the first case the half widths add up to 0.45 + 0.75 = 1.2 and the figure stands at -3 +
    // 0.1 * s: contact begins at step 18, at -1.2, and is gone at step 43, at 1.3. In the second
    // the gaps are 0.019 and 0.021, and only the smaller one counts as touching.
    const std::vector<Case> cases = {
        {"a figure walks through a field and out, a step of 0.1",
         {{"w", false, {0.9f, 1.6f}, false, {-3, 0}}, {"F", false, {1.5f, 1}, true, {0, 0.3f}}},
         60,
         [](Objects& o, int s) { o[0]->transform().setPosition(along({-3, 0}, {3, 0}, s, 60)); },
         {"18F+w", "18w+F", "43F-w", "43w-F"}},
        {"boxes touch across a gap smaller than their skins, never across a wider one",
         {{"a", false, {1, 1}, true, {0, 0}}, {"b", false, {1, 1}, false, {1.019f, 0}},
          {"c", false, {1, 1}, false, {-1.021f, 0}}},
         2,
         nullptr,
         {"0a+b", "0b+a"}},
        {"a circle comes at a box corner on the diagonal",
         {{"r", true, {0.5f, 0}, true, {-2, -2}}, {"B", false, {1, 1}, false, {0, 0}}},
         40,
         [](Objects& o, int s) {
             // The centre is at -2 + 0.05 * s on both axes, the corner at -0.5. They are 0.57
             // apart at step 22 and 0.495 at step 23, less than the radius 0.5. The square around
             // the circle gets there by step 21, so testing bounds alone would report too early.
             o[0]->transform().setPosition(along({-2, -2}, {0, 0}, s, 40));
         },
         {"23B+r", "23r+B"}},
        {"two circles pass each other closely",
         {{"p", true, {0.4f, 0}, true, {-3, 0}}, {"q", true, {0.3f, 0}, false, {3, 0.69f}}},
         60,
         [](Objects& o, int s) {
             // The radii add up to 0.7 and the paths run 0.69 apart, so the circles touch only at
             // step 30, one straight above the other. A step later they are 0.2 apart in x and
             // 0.72 in all.
             o[0]->transform().setPosition(along({-3, 0}, {3, 0}, s, 60));
             o[1]->transform().setPosition(along({3, 0.69f}, {-3, 0.69f}, s, 60));
         },
         {"30p+q", "30q+p", "31p-q", "31q-p"}},
        {"a turned spear sweeps past a post",
         {{"s", false, {3, 0.2f}, true, {0, 0}, {1.5f, 0}}, {"P", false, {0.3f, 0.3f}, false,
                                                              {2, 1.2f}}},
         46,
         [](Objects& o, int s) { o[0]->transform().setRotation(static_cast<float>(s) * 2); },
         {"12P+s", "12s+P", "20P-s", "20s-P"}},
        {"a body at rest and one kinematic tell nothing to each other, a moved figure is told",
         {{"k", false, {1, 1}, true, {0, 0}, {}, 0, 1}, {"S", false, {1, 1}, false, {0.5f, 0},
                                                         {}, 0, 2},
          {"m", false, {1, 1}, false, {5, 0}}},
         20,
         [](Objects& o, int s) {
             // k and S overlap from the start, yet no line is expected for them. m lands on both,
             // but m and S tell nothing because neither is a trigger.
             if (s == 10) o[2]->transform().setPosition({0.2f, 0.4f});
         },
         {"10k+m", "10m+k"}},
        {"two triggers hear each other once, whichever moves",
         {{"t", false, {1, 1}, true, {-4, 0}}, {"u", false, {1, 1}, true, {4, 0}}},
         40,
         [](Objects& o, int s) {
             o[0]->transform().setPosition(along({-4, 0}, {0, 0}, s, 40));
             o[1]->transform().setPosition(along({4, 0}, {0, 0}, s, 40));
         },
         {"35t+u", "35u+t"}},
        {"a wide area crossing many cells, a figure teleported far out and back",
         {{"A", false, {9, 7}, true, {0, 0}}, {"f", false, {0.5f, 0.5f}, false, {-6, 0}}},
         50,
         [](Objects& o, int s) {
             if (s < 30) o[1]->transform().setPosition(along({-6, 0}, {6, 3}, s, 30));
             // f already left A at step 27, so this jump must add no line. The return at step 40
             // is a new contact.
             if (s == 35) o[1]->transform().setPosition({5000, -9000});
             if (s == 40) o[1]->transform().setPosition({0, 0});
         },
         {"27A-f", "27f-A", "40A+f", "40f+A", "4A+f", "4f+A"}},
        {"a figure with two reaches: one contact while either touches",
         {{"g", false, {0.5f, 0.5f}, true, {-3, 0}}, {"h", false, {1, 1}, false, {0, 0}}},
         60,
         [](Objects& o, int s) {
             // A Shape describes one collider, so the second is added here, before the first
             // frame. It touches h through step 22 and the box of g does from step 23. No step is
             // without contact, so the handover must give neither an exit nor an enter.
             if (s == 0) {
                 auto& second = o[0]->addComponent<CircleCollider2D>();
                 second.isTrigger = true;
                 second.radius = 0.25f;
                 second.offset = {1.5f, 0};
             }
             o[0]->transform().setPosition(along({-3, 0}, {3, 0}, s, 60));
         },
         {"38g-h", "38h-g", "8g+h", "8h+g"}},
        {"a thrown body flies through a figure, then one kinematic glides back over it",
         {{"v", true, {0.2f, 0}, true, {-3, 0}, {}, 0, 0}, {"n", false, {1, 1}, false, {0, 0}},
          {"j", false, {0.4f, 0.4f}, true, {3, 0.3f}, {}, 0, 1}},
         60,
         [](Objects& o, int s) {
             if (s == 0) o[0]->getComponent<Rigidbody2D>()->velocity = {5, 0};
             if (s == 0) o[2]->getComponent<Rigidbody2D>()->velocity = {-3, 0};
         },
         {"23n+v", "23v+n", "36j+v", "36v+j", "38n-v", "38v-n", "39j+n", "39n+j", "40j-v",
          "40v-j"}},
        {"growing and shrinking in place",
         {{"z", true, {0.5f, 0}, true, {0, 0}}, {"y", false, {1, 1}, false, {2, 0}}},
         30,
         [](Objects& o, int s) {
             // k climbs to 4 at step 15 and falls again. At steps 10 and 20 it is 3, so the radius
             // is 1.5 and just meets the left edge of y; at step 21 it is 2.8 and the contact is
             // over.
             const float k = 1 + 0.2f * static_cast<float>(s < 15 ? s : 30 - s);
             o[0]->transform().setLocalScale({k, k});
         },
         {"10y+z", "10z+y", "21y-z", "21z-y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c), c.expected) << c.what;
}

}  // namespace
}  // namespace village
