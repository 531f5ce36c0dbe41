// HOW TO PLAY on the menu: the first game's hints as pages, opened at the first, turned both ways
// round the end.
#include "scenes/how_to_play.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/hint_parts.h"
#include "scenes/registry.h"

namespace village {
namespace {

// Opens the menu's help panel and turns its pages, comparing the words on screen with the captions
// read from the hints file itself, so the test holds when the texts are edited. One engine and one
// menu serve the whole run, and each step starts from the page the last one left.
TEST(HowToPlay, ThePagesShowTheHintsInTurnAndOpenAtTheFirst) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
    engine.loader().load(1);
    engine.runFrames(3);
    const std::optional<HintsFile> file = readHintsFile(&error);
    ASSERT_TRUE(file) << error;
    const std::size_t n = file->hints.size();
    // With three hints or more, the first, second and last pages are different ones.
    ASSERT_GE(n, 3u);
    Scene& scene = engine.scene();
    auto words = [&scene]() -> std::string {
        GameObject* o = scene.findObject("words");
        return o ? o->getComponent<Text>()->text : "none";
    };
    auto press = [&scene](const char* op, const char* arg) {
        Button* b = findButton(scene, op, arg);
        return b && b->press();
    };
    EXPECT_EQ(words(), "none") << "the panel waits for its button";

    ASSERT_TRUE(press("openPanel", "help"));
    EXPECT_EQ(words(), file->hints[0].caption);
    ASSERT_TRUE(press("turnPage", "next"));
    EXPECT_EQ(words(), file->hints[1].caption);
    // From page 1, two steps back go to 0 and then round to n - 1.
    ASSERT_TRUE(press("turnPage", "back"));
    ASSERT_TRUE(press("turnPage", "back"));
    EXPECT_EQ(words(), file->hints[n - 1].caption) << "back from the first is the last";
    ASSERT_TRUE(press("turnPage", "next"));
    EXPECT_EQ(words(), file->hints[0].caption) << "and on from the last, the first";

    // The panel is closed on page 1, so finding page 0 after reopening shows that opening resets
    // the page.
    ASSERT_TRUE(press("turnPage", "next"));
    ASSERT_TRUE(press("closePanel", "help"));
    EXPECT_EQ(words(), "none");
    ASSERT_TRUE(press("openPanel", "help"));
    EXPECT_EQ(words(), file->hints[0].caption);
}

}  // namespace
}  // namespace village
