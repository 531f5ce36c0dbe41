/*
 * Presses the order buttons by name and checks that the order in force is dimmed and its frame
 * lit, while the other two look normal. The scene is built by the sound fixture, since every press
 * is also expected to play a sound through the manager. State carries over from press to press.
 */
#include "audio_ui/highlitebutton.h"

#include "platform/ui/image.h"
#include "sound_fixture.h"

namespace village {
namespace {

class HighliteTest : public SoundFixture {
  protected:
    HighliteTest() {
        // The fixture runs this while it builds the scene, so it has to be set before load. It
        // also fills the member pointers the test reads later.
        extra = [this](Scene& s) {
            for (Image** img : {&back, &defence, &attack})
                *img = &s.createObject("order").addComponent<Image>();
            orders = &s.createObject("orders").addComponent<highlitebutton>();
            orders->back = back;
            orders->defeance = defence;
            orders->attack = attack;
            for (GameObject** frame : {&backFrame, &defenceFrame, &attackFrame})
                *frame = &s.createObject("lit frame");
            orders->backFrame = backFrame;
            orders->defenceFrame = defenceFrame;
            orders->attackFrame = attackFrame;
        };
        load(1);
    }
    Image *back = nullptr, *defence = nullptr, *attack = nullptr;
    highlitebutton* orders = nullptr;
    GameObject *backFrame = nullptr, *defenceFrame = nullptr, *attackFrame = nullptr;
};

TEST_F(HighliteTest, TheOrderInForceIsDimmed) {
    // Nothing above assigned the manager; the component found it by itself.
    EXPECT_EQ(orders->audioManage.get(), audioManage::instance);
    EXPECT_FLOAT_EQ(defence->color.a, highlitebutton::kDimmed);  // a level starts on defence
    EXPECT_FLOAT_EQ(attack->color.a, 1);

    EXPECT_TRUE(defenceFrame->activeSelf());
    EXPECT_FALSE(attackFrame->activeSelf());

    // The rows build on one another: "x" expects exactly what "attack" left behind.
    struct Case {
        const char* btn;
        float back, defence, attack;
        GameObject* lit;  // the one frame shown
    } cases[] = {{"back", highlitebutton::kDimmed, 1, 1, backFrame},
                 {"attack", 1, 1, highlitebutton::kDimmed, attackFrame},
                 {"x", 1, 1, highlitebutton::kDimmed, attackFrame},  // unknown: nothing changes
                 {"defence", 1, highlitebutton::kDimmed, 1, defenceFrame}};
    // A running count, raised by one per row, so a missing or doubled click fails at the row where
    // it happens.
    int clicks = plays("button");
    for (const Case& c : cases) {
        orders->highlite(c.btn);
        EXPECT_FLOAT_EQ(back->color.a, c.back) << c.btn;
        EXPECT_FLOAT_EQ(defence->color.a, c.defence) << c.btn;
        EXPECT_FLOAT_EQ(attack->color.a, c.attack) << c.btn;
        for (GameObject* frame : {backFrame, defenceFrame, attackFrame})
            EXPECT_EQ(frame->activeSelf(), frame == c.lit) << c.btn;
        EXPECT_EQ(plays("button"), ++clicks) << c.btn;  // every press clicks
    }
    // Dimming touches the alpha alone, and a released button gets back its full white.
    EXPECT_EQ(back->color, (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace village
