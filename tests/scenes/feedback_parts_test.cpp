// The play scene's answers: a refused purchase flashes what fell short and buzzes, a coin offer
// the wallet cannot pay does the same on the wallet, and a hit flashes its figure and throws up
// its damage. Played through the buttons of a real campaign level, with its sound manager.
#include "scenes/feedback_parts.h"

#include <gtest/gtest.h>

#include <memory>

#include "audio_ui/hitFeedback.h"
#include "audio_ui/refusalFlash.h"
#include "audio_ui/soundTable.h"
#include "audio_ui/unitPop.h"
#include "combat/spond.h"
#include "core/colletion.h"
#include "platform/audio/recording_audio.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"
#include "workers/health.h"

namespace village {
namespace {

class FeedbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<std::string> errors;
        audio->registerRecipes(loadSoundRecipes(VILLAGE_DATA_DIR "/sounds.json", &errors));
        engine.setAudio(audio);
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
        engine.loader().load(0);  // brings the sound manager, which stays
        engine.runFrames(2);
        engine.loader().load(2);
        engine.runFrames(3);
        ASSERT_EQ(engine.activeSceneIndex(), 2);
        scene = &engine.scene();
        flash = scene->findFirst<refusalFlash>();
        ASSERT_NE(flash, nullptr);
        ledger = scene->findFirst<colletion>();
    }
    int buzzes() const {
        int n = 0;
        for (const std::string& c : audio->played()) n += c == "refuse";
        return n;
    }
    Color colour(const char* counter) const {
        return scene->findObject(counter)->getComponent<Text>()->color;
    }

    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    Engine engine;
    Scene* scene = nullptr;
    refusalFlash* flash = nullptr;
    colletion* ledger = nullptr;
};

TEST_F(FeedbackTest, ARefusedPurchaseFlashesWhatItLackedAndNothingElse) {
    using C = refusalFlash::Counter;
    const Color rest = colour("wood");
    struct Case {
        const char* kind;
        float food, wood, stone;
        int people;  // when set, the village is filled up to the cap first
        std::vector<C> flashed;
    } cases[] = {
        {"c", 5000, 0, 5000, 0, {C::Wood}},  // the catapult lacks only wood
        {"c", 0, 0, 0, 0, {C::Food, C::Wood, C::Stone}},
        {"f", 5000, 5000, 5000, 1, {C::People}},  // a full village, whatever the stock
        {"f", 5000, 5000, 5000, 0, {}},           // paid: no answer but the unit
    };
    for (const Case& c : cases) {
        ledger->removefood(ledger->getFood());
        ledger->removeWood(ledger->getWood());
        ledger->removeRock(ledger->getRock());
        ledger->addFood(c.food);
        ledger->addWood(c.wood);
        ledger->addRock(c.stone);
        const int people = ledger->getWorkers();
        if (c.people > 0) ledger->addWokers(spond::kMaxPopulation - people);
        const int before = buzzes();
        ASSERT_TRUE(findButton(*scene, "spond", c.kind)->press()) << c.kind;
        engine.runFrames(1);
        for (int i = 0; i < refusalFlash::kCounters; ++i) {
            const bool expected =
                std::find(c.flashed.begin(), c.flashed.end(), static_cast<C>(i)) != c.flashed.end();
            EXPECT_EQ(flash->flashLeft(static_cast<C>(i)) > 0, expected) << c.kind << " " << i;
        }
        EXPECT_EQ(buzzes() - before, c.flashed.empty() ? 0 : 1) << c.kind;
        if (!c.flashed.empty() && c.flashed.front() == C::Wood) {
            EXPECT_NE(colour("wood"), rest);
        }
        engine.runFrames(50);  // a second of real time: every flash is over
        for (int i = 0; i < refusalFlash::kCounters; ++i)
            EXPECT_EQ(flash->flashLeft(static_cast<C>(i)), 0);
        EXPECT_EQ(colour("wood"), rest);
        ledger->removeWokers(ledger->getWorkers() - people);
    }
}

TEST_F(FeedbackTest, AnOfferTheWalletCannotPayFlashesTheCoins) {
    ASSERT_EQ(ledger->getCoin(), 0);
    const float food = ledger->getFood();
    GameObject* pack = scene->findObject("food pack", true);
    ASSERT_NE(pack, nullptr);
    ASSERT_FALSE(pack->activeInHierarchy()) << "the offers wait behind the shop button";
    scene->findObject("shop")->getComponent<Button>()->press();
    ASSERT_TRUE(pack->getComponent<Button>()->press());
    EXPECT_GT(flash->flashLeft(refusalFlash::Coins), 0);
    EXPECT_EQ(flash->flashLeft(refusalFlash::Food), 0);
    EXPECT_EQ(buzzes(), 1);
    EXPECT_EQ(ledger->getFood(), food);  // still refused: nothing bought
}

TEST_F(FeedbackTest, AHitFlashesTheFigureAndItsDamageRisesAndFades) {
    hitFeedback* hits = scene->findFirst<hitFeedback>();
    ASSERT_NE(hits, nullptr);
    health* farmer = nullptr;
    for (health* h : scene->findAll<health>()) {
        if (!h->ishome && !h->isEnemy) farmer = h;
    }
    ASSERT_NE(farmer, nullptr);
    engine.runFrames(15);  // the feedback has seen the village
    std::vector<SpriteRenderer*> parts;
    farmer->gameObject().getComponentsInChildren(parts);
    ASSERT_FALSE(parts.empty());
    const Color rest = parts.front()->color;

    farmer->removeHealth(12.4f);
    engine.runFrames(1);
    ASSERT_EQ(hits->numbers().size(), 1u);
    const Text* number = hits->numbers().front();
    EXPECT_EQ(number->text, "12");
    EXPECT_LT(parts.front()->color.g, rest.g);  // struck red
    const float y = number->rect.position.y;
    engine.runFrames(10);
    EXPECT_EQ(parts.front()->color, rest);  // the flash is short
    EXPECT_LT(number->rect.position.y, y);  // the number climbs
    engine.runFrames(40);
    EXPECT_TRUE(hits->numbers().empty());
}

TEST_F(FeedbackTest, ABoughtUnitArrivesWithABurstThatFades) {
    unitPop* pops = scene->findFirst<unitPop>();
    ASSERT_NE(pops, nullptr);
    engine.runFrames(5);
    EXPECT_TRUE(pops->bursts().empty()) << "the units a level starts with come with no pop";
    ledger->addFood(500);
    ledger->addWood(500);
    ledger->addRock(500);
    ASSERT_TRUE(findButton(*scene, "spond", "f")->press());
    // The farmer is made once its cooldown has run: a few seconds of play.
    for (int i = 0; i < 400 && pops->bursts().empty(); ++i) engine.runFrames(1);
    ASSERT_EQ(pops->bursts().size(), 1u);
    const float small = pops->bursts().front()->rect.size.x;
    engine.runFrames(8);
    ASSERT_EQ(pops->bursts().size(), 1u);
    EXPECT_GT(pops->bursts().front()->rect.size.x, small);  // it swells
    EXPECT_LT(pops->bursts().front()->color.a, 1);          // and fades
    engine.runFrames(20);
    EXPECT_TRUE(pops->bursts().empty());
}

}  // namespace
}  // namespace village
