/*
 * Checks two small interface parts on a bare engine: the caption built from the saved level, and
 * the menu panel that is hidden in the first frame and then shown or hidden by calls.
 */
#include "audio_ui/textshow.h"

#include <gtest/gtest.h>

#include "audio_ui/UIManager.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace village {
namespace {

TEST(TextshowTest, CaptionsTheLevelBeingPlayed) {
    for (int level : {0, 1, 12}) {
        Engine engine;
        // Case 0 writes no key at all, which must read as level 1; 12 gives "LEVEL 12".
        if (level) keys::set(engine.settings(), keys::level, level);
        Scene& s = engine.newScene();
        Text& label = s.createObject("caption").addComponent<Text>();
        s.createObject("level").addComponent<textshow>().text = &label;
        engine.runFrames(1);
        EXPECT_EQ(label.text, "LEVEL " + std::to_string(level ? level : 1));  // a new player: 1
    }
}

TEST(UIManagerTest, TheMenuStartsHiddenAndOpensOnRequest) {
    Engine engine;
    Scene& s = engine.newScene();
    GameObject& panel = s.createObject("menu");
    auto& ui = s.createObject("ui").addComponent<UIManager>();
    // Must be set before the first frame, which hides the panel.
    ui.panelMenu = &panel;
    engine.runFrames(1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(ui.call("ShowMenu"));
    EXPECT_TRUE(panel.activeSelf());
    ui.HideMenu();
    EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace village
