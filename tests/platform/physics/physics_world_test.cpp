// Trigger contacts between figures moved by their transforms and bodies moved by Box2D, the end
// contacts of hidden and destroyed objects, gravity, body modes and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

class ContactLog : public Behaviour {
    VILLAGE_BEHAVIOUR(ContactLog)
  public:
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(GameObject& o) override { note("enter " + o.tag); }
    void onTriggerStay(GameObject& o) override { note("stay " + o.tag); }
    void onTriggerExit(GameObject& o) override { note("exit " + o.tag); }
    void onTap() override { note("tap " + gameObject().name); }

  private:
    void note(const std::string& s) {
        if (log) log->push_back(gameObject().name + ": " + s);
    }
};

class PhysicsWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = &engine.newScene();
        engine.time().setTimeScale(1);  // one fixed step per 20 ms frame
    }

    GameObject& figure(const std::string& name, const std::string& tag, Vec2 at, bool trigger) {
        GameObject& o = scene->createObject(name);
        o.tag = tag;
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider2D>();
        box.isTrigger = trigger;
        o.addComponent<ContactLog>().log = &log;
        return o;
    }
    std::size_t count(const std::string& line) const {
        return std::count(log.begin(), log.end(), line);
    }

    Engine engine;
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(PhysicsWorldTest, FiguresMovedByTransformsReportBeginStayEndWithTheOtherTag) {
    GameObject& farmer = figure("farmer", "Player", {-5, 0}, false);
    figure("field", "paddy", {0, 0}, true);
    engine.runFrames(3);
    EXPECT_TRUE(log.empty());

    farmer.transform().setPosition({0.5f, 0});
    engine.runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"farmer: enter paddy", "field: enter Player"}));
    log.clear();
    engine.runFrames(3);
    EXPECT_EQ(count("farmer: stay paddy"), 3u);
    EXPECT_EQ(count("field: stay Player"), 3u);
    log.clear();

    farmer.transform().setPosition({5, 0});
    engine.runFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"farmer: exit paddy", "field: exit Player"}));
}

TEST_F(PhysicsWorldTest, AFigureThatRestedInAnAreaStillReportsLeavingIt) {
    GameObject& farmer = figure("farmer", "Player", {0, 0}, false);
    figure("field", "paddy", {0.5f, 0}, true);
    engine.runFrames(150);  // three seconds at rest: long enough for Box2D to let both sleep
    EXPECT_EQ(count("farmer: enter paddy"), 1u);
    EXPECT_EQ(count("farmer: stay paddy"), 149u);
    farmer.transform().setPosition({-5, 0});
    engine.runFrames(1);
    EXPECT_EQ(count("farmer: exit paddy"), 1u);
    EXPECT_EQ(count("field: exit Player"), 1u);
}

TEST_F(PhysicsWorldTest, TwoPlainCollidersReportNothing) {
    figure("a", "Player", {0, 0}, false);
    figure("b", "enemy", {0.2f, 0}, false);
    engine.runFrames(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsWorldTest, HiddenAndDestroyedObjectsEndTheirContactsAtOnce) {
    figure("unit", "Player", {0, 0}, false);
    GameObject& home = figure("home", "home", {0.6f, 0}, true);
    GameObject& rock = figure("rock", "rock", {-0.6f, 0}, true);
    engine.runFrames(1);
    ASSERT_EQ(count("unit: enter home"), 1u);
    ASSERT_EQ(count("unit: enter rock"), 1u);
    log.clear();

    home.setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"unit: exit home"}));  // the hidden side hears nothing
    log.clear();
    scene->destroy(rock);
    engine.runFrames(1);
    EXPECT_EQ(count("unit: exit rock"), 1u);
    EXPECT_EQ(PhysicsWorld::of(engine).bodyCount(), 1u);

    log.clear();
    home.setActive(true);  // back in the world: a new contact
    engine.runFrames(1);
    EXPECT_EQ(count("unit: enter home"), 1u);
    EXPECT_EQ(count("home: enter Player"), 1u);
}

TEST_F(PhysicsWorldTest, RebuiltShapesAndBodyModesDoNotRestartAContact) {
    GameObject& unit = figure("unit", "Player", {0, 0}, false);
    GameObject& arrow = figure("arrow", "arrow", {0.2f, 0}, true);
    auto& body = arrow.addComponent<Rigidbody2D>();
    body.gravityScale = 0;
    engine.runFrames(1);
    log.clear();

    unit.transform().setLocalScale({-0.9f, 0.9f});  // a figure turning round and shrinking
    body.bodyType = BodyType::Static;               // an arrow that has landed
    engine.runFrames(3);
    EXPECT_EQ(count("unit: enter arrow"), 0u);
    EXPECT_EQ(count("unit: exit arrow"), 0u);
    EXPECT_EQ(count("unit: stay arrow"), 3u);

    unit.transform().setPosition({3, 0});  // walks away: a real end
    engine.runFrames(1);
    EXPECT_EQ(count("unit: exit arrow"), 1u);
}

TEST_F(PhysicsWorldTest, ABodyThatLosesItsRigidbodyIsMovedByItsTransformFromThen) {
    // Two resting bodies tell each other nothing; once one of them is moved by its transform
    // alone, they touch, though neither has moved.
    GameObject& post = figure("post", "post", {0, 0}, true);
    GameObject& stone = figure("stone", "stone", {0.3f, 0}, false);
    for (GameObject* o : {&post, &stone}) o->addComponent<Rigidbody2D>().bodyType = BodyType::Static;
    engine.runFrames(2);
    EXPECT_TRUE(log.empty());
    scene->destroy(*post.getComponent<Rigidbody2D>());  // at the end of the next frame
    engine.runFrames(3);
    EXPECT_EQ(count("post: enter stone"), 1u);
    EXPECT_EQ(count("post: stay stone"), 1u);
}

// Hides the object carrying `hideTag` the first time its owner hears a stay with `whenTag`.
class HideOnStay : public Behaviour {
    VILLAGE_BEHAVIOUR(HideOnStay)
  public:
    std::string whenTag;
    GameObject* target = nullptr;
    void onTriggerStay(GameObject& o) override {
        if (target && o.tag == whenTag) std::exchange(target, nullptr)->setActive(false);
    }
};

TEST_F(PhysicsWorldTest, OngoingContactsFollowContactsThatBeginOrEndAroundThem) {
    GameObject& unit = figure("unit", "Player", {0, 0}, false);
    figure("home", "home", {0.6f, 0}, true);
    GameObject& rock = figure("rock", "rock", {-5, 0}, true);
    engine.runFrames(4);  // steps on which nothing begins or ends
    EXPECT_EQ(count("unit: stay home"), 3u);
    log.clear();

    rock.transform().setPosition({-0.6f, 0});  // a contact begins beside one that goes on
    engine.runFrames(3);
    EXPECT_EQ(count("unit: enter rock"), 1u);
    EXPECT_EQ(count("unit: stay rock"), 2u);
    EXPECT_EQ(count("unit: stay home"), 3u);

    // A stay hook ends another contact: whether or not that one was already told this step,
    // it is told no more, and the one that goes on is told on every step.
    auto& hider = unit.addComponent<HideOnStay>();
    hider.whenTag = "home";
    hider.target = &rock;
    engine.runFrames(1);
    EXPECT_EQ(count("unit: exit rock"), 1u);
    log.clear();
    engine.runFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"unit: stay home", "home: stay Player",
                                             "unit: stay home", "home: stay Player"}));
}

// Hears one ongoing contact, then stops hearing them.
class HearsOneStay : public Behaviour {
    VILLAGE_BEHAVIOUR(HearsOneStay)
  public:
    std::vector<std::string>* log = nullptr;
    void onTriggerStay(GameObject& o) override {
        log->push_back("once: stay " + o.tag);
        hearTriggerStay(false);
    }
};

TEST_F(PhysicsWorldTest, ABehaviourThatStopsHearingStaysStillHearsEndsAndMayListenAgain) {
    GameObject& unit = figure("unit", "Player", {0, 0}, false);
    figure("home", "home", {0.6f, 0}, true);
    GameObject& rock = figure("rock", "rock", {-0.6f, 0}, true);
    auto& once = unit.addComponent<HearsOneStay>();
    once.log = &log;
    engine.runFrames(4);
    // It stops in its own hook: the rest of that step and the later ones pass it by, while the
    // behaviour beside it and the other sides hear every one.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("once:", 0) == 0; }),
              1);
    EXPECT_EQ(count("unit: stay home"), 3u);
    EXPECT_EQ(count("unit: stay rock"), 3u);

    auto* heard = unit.getComponent<ContactLog>();
    heard->hearTriggerStay(false);
    log.clear();
    engine.runFrames(2);
    EXPECT_EQ(count("unit: stay home") + count("unit: stay rock"), 0u);
    EXPECT_EQ(count("home: stay Player"), 2u);
    rock.transform().setPosition({-5, 0});
    engine.runFrames(1);
    EXPECT_EQ(count("unit: exit rock"), 1u);

    heard->hearTriggerStay(true);
    once.hearTriggerStay(true);
    log.clear();
    engine.runFrames(2);
    const std::vector<std::string> twoSteps{"unit: stay home", "once: stay home",
                                            "home: stay Player", "unit: stay home",
                                            "home: stay Player"};
    EXPECT_EQ(log, twoSteps);
}

TEST_F(PhysicsWorldTest, BodiesFallByWorldGravityAndFollowTheirMode) {
    auto& falling = scene->createObject("stone").addComponent<Rigidbody2D>();
    auto& floating = scene->createObject("leaf").addComponent<Rigidbody2D>();
    floating.gravityScale = 0;
    floating.velocity = {2, 0};
    auto& fixed = scene->createObject("post").addComponent<Rigidbody2D>();
    fixed.bodyType = BodyType::Static;
    fixed.velocity = {5, 5};

    engine.runFrames(50);  // one second of play in 50 steps
    EXPECT_NEAR(falling.velocity.y, kWorldGravity.y, 1e-3);
    // Box2D integrates velocity first: y = g·dt²·n(n+1)/2.
    EXPECT_NEAR(falling.transform().position().y, kWorldGravity.y * 0.02f * 0.02f * 50 * 51 / 2,
                1e-3);
    EXPECT_NEAR(floating.transform().position().x, 2.0f, 1e-4);
    EXPECT_EQ(floating.transform().position().y, 0.0f);
    EXPECT_EQ(fixed.transform().position(), (Vec2{0, 0}));

    floating.transform().setPosition({10, 10});  // code may place a body anywhere
    engine.runFrames(1);
    EXPECT_NEAR(floating.transform().position().x, 10.04f, 1e-4);
    EXPECT_NEAR(floating.transform().position().y, 10.0f, 1e-4);
}

TEST_F(PhysicsWorldTest, BodiesMoveAlikeWithShapesOrWithoutAndKeepGoingWhenTheyChange) {
    // Two stones thrown alike: Box2D moves the one with a shape, the world the one without,
    // until it gets a shape too and later loses it.
    auto throwStone = [&](const std::string& name) -> Rigidbody2D& {
        GameObject& o = scene->createObject(name);
        o.transform().setPosition({-3, 0});
        auto& body = o.addComponent<Rigidbody2D>();
        body.velocity = {6, 4};
        body.angularVelocity = 90;
        return body;
    };
    Rigidbody2D& shaped = throwStone("shaped");
    auto& ring = shaped.gameObject().addComponent<CircleCollider2D>();
    ring.isTrigger = true;
    ring.radius = 0.1f;
    Rigidbody2D& bare = throwStone("bare");
    auto& late = bare.gameObject().addComponent<CircleCollider2D>();
    late.isTrigger = true;
    late.radius = 0.1f;
    late.setEnabled(false);
    bare.gameObject().addComponent<ContactLog>().log = &log;
    figure("wall", "wall", {0, 0.8f}, false).getComponent<BoxCollider2D>()->size = {3, 3};

    const auto same = [&] {
        EXPECT_NEAR(bare.transform().position().x, shaped.transform().position().x, 1e-4);
        EXPECT_NEAR(bare.transform().position().y, shaped.transform().position().y, 1e-4);
        EXPECT_NEAR(bare.transform().rotation(), shaped.transform().rotation(), 1e-2);
        EXPECT_NEAR(bare.velocity.y, shaped.velocity.y, 1e-4);
    };
    engine.runFrames(20);
    same();
    late.setEnabled(true);  // in flight, over the wall's box
    engine.runFrames(10);
    same();
    EXPECT_EQ(count("bare: enter wall"), 1u);
    late.setEnabled(false);
    EXPECT_EQ(count("bare: exit wall"), 1u);
    engine.runFrames(20);
    same();
    EXPECT_LT(bare.velocity.y, 4 + kWorldGravity.y * 0.9f);  // still falling, a second on
}

TEST_F(PhysicsWorldTest, PausedPlayStepsNothing) {
    auto& falling = scene->createObject("stone").addComponent<Rigidbody2D>();
    engine.time().setTimeScale(0);
    engine.runFrames(10);
    EXPECT_EQ(falling.transform().position(), (Vec2{0, 0}));
}

TEST_F(PhysicsWorldTest, TapsReachTheNearestColliderHoldingThePointOrWithinTheirReach) {
    figure("farmer", "Player", {0, 0}, false);
    figure("field", "paddy", {0.8f, 0}, true);
    GameObject& hidden = figure("hidden", "Player", {3, 0}, false);
    hidden.setActive(false);
    engine.runFrames(1);

    struct Case {
        Vec2 at;
        std::vector<std::string> heard;
        float reach = 0;
    };
    const std::vector<Case> cases = {
        {{0.1f, 0.1f}, {"farmer: tap farmer"}},  // both hold it; the farmer is nearer
        {{0.7f, 0}, {"field: tap field"}},
        {{1.25f, 0}, {"field: tap field"}},
        {{3, 0}, {}},  // hidden objects are out of the world
        {{9, 9}, {}},
        // A near miss reaches the nearest box within the reach; a hit still beats a near miss.
        {{-0.9f, 0}, {"farmer: tap farmer"}, 0.5f},
        {{-0.9f, 0}, {}, 0.3f},
        {{1.7f, 0.2f}, {"field: tap field"}, 0.5f},
        {{1.0f, 0}, {"field: tap field"}, 0.6f},  // held by the field, 0.5 from the farmer
        {{3, 0}, {}, 1},  // the hidden one is not there to reach, and the field is too far
    };
    for (const Case& c : cases) {
        log.clear();
        PhysicsWorld::of(engine).tap(c.at, c.reach);
        EXPECT_TRUE(log.empty()) << "taps wait for the input step";
        engine.runFrames(1);
        std::vector<std::string> taps;
        for (auto& l : log) {
            if (l.find(": tap") != std::string::npos) taps.push_back(l);
        }
        EXPECT_EQ(taps, c.heard) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PhysicsWorldTest, CirclesAndOffsetsFollowTheObjectsScale) {
    figure("unit", "Player", {0, 0}, false);
    auto& ring = scene->createObject("ring");
    ring.tag = "area";
    ring.transform().setPosition({2, 0});
    auto& circle = ring.addComponent<CircleCollider2D>();
    circle.isTrigger = true;
    circle.radius = 0.5f;
    engine.runFrames(1);
    EXPECT_EQ(count("unit: enter area"), 0u);

    ring.transform().setLocalScale({3, 3});  // radius 1.5 reaches the unit's box edge at 0.5
    engine.runFrames(1);
    EXPECT_EQ(count("unit: enter area"), 1u);

    log.clear();
    ring.transform().setLocalScale({1, 1});
    circle.offset = {-3, 0};
    circle.setEnabled(false);  // a collider switched off leaves at once
    EXPECT_EQ(count("unit: exit area"), 1u);
    circle.setEnabled(true);  // back with its offset: centred on the unit
    engine.runFrames(1);
    EXPECT_EQ(count("unit: enter area"), 1u);
}

TEST_F(PhysicsWorldTest, TurningRoundMovesOnlyShapesOffTheObjectsCentre) {
    GameObject& unit = figure("unit", "Player", {0, 0}, true);
    auto& spear = unit.addComponent<CircleCollider2D>();  // a second shape, off the centre
    spear.isTrigger = true;
    spear.radius = 0.3f;
    spear.offset = {2, 0};
    figure("right", "enemy", {2.2f, 0}, false);
    figure("close", "enemy", {0.6f, 0}, false);
    engine.runFrames(2);
    ASSERT_EQ(count("unit: enter enemy"), 2u);
    log.clear();

    unit.transform().setLocalScale({-1, 1});  // faces left: the spear now points at x = -2
    engine.runFrames(2);
    EXPECT_EQ(count("unit: exit enemy"), 1u);
    EXPECT_EQ(count("close: exit Player"), 0u);  // the centred box keeps its contact
    EXPECT_EQ(count("close: stay Player"), 2u);
}

TEST_F(PhysicsWorldTest, ShapesFollowTheirParentsMovesAndNewParents) {
    GameObject& army = scene->createObject("army");
    GameObject& soldier = figure("soldier", "enemy", {0, 0}, true);
    soldier.transform().setParent(&army);
    figure("post", "post", {4, 0}, false);
    GameObject& cart = scene->createObject("cart");
    cart.transform().setPosition({-4, 0});
    engine.runFrames(2);
    ASSERT_EQ(count("soldier: enter post"), 0u);

    army.transform().setPosition({4, 0});  // only the parent moves
    engine.runFrames(1);
    EXPECT_EQ(count("soldier: enter post"), 1u);

    soldier.transform().setParent(&cart, false);  // same local place, under a parent far away
    engine.runFrames(1);
    EXPECT_EQ(count("soldier: exit post"), 1u);
}

TEST_F(PhysicsWorldTest, AListenerAddedDuringAQuietContactHearsItGoOn) {
    GameObject& a = scene->createObject("a");
    a.addComponent<BoxCollider2D>().isTrigger = true;
    GameObject& b = scene->createObject("b");
    b.tag = "rock";
    b.addComponent<BoxCollider2D>();
    engine.runFrames(3);  // nobody hears this contact, so it is passed over
    a.addComponent<ContactLog>().log = &log;
    engine.runFrames(2);
    EXPECT_EQ(count("a: stay rock"), 2u);
}

// Notes what it hears, with the step it heard it on.
class CrowdEar : public Behaviour {
    VILLAGE_BEHAVIOUR(CrowdEar)
  public:
    struct Heard {
        int step;
        char what;  // '+' began, '=' goes on, '-' ended
        std::string self, other;
    };
    std::vector<Heard>* log = nullptr;
    const int* step = nullptr;
    void onTriggerEnter(GameObject& o) override { note('+', o); }
    void onTriggerStay(GameObject& o) override { note('=', o); }
    void onTriggerExit(GameObject& o) override { note('-', o); }

  private:
    void note(char what, GameObject& o) {
        log->push_back({*step, what, gameObject().name, o.name});
    }
};

// A crowd that jostles (steps 0-59), then stands while its members start and stop hearing
// (60-119), then loses and gains members (120-179). On every step each member that hears is
// told each contact that began on an earlier step and has not ended, once, and nothing else.
TEST_F(PhysicsWorldTest, EveryOngoingContactOfAHearerIsToldOnEveryStepOfACrowd) {
    std::mt19937 rng(11);
    const auto chance = [&rng](int percent) { return static_cast<int>(rng() % 100) < percent; };
    const auto spot = [&rng] { return static_cast<float>(rng() % 600) / 100.0f; };
    std::vector<CrowdEar::Heard> heard;
    int step = 0;
    std::vector<GameObject*> crowd;
    std::map<std::string, std::set<int>> deafOn;  // the steps a member did not hear stays on
    std::map<std::string, int> goneAfter;         // destroyed at the end of that step
    int made = 0;
    const auto join = [&] {
        GameObject& o = scene->createObject("m" + std::to_string(made++));
        o.transform().setPosition({spot(), spot()});
        auto& box = o.addComponent<BoxCollider2D>();
        box.size = {0.9f, 0.9f};
        box.isTrigger = chance(50);
        auto& ear = o.addComponent<CrowdEar>();
        ear.log = &heard;
        ear.step = &step;
        crowd.push_back(&o);
    };
    for (int i = 0; i < 40; ++i) join();
    std::map<std::string, bool> hears;
    constexpr int kSteps = 180;
    for (step = 0; step < kSteps; ++step) {
        for (GameObject* o : crowd) {
            if (step < 60 && chance(30)) {
                const Vec2 p = o->transform().position();
                o->transform().setPosition({std::clamp(p.x + spot() / 10 - 0.3f, 0.f, 6.f),
                                            std::clamp(p.y + spot() / 10 - 0.3f, 0.f, 6.f)});
            }
            auto it = hears.try_emplace(o->name, true).first;
            if (chance(step >= 60 && step < 120 ? 15 : 5)) {
                it->second = !it->second;
                o->getComponent<CrowdEar>()->hearTriggerStay(it->second);
            }
            if (!it->second) deafOn[o->name].insert(step);
        }
        if (step >= 120 && chance(30)) {
            const std::size_t i = rng() % crowd.size();
            goneAfter[crowd[i]->name] = step;
            scene->destroy(*crowd[i]);
            crowd.erase(crowd.begin() + static_cast<std::ptrdiff_t>(i));
            join();
        }
        engine.runFrames(1);
    }

    // What goes on, rebuilt from what began and ended: (member, other) -> the step it began.
    std::map<std::pair<std::string, std::string>, int> ongoing;
    const auto gone = [&](const std::string& name, int by) {
        auto it = goneAfter.find(name);
        return it != goneAfter.end() && it->second <= by;
    };
    std::size_t next = 0;
    int toldInAll = 0;
    for (int s = 0; s < kSteps; ++s) {
        std::vector<const CrowdEar::Heard*> ofStep;
        for (; next < heard.size() && heard[next].step == s; ++next) ofStep.push_back(&heard[next]);
        std::multiset<std::pair<std::string, std::string>> told, expected;
        for (const auto* h : ofStep) {
            // The ends told as a member is destroyed come after the step: left out here.
            if (h->what == '-' && !gone(h->self, s) && !gone(h->other, s))
                ongoing.erase({h->self, h->other});
            if (h->what == '=') told.insert({h->self, h->other});
        }
        for (const auto& [pair, began] : ongoing) {
            if (began < s && !deafOn[pair.first].count(s)) expected.insert(pair);
        }
        ASSERT_EQ(told, expected) << "step " << s;
        toldInAll += static_cast<int>(told.size());
        for (const auto* h : ofStep) {
            if (h->what == '+') ongoing[{h->self, h->other}] = s;
        }
        std::erase_if(ongoing, [&](const auto& e) {
            return gone(e.first.first, s) || gone(e.first.second, s);
        });
    }
    EXPECT_GT(toldInAll, 1000);  // the crowd is a crowd
}

TEST_F(PhysicsWorldTest, LayersKeptApartAreNeverTested) {
    PhysicsWorld& world = PhysicsWorld::of(engine);
    EXPECT_TRUE(world.layersMeet(1, 1));
    ASSERT_TRUE(world.setLayersMeet(1, 1, false));
    EXPECT_FALSE(world.layersMeet(1, 1));
    EXPECT_TRUE(world.layersMeet(1, 2));
    EXPECT_FALSE(world.setLayersMeet(1, PhysicsWorld::kLayers, false));
    EXPECT_FALSE(world.setLayersMeet(-1, 1, false));

    GameObject& sword = figure("sword", "Player", {0, 0}, true);
    GameObject& archer = figure("archer", "Player", {0.3f, 0}, false);
    GameObject& foe = figure("foe", "enemy", {-0.3f, 0}, false);
    sword.layer = archer.layer = 1;
    foe.layer = 2;
    engine.runFrames(2);
    EXPECT_EQ(count("sword: enter enemy"), 1u);
    EXPECT_EQ(count("sword: enter Player"), 0u);
    EXPECT_EQ(count("archer: enter Player"), 0u);

    // Moved onto its own side's layer, the foe's contact ends at the next step; moved back to
    // a layer that meets, it begins again.
    log.clear();
    foe.layer = 1;
    engine.runFrames(2);
    EXPECT_EQ(count("sword: exit enemy"), 1u);
    EXPECT_EQ(count("sword: stay enemy"), 0u);
    foe.layer = 0;
    engine.runFrames(2);
    EXPECT_EQ(count("sword: enter enemy"), 1u);

    // Opening the layer again lets the side's own pairs be tested.
    log.clear();
    world.setLayersMeet(1, 1, true);
    engine.runFrames(2);
    EXPECT_EQ(count("sword: enter Player"), 1u);
}

// Most of a crowd of bodies leaves at once while others join: every body left goes on moving by
// its own velocity, its shapes go on meeting what comes over them, and a new layer still takes
// effect on the right body.
TEST_F(PhysicsWorldTest, BodiesGoOnMovingAndMeetingAsMostOfACrowdLeavesAndOthersJoin) {
    std::vector<std::pair<Rigidbody2D*, int>> bodies;  // and the step it was made at
    int steps = 0;
    const auto throwBody = [&](int i) {
        GameObject& o = scene->createObject("b" + std::to_string(i));
        o.tag = "body";
        o.transform().setPosition({2.0f * static_cast<float>(i), 0});
        auto& rb = o.addComponent<Rigidbody2D>();
        rb.gravityScale = 0;
        rb.velocity = {0, 0.1f * static_cast<float>(i % 7)};
        if (i % 2 == 0) o.addComponent<CircleCollider2D>().radius = 0.2f;
        bodies.emplace_back(&rb, steps);
    };
    const auto run = [&](int frames) {
        engine.runFrames(frames);
        steps += frames;
    };
    for (int i = 0; i < 300; ++i) throwBody(i);
    GameObject& probe = figure("probe", "probe", {-50, 0}, true);
    run(5);
    // Two in three go at the end of one frame, and fifty come in it.
    std::vector<std::pair<Rigidbody2D*, int>> left;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (i % 3 == 0)
            left.push_back(bodies[i]);
        else
            scene->destroy(bodies[i].first->gameObject());
    }
    bodies = left;
    for (int i = 300; i < 350; ++i) throwBody(i);
    run(1);
    EXPECT_EQ(PhysicsWorld::of(engine).bodyCount(), 151u);  // the probe too
    run(4);
    for (const auto& [rb, from] : bodies) {
        const Vec2 p = rb->transform().position();
        const float i = static_cast<float>(std::stoi(rb->gameObject().name.substr(1)));
        EXPECT_EQ(p.x, 2 * i) << rb->gameObject().name;
        EXPECT_NEAR(p.y, rb->velocity.y * 0.02f * static_cast<float>(steps - from), 1e-4)
            << rb->gameObject().name;
    }

    probe.transform().setPosition({12, 0});
    run(2);
    EXPECT_EQ(count("probe: enter body"), 1u);
    GameObject& six = bodies[2].first->gameObject();
    ASSERT_EQ(six.name, "b6");
    PhysicsWorld::of(engine).setLayersMeet(3, 0, false);
    six.layer = 3;
    run(1);
    EXPECT_EQ(count("probe: exit body"), 1u);
}

TEST(PhysicsWorldLife, EachEngineHasItsOwnWorld) {
    auto a = std::make_unique<Engine>();
    PhysicsWorld* first = &PhysicsWorld::of(*a);
    Engine b;
    EXPECT_NE(first, &PhysicsWorld::of(b));
    a->newScene().createObject("x").addComponent<BoxCollider2D>();
    a->runFrames(1);
    EXPECT_EQ(PhysicsWorld::of(*a).bodyCount(), 1u);
    EXPECT_EQ(PhysicsWorld::of(b).bodyCount(), 0u);
    a.reset();  // the world ends with its engine, scene first
}

}  // namespace
}  // namespace village
