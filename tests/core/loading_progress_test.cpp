// The loading screen's bar and label, from the loader's progress.
#include "core/loading_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/firstScene.h"
#include "core/load.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

// Checks the two pure functions first: the rows fit progress divided by 0.9 and held between 0 and
// 1. So 0.45 / 0.9 = 0.5, 0.9 already gives a full bar, 1 stays at 1 and -0.1 becomes 0.
TEST(LoadingProgressTest, ShareAndPercentFromProgress) {
    struct Case {
        float progress;
        float share;
        const char* text;
    } cases[] = {
        {0, 0, "0%"},         {0.3f, 1 / 3.0f, "33%"},
        {0.45f, 0.5f, "50%"}, {0.6f, 2 / 3.0f, "66%"},  // truncated, not rounded
        {0.9f, 1, "100%"},    {1, 1, "100%"},
        {-0.1f, 0, "0%"},
    };
    for (const Case& c : cases) {
        const float share = loadShare(c.progress);
        EXPECT_NEAR(share, c.share, 1e-6f) << c.progress;
        // The label is made from the computed share rather than the table's, so this also shows
        // that float error in the division does not tip 33 or 100 to the number below.
        EXPECT_EQ(loadPercentText(share), c.text) << c.progress;
    }
}

// Plain pointers to objects that the scene owns.
struct Screen {
    GameObject* screen;
    Slider* slider;
    Text* text;
};

Screen makeScreen(Scene& s) {
    GameObject& screen = s.createObject("loading screen");
    // Hidden at first, so that a visible screen later on comes from the code under test. The bar
    // and the label are separate objects and stay active.
    screen.setActive(false);
    return {&screen, &s.createObject("bar").addComponent<Slider>(),
            &s.createObject("per cent").addComponent<Text>()};
}

TEST(LoadingProgressTest, FollowsAnOperationUntilItIsDone) {
    Engine engine;
    Scene& s = engine.newScene();
    Screen ui = makeScreen(s);
    load& l = s.createObject("loader").addComponent<load>();
    engine.frame(20'000);

    auto op = std::make_shared<LoadOperation>();
    RoutineHandle h = l.startRoutine(showLoadProgress(op, ui.slider, ui.text));
    // The test plays the loader's part: op is shared with the routine, which reads it again on the
    // next frame.
    op->progress = 0.45f;
    engine.frame(20'000);
    EXPECT_EQ(ui.text->text, "50%");
    EXPECT_FLOAT_EQ(ui.slider->value, 0.5f);
    // Progress reaches 100% at 0.9, before the load is over; the end is signalled separately,
    // through isDone.
    op->progress = 0.9f;
    engine.frame(20'000);
    EXPECT_EQ(ui.text->text, "100%");
    op->isDone = true;
    engine.frame(20'000);
    EXPECT_TRUE(h.done());
}

TEST(LoadingProgressTest, SceneLoadShowsEachStepThenReplacesTheScene) {
    Engine engine;
    bool built = false;
    engine.loader().add(2, "campaign", [&](Scene&) { built = true; });
    Scene& s = engine.newScene(1, "menu");
    Screen ui = makeScreen(s);
    load& l = s.createObject("loader").addComponent<load>();
    l.loadingScreen = ui.screen;
    l.slider = ui.slider;
    l.text = ui.text;
    engine.frame(20'000);

    // What the screen shows as each frame is drawn, up to the frame the new scene replaces it.
    std::vector<std::string> shown;
    engine.addSystem(FramePhase::Render, [&] {
        // ui points into the menu scene, so the label is read only while scene 1 is still active.
        if (engine.activeSceneIndex() == 1) shown.push_back(ui.text->text);
    });
    // levelLoad takes the scene number minus one, so 1 loads the scene registered as 2.
    l.levelLoad(1);
    EXPECT_TRUE(ui.screen->activeSelf());
    // Six frames leave room beyond the four labels expected; the exact comparison below fails on a
    // repeated or missing step.
    engine.runFrames(6);
    EXPECT_TRUE(built);
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"0%", "33%", "66%", "100%"}));
}

// A button that names a scene nobody registered: the loading screen goes again, the player stays
// in the menu, and the loader keeps the error for the runner to report.
TEST(LoadingProgressTest, AnUnknownSceneFailsInsteadOfLoadingForEver) {
    Engine engine;
    Scene& s = engine.newScene(1, "menu");
    Screen ui = makeScreen(s);
    load& l = s.createObject("loader").addComponent<load>();
    l.loadingScreen = ui.screen;
    l.slider = ui.slider;
    l.text = ui.text;
    engine.frame(20'000);

    // 97 asks for scene 98, the number that the error text must name.
    l.levelLoad(97);
    engine.runFrames(3);
    EXPECT_FALSE(ui.screen->activeSelf());
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(engine.loader().loading());
    EXPECT_EQ(engine.loader().failure(), "cannot load scene 98: no scene has that number");
}

TEST(LoadingProgressTest, FirstSceneBootsIntoTheMenu) {
    Engine engine;
    bool menu = false;
    engine.loader().add(1, "menu", [&](Scene&) { menu = true; });
    Scene& s = engine.newScene(0, "start");
    Screen ui = makeScreen(s);
    firstScene& f = s.createObject("boot").addComponent<firstScene>();
    f.loadingScreen = ui.screen;
    f.slider = ui.slider;
    f.text = ui.text;
    // Nothing is called on firstScene: running frames is enough for it to set the screen and go
    // from scene 0 to scene 1.
    engine.runFrames(10);
    EXPECT_TRUE(menu);
    EXPECT_EQ(engine.screen().width, 1920);
    EXPECT_EQ(engine.screen().height, 1080);
    EXPECT_TRUE(engine.screen().fullScreen);
    EXPECT_EQ(engine.screen().targetFrameRate, 60);
}

}  // namespace
}  // namespace village
