#include "audio_ui/highlitebutton.h"

#include "platform/ui/image.h"
#include "sound_fixture.h"

namespace village {
namespace {

class HighliteTest : public SoundFixture {
  protected:
    HighliteTest() {
        extra = [this](Scene& s) {
            for (Image** img : {&back, &defence, &attack})
                *img = &s.createObject("order").addComponent<Image>();
            orders = &s.createObject("orders").addComponent<highlitebutton>();
            orders->back = back;
            orders->defeance = defence;
            orders->attack = attack;
        };
        load(1);
    }
    Image *back = nullptr, *defence = nullptr, *attack = nullptr;
    highlitebutton* orders = nullptr;
};

TEST_F(HighliteTest, TheOrderInForceIsDimmed) {
    EXPECT_EQ(orders->audioManage.get(), audioManage::instance);
    EXPECT_FLOAT_EQ(defence->color.a, highlitebutton::kDimmed);  // a level starts on defence
    EXPECT_FLOAT_EQ(attack->color.a, 1);

    struct Case {
        const char* btn;
        float back, defence, attack;
    } cases[] = {{"back", highlitebutton::kDimmed, 1, 1},
                 {"attack", 1, 1, highlitebutton::kDimmed},
                 {"x", 1, 1, highlitebutton::kDimmed},  // unknown: nothing changes
                 {"defence", 1, highlitebutton::kDimmed, 1}};
    int clicks = plays("button");
    for (const Case& c : cases) {
        orders->highlite(c.btn);
        EXPECT_FLOAT_EQ(back->color.a, c.back) << c.btn;
        EXPECT_FLOAT_EQ(defence->color.a, c.defence) << c.btn;
        EXPECT_FLOAT_EQ(attack->color.a, c.attack) << c.btn;
        EXPECT_EQ(plays("button"), ++clicks) << c.btn;  // every press clicks
    }
    EXPECT_EQ(back->color, (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace village
