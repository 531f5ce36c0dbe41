// The first game's hints on a real campaign level: they point at the control the player needs,
// follow what the player presses, and once seen through or skipped never show again.
#include "scenes/hint_parts.h"

#include <gtest/gtest.h>

#include "audio_ui/hintOverlay.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"

namespace village {
namespace {

// Loads a real level scene with the game's data, presses its buttons and checks which hint is on
// show after each press. play() stores the level number before loading scene 2 and hands back that
// scene's hint overlay, or null when the level shows none. From there a test finds buttons by
// operation and argument, presses one, runs a frame so the overlay can react, and reads the hint's
// id through shown(). The seen mark is kept in the engine's settings, so it outlasts a scene load
// within one test.
class HintPartsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
    }
    hintOverlay* play(int level) {
        keys::set(engine.settings(), keys::level, level);
        engine.loader().load(2);
        engine.runFrames(3);
        EXPECT_EQ(engine.activeSceneIndex(), 2);
        return engine.scene().findFirst<hintOverlay>();
    }
    std::string shown(const hintOverlay& o) const {
        const Hint* h = o.shown();
        return h ? h->id : "none";
    }
    Button& button(const char* op, const char* arg = "") {
        Button* b = findButton(engine.scene(), op, arg);
        EXPECT_NE(b, nullptr) << op;
        return *b;
    }
    // Stocks 5000 of each material, so that a purchase made to move the hints on is not refused
    // for lack of them.
    void fillLedger() {
        colletion* ledger = engine.scene().findFirst<colletion>();
        ledger->addFood(5000);
        ledger->addWood(5000);
        ledger->addRock(5000);
    }
    // The arrow on screen and the control it should point at.
    static const Image* arrowShown(const hintOverlay& o) {
        // An arrow counts only while it is active in the hierarchy, so one under a hidden parent
        // is passed over. With neither showing, the answer is null.
        for (const Ref<Image>* a : {&o.arrowDown, &o.arrowRight}) {
            if (const Image* i = a->get(); i && i->gameObject().activeInHierarchy()) return i;
        }
        return nullptr;
    }

    Engine engine;
};

TEST_F(HintPartsTest, TheHintsFollowWhatThePlayerPressesAndPointAtTheControl) {
    hintOverlay* overlay = play(1);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(shown(*overlay), "gatherers");
    ASSERT_TRUE(overlay->card->activeInHierarchy());
    EXPECT_NE(overlay->caption->text.find("FOOD"), std::string::npos);

    ASSERT_TRUE(button("next").press());
    engine.runFrames(1);
    EXPECT_EQ(shown(*overlay), "gatherer");
    // The arrow stands over the miner's purchase button, pointing down at it.
    const Image* arrow = arrowShown(*overlay);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow, overlay->arrowDown.get());
    const RectLayout& miner = button("spond", "m").rect;
    // The centres may differ by one unit across. Since y grows downwards, the next check lets the
    // arrow's lower edge reach less than 30 units below the button's top: with a top at 900, it
    // must end above 930.
    EXPECT_NEAR(arrow->rect.center().x, miner.center().x, 1);
    EXPECT_LT(arrow->rect.position.y + arrow->rect.size.y, miner.position.y + 30);
    EXPECT_FALSE(overlay->next->isActiveAndEnabled()) << "a purchase ends this one, not NEXT";

    fillLedger();
    ASSERT_TRUE(button("spond", "m").press());
    engine.runFrames(1);
    EXPECT_EQ(shown(*overlay), "fighters");

    // The "return" hint is an interlude: it stands in while the people are called back, and
    // "fighters" comes up again afterwards because no fighter has been bought yet.
    ASSERT_TRUE(button("backPeople").press());
    engine.runFrames(1);
    EXPECT_EQ(shown(*overlay), "return");
    EXPECT_EQ(arrowShown(*overlay), overlay->arrowRight.get());
    ASSERT_TRUE(button("normalPeople").press());
    engine.runFrames(1);
    EXPECT_EQ(shown(*overlay), "fighters");
    EXPECT_EQ(keys::get(engine.settings(), keys::hintsSeen), 0);

    ASSERT_TRUE(button("spond", "s").press());
    engine.runFrames(1);
    EXPECT_EQ(shown(*overlay), "none");  // the attack waits for an army
    EXPECT_FALSE(overlay->card->activeInHierarchy());
}

TEST_F(HintPartsTest, SkippedHintsAreKeptInTheProfileAndShowNoMore) {
    hintOverlay* overlay = play(1);
    ASSERT_NE(overlay, nullptr);
    // A thumb's worth on a phone, where the picture is a third of the reference size.
    for (const char* op : {"skip", "next"}) EXPECT_GE(button(op).rect.size.y, 100) << op;
    ASSERT_TRUE(button("skip").press());
    engine.runFrames(1);
    EXPECT_EQ(keys::get(engine.settings(), keys::hintsSeen), 1);
    EXPECT_FALSE(overlay->gameObject().activeInHierarchy());
    EXPECT_EQ(findButton(engine.scene(), "skip"), nullptr);

    // The same engine keeps its settings through the reload, so this finds the mark that skipping
    // left.
    EXPECT_EQ(play(1), nullptr) << "seen once, shown once";
}

TEST_F(HintPartsTest, OnlyTheFirstLevelShowsThem) {
    EXPECT_EQ(play(2), nullptr);
    // Playing level 2 must not set the mark, or the first level after it would find its hints
    // already spent.
    EXPECT_EQ(keys::get(engine.settings(), keys::hintsSeen), 0);
    EXPECT_NE(play(1), nullptr);
}

TEST_F(HintPartsTest, TheDuelAndTheOnlineMatchTeachNothingAndLeaveTheHintsForTheCampaign) {
    // With level 1 stored, the hints would be due in the campaign, so their absence below comes
    // from the scene and not from the level number.
    keys::set(engine.settings(), keys::level, 1);
    for (int scene : {3, 5}) {
        SCOPED_TRACE(scene);
        engine.loader().load(scene);
        engine.runFrames(3);
        EXPECT_EQ(engine.scene().findFirst<hintOverlay>(), nullptr);
    }
    EXPECT_EQ(keys::get(engine.settings(), keys::hintsSeen), 0);
    EXPECT_NE(play(1), nullptr);
}

}  // namespace
}  // namespace village
