// The runtime's contracts: hook order within a frame, hiding, copies, weak references, destroys,
// scene loads. A recording behaviour checks the order once so behaviour tests need not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace village {
namespace {

// Drives a real engine frame by frame and compares the hooks that ran with the expected ones.
// Recorder's hooks pass their names through note() into the log that the fixture connects to this
// pointer, so a test reads order and counts from it and clears it between phases. Linker carries
// references for the copy test, while Countdown and Adder act from inside their own hooks. Objects
// are set up first, and most checks follow one or more frames.
std::vector<std::string>* journal = nullptr;
// Drops the note when no log is connected, as after TearDown, so a hook that ran while the
// fixture's engine is taken down would not write.
void note(const std::string& s) {
    if (journal) journal->push_back(s);
}

class Recorder : public Behaviour {
    VILLAGE_BEHAVIOUR(Recorder)
  public:
    std::string label = "r";
    void awake() override { note(label + ".awake"); }
    void onEnable() override { note(label + ".onEnable"); }
    void onDisable() override { note(label + ".onDisable"); }
    void start() override { note(label + ".start"); }
    void update() override { note(label + ".update"); }
    void fixedUpdate() override { note(label + ".fixedUpdate"); }
    void lateUpdate() override { note(label + ".lateUpdate"); }
    void onDestroy() override { note(label + ".onDestroy"); }
    // The label has to travel with a copy: the copy test expects "part.awake" from the copied
    // recorder, not the default "r.awake".
    void visit(Fields& f) override { f("label", label); }
};

class Linker : public Behaviour {
    VILLAGE_BEHAVIOUR(Linker)
  public:
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Recorder> recorder;
    std::vector<Ref<GameObject>> list;
    int count = 0;
    // The copy test reads these fields back from the copy, so a reference has to be named here to
    // be carried over and remapped.
    void visit(Fields& f) override {
        f("inside", inside);
        f("outside", outside);
        f("recorder", recorder);
        f("list", list);
        f("count", count);
    }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    // Declared before the engine and therefore destroyed after it, since members go in reverse
    // order.
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(LifecycleTest, FrameRunsStepsInOrder) {
    Scene& scene = engine.newScene();
    GameObject& obj = scene.createObject("a");
    obj.addComponent<Recorder>();
    engine.addSystem(FramePhase::Network, [] { note("network"); });
    engine.addSystem(FramePhase::Physics, [] { note("physics"); });
    engine.addSystem(FramePhase::Input, [] { note("input"); });
    engine.addSystem(FramePhase::Animation, [] { note("animation"); });
    engine.addSystem(FramePhase::Render, [] { note("render"); });
    engine.time().setTimeScale(1);

    engine.frame(20'000);
    // The awake and onEnable notes come at the head of the frame, before the network system, while
    // start waits until just before the first update. No fixed step falls in this first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.onEnable", "network", "physics", "input",
                                             "r.start", "r.update", "animation", "r.lateUpdate",
                                             "render"}));
    log.clear();
    engine.frame(20'000);
    // One fixed step now runs ahead of the physics system, and the hooks that run once are not
    // repeated.
    EXPECT_EQ(log, (std::vector<std::string>{"network", "r.fixedUpdate", "physics", "input",
                                             "r.update", "animation", "r.lateUpdate", "render"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    Scene& scene = engine.newScene();
    scene.createObject("a").addComponent<Recorder>();
    engine.runFrames(1);
    log.clear();
    engine.time().setTimeScale(1.5f);  // 30 ms of play per 20 ms frame: 1.5 steps a frame
    engine.runFrames(10);
    // Ten frames give 300 ms of play, which is 15 steps of 20 ms. The half step left over by one
    // frame must carry into the next; if it were dropped, only 10 would run.
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.fixedUpdate"), 15);
    log.clear();
    engine.time().setTimeScale(0);
    engine.runFrames(10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.fixedUpdate"), 0);
    // A pause stops the fixed steps but not update, which still runs once in each of the ten
    // frames.
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.update"), 10);
}

TEST_F(LifecycleTest, HiddenObjectsRunNothingAndWakeOnFirstShow) {
    Scene& scene = engine.newScene();
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent);
    child.addComponent<Recorder>().label = "c";
    // Hidden before any frame has run, so the child has not been awoken yet and the log stays
    // empty.
    parent.setActive(false);
    engine.runFrames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by its parent; only activeInHierarchy takes the parent
    // into account.
    EXPECT_TRUE(child.activeSelf());

    parent.setActive(true);
    // Both hooks run inside setActive, with no frame in between. Later shows give onEnable alone,
    // because awake happens once in a lifetime.
    EXPECT_EQ(log, (std::vector<std::string>{"c.awake", "c.onEnable"}));
    log.clear();
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.onDisable", "c.onEnable"}));
}

TEST_F(LifecycleTest, WaitingBehavioursStartOnceEnabledOrShownAfterManyIdleFrames) {
    Scene& scene = engine.newScene();
    GameObject& hidden = scene.createObject("hidden");
    hidden.addComponent<Recorder>().label = "h";
    hidden.setActive(false);
    auto& off = scene.createObject("off").addComponent<Recorder>();
    off.label = "d";
    // The second way to wait: the object is shown but the behaviour itself is off, where "h" is
    // enabled on a hidden object.
    off.setEnabled(false);
    engine.runFrames(5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "h.start"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "d.start"), 0);

    off.setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "d.start"), 1);
    hidden.setActive(true);
    engine.runFrames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "h.start"), 1);
    // Two frames give two updates, so start and the first update share a frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "h.update"), 2);
}

// Updates a given number of times, then has nothing more to do.
class Countdown : public Behaviour {
    VILLAGE_BEHAVIOUR(Countdown)
  public:
    int left = 2;
    int updates = 0;
    // With left at 2 the second call reaches 0 and stops. A copy that begins at 0 would drop to -1
    // and stop after a single update.
    void update() override {
        ++updates;
        if (--left <= 0) stopUpdating();
    }
    void visit(Fields& f) override { f("left", left); }
};

TEST_F(LifecycleTest, ABehaviourThatStopsUpdatingIsNotUpdatedAgainButItsCopiesAre) {
    Scene& scene = engine.newScene();
    GameObject& obj = scene.createObject("a");
    auto& done = obj.addComponent<Countdown>();
    obj.addComponent<Recorder>();  // its neighbour on the list goes on
    engine.runFrames(4);
    EXPECT_EQ(done.updates, 2);
    // Both ways of switching off and on again are tried, since either one could put the behaviour
    // back among those updated.
    obj.setActive(false);
    obj.setActive(true);
    done.setEnabled(false);
    done.setEnabled(true);
    engine.runFrames(3);
    EXPECT_EQ(done.updates, 2) << "hiding and showing it does not bring its updates back";
    // The neighbour misses nothing: 4 frames before the switching and 3 after it make 7.
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.update"), 7);

    // A copy made after it stopped starts with its fields (left 0) and is updated each frame.
    auto& copy = *scene.instantiate(obj).getComponent<Countdown>();
    // Set before the copy's first frame, so it counts 3, 2, 1, 0 and stops after three of the five
    // frames.
    copy.left = 3;
    copy.updates = 0;
    engine.runFrames(5);
    EXPECT_EQ(copy.updates, 3);
    EXPECT_EQ(done.updates, 2);
}

class Adder : public Behaviour {
    VILLAGE_BEHAVIOUR(Adder)
  public:
    // Grows the object's set of behaviours while that object is being awoken.
    void awake() override { gameObject().addComponent<Recorder>(); }
};

TEST_F(LifecycleTest, ABehaviourAddedDuringAwakeIsEnabledOnce) {
    Scene& scene = engine.newScene();
    scene.createObject("a").addComponent<Adder>();
    engine.runFrames(1);
    // A count of 2 would mean the recorder was enabled both when it was added and again as part of
    // its object's waking.
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.onEnable"), 1) << testing::PrintToString(log);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.awake"), 1);
}

TEST_F(LifecycleTest, FindFirstSkipsHiddenObjectsInCreationOrder) {
    Scene& scene = engine.newScene();
    auto& a = scene.createObject("a").addComponent<Recorder>();
    auto& b = scene.createObject("b").addComponent<Recorder>();
    EXPECT_EQ(scene.findFirst<Recorder>(), &a);
    a.gameObject().setActive(false);
    EXPECT_EQ(scene.findFirst<Recorder>(), &b);
    EXPECT_EQ(scene.findFirst<Linker>(), nullptr);
    // Names follow the same rule as kinds: a hidden object is found only when the second argument
    // asks for it.
    EXPECT_EQ(scene.findObject("a"), nullptr);
    EXPECT_EQ(scene.findObject("a", true), &a.gameObject());
}

TEST_F(LifecycleTest, CopyRemapsReferencesInsideTheTreeOnly) {
    Scene& scene = engine.newScene();
    GameObject& outside = scene.createObject("outside");
    GameObject& tmpl = scene.createObject("unit");
    GameObject& part = scene.createObject("part", &tmpl);
    part.transform().setLocalPosition({1, 2});
    auto& rec = part.addComponent<Recorder>();
    rec.label = "part";
    auto& link = tmpl.addComponent<Linker>();
    link.inside = &part;
    link.outside = &outside;
    link.recorder = &rec;
    // One reference into the tree and one out of it, so the list's elements must be remapped one
    // by one.
    link.list = {&part, &outside};
    link.count = 7;
    // Hidden before building finishes, so the template's recorder never wakes and the log holds
    // only what the copy does.
    tmpl.setActive(false);
    scene.finishBuilding();

    GameObject& copy = scene.instantiate(tmpl, Vec2{10, 0}, 0);
    auto* copyLink = copy.getComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    GameObject* copyPart = copy.transform().find("part");
    ASSERT_NE(copyPart, nullptr);
    EXPECT_NE(copyPart, &part);
    EXPECT_EQ(copyLink->inside.get(), copyPart);
    EXPECT_EQ(copyLink->recorder.get(), copyPart->getComponent<Recorder>());
    EXPECT_EQ(copyLink->outside.get(), &outside);
    EXPECT_EQ(copyLink->list[0].get(), copyPart);
    EXPECT_EQ(copyLink->list[1].get(), &outside);
    EXPECT_EQ(copyLink->count, 7);
    // The copy's root stands at (10, 0) and the part keeps its local (1, 2), which gives (11, 2).
    EXPECT_EQ(copyPart->transform().position(), (Vec2{11, 2}));
    // The template was hidden, so is the copy: awoken on its first show.
    EXPECT_TRUE(log.empty());
    copy.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"part.awake", "part.onEnable"}));
}

TEST_F(LifecycleTest, ReferencesReadEmptyAfterDestroyAndDelayCountsScaledTime) {
    Scene& scene = engine.newScene();
    GameObject& a = scene.createObject("a");
    a.addComponent<Recorder>().label = "a";
    GameObject& b = scene.createObject("b");
    Ref<GameObject> refA(a), refB(b);
    Ref<Recorder> recA(a.getComponent<Recorder>());
    engine.time().setTimeScale(1);
    engine.runFrames(1);
    log.clear();

    scene.destroy(a);
    EXPECT_TRUE(refA);  // until the frame ends
    engine.runFrames(1);
    EXPECT_FALSE(refA);
    // A reference to a behaviour empties along with the object that owned it.
    EXPECT_FALSE(recA);
    EXPECT_EQ(log.back(), "a.onDestroy");

    // The delay of 0.1 s is five frames of 20 ms. Four pass before the pause, the ten paused
    // frames add nothing, and the one after it completes the 100 ms.
    scene.destroy(b, 0.1f);
    engine.runFrames(4);  // 80 ms
    EXPECT_TRUE(refB);
    engine.time().setTimeScale(0);
    engine.runFrames(10);  // paused: the delay waits
    EXPECT_TRUE(refB);
    engine.time().setTimeScale(1);
    engine.runFrames(1);
    EXPECT_FALSE(refB);
    EXPECT_EQ(scene.objects().size(), 0u);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveLoadsAndBackgroundLoadsReportProgress) {
    engine.loader().add(0, "start", [](Scene& s) {
        s.createObject("keeper").addComponent<Recorder>().label = "k";
    });
    engine.loader().add(1, "menu", [](Scene& s) { s.createObject("menuThing"); });
    engine.loader().load(0);
    engine.runFrames(1);
    ASSERT_EQ(engine.activeSceneIndex(), 0);
    GameObject* keeper = engine.scene().findObject("keeper");
    ASSERT_NE(keeper, nullptr);
    engine.scene().dontDestroyOnLoad(*keeper);
    Ref<GameObject> kept(keeper);

    auto op = engine.loader().loadAsync(1);
    std::vector<float> seen;
    // The limit of 10 keeps a load that never finishes from hanging the test. Progress is noted
    // before each frame, so the first value is from before any work and the number of values is
    // the number of frames the load took.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        seen.push_back(op->progress);
        engine.runFrames(1);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.scene().name(), "menu");
    EXPECT_TRUE(kept);
    // The new scene finds the very same object, not one rebuilt under the same name; the single
    // awake below confirms it.
    EXPECT_EQ(engine.scene().findObject("keeper"), kept.get());
    EXPECT_NE(engine.scene().findObject("menuThing"), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "k.awake"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "k.onDestroy"), 0);
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
    Scene& scene = engine.newScene();
    GameObject& p = scene.createObject("p");
    GameObject& c = scene.createObject("c", &p);
    p.transform().setLocalPosition({5, 0});
    p.transform().setLocalScale({-1, 1});
    c.transform().setLocalPosition({2, 1});
    // The parent's scale of -1 mirrors the child's x: 5 + (-1 × 2) = 3, while y stays 1.
    EXPECT_EQ(c.transform().position(), (Vec2{3, 1}));
    c.transform().setPosition({0, 0});
    // Setting a world position solves for the local one: (0 - 5) / -1 = 5.
    EXPECT_EQ(c.transform().localPosition(), (Vec2{5, 0}));
    c.transform().setParent(nullptr);
    // Leaving the parent keeps the world position, so the local one is rewritten; kept as it was,
    // it would put the child at (5, 0).
    EXPECT_EQ(c.transform().position(), (Vec2{0, 0}));
    EXPECT_EQ(p.transform().childCount(), 0);
}

}  // namespace
}  // namespace village
