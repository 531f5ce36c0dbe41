// The ledger in a running scene: guards, the population cap, saves, labels, sounds and reports.
#include "core/colletion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "audio_ui/audioManage.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/services/recording_game_services.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"

namespace village {
namespace {

// Gives the ledger a recording service client and a captured log, the two places where its reports
// and sounds can be seen.
class ColletionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DebugLog::setCapture(&log);
        PlayGamesController::setClient(&services);
    }
    // Both hooks are static and point to members of this fixture. They must be cleared before it
    // is destroyed, or later code would write to dead objects.
    void TearDown() override {
        PlayGamesController::setClient(nullptr);
        DebugLog::setCapture(nullptr);
    }

    Text& label(Scene& scene, const char* name) {
        return scene.createObject(name).addComponent<Text>();
    }

    // A scene with a sound manager and a ledger with every label, started.
    colletion& startLedger(bool multiply = false) {
        // Each call makes a new scene on the same engine: the settings survive, while the ledger
        // loads its fields afresh. Two calls in one test therefore act as two levels played one
        // after the other.
        Scene& scene = engine.newScene(2, "level");
        audioManage& audio = scene.createObject("audio").addComponent<audioManage>();
        for (const char* name : {"sell", "getgem", "levelup"})
            audio.sounds.push_back({.name = name});
        colletion& c = scene.createObject("ledger").addComponent<colletion>();
        c.multiply = multiply;
        c.coinTxt = label(scene, "coin");
        c.rockTxt = label(scene, "rock");
        c.woodTxt = label(scene, "wood");
        c.foodTxt = label(scene, "food");
        c.workersTxt = label(scene, "workers");
        c.gemsTxt = label(scene, "gems");
        c.upgradeTxt = label(scene, "upgrade");
        engine.frame(20'000);
        // Drops what start-up logged, so played() sees only what the test itself causes.
        log.clear();
        return c;
    }

    // Looks for a log line equal to the name, not one that contains it. Clear the log before the
    // step under test, or an earlier sound still counts.
    bool played(const std::string& name) const {
        return std::find(log.begin(), log.end(), name) != log.end();
    }
    // The amounts are in the service's steps of ten, not in units of the resource.
    std::vector<double> increments() const {
        std::vector<double> out;
        for (const auto& c : services.callsOf(GameServicesCall::Kind::Increment))
            out.push_back(c.amount);
        return out;
    }

    Engine engine;
    RecordingGameServices services;
    std::vector<std::string> log;
};

TEST_F(ColletionTest, FreshInstallStartsWithDefaultWalletAndLabels) {
    colletion& c = startLedger();
    EXPECT_EQ(c.workers, 3);
    EXPECT_EQ(c.coin, 0);
    EXPECT_EQ(c.gems, 0);
    EXPECT_EQ(c.upgrade, 0);
    EXPECT_EQ(c.getFarmerspeed(), 1);
    EXPECT_EQ(c.getTreespeed(), 1);
    EXPECT_EQ(c.getMinerspeed(), 1);
    EXPECT_EQ(c.getSwordspeed() + c.getArcherspeed() + c.getSpearspeed() + c.getCatspeed() +
                  c.getspondSpeed(),
              0);
    EXPECT_EQ(c.workersTxt->text, "3/50");
    EXPECT_EQ(c.coinTxt->text, "0");
    EXPECT_EQ(c.rockTxt->text, "0");
    // With multiply set the population starts at 6 instead of 3, under the same cap of 50.
    EXPECT_EQ(startLedger(true).workersTxt->text, "6/50");
}

TEST_F(ColletionTest, SavedWalletCarriesIntoTheNextScene) {
    colletion& first = startLedger();
    // The half coin lives only in the running ledger: 10.5 is saved and shown as 10, and the next
    // scene starts from 10.
    first.addCoin(10.5f);
    first.addGems(40);
    first.addUpgrade(3);
    first.addCatspeed(1);
    EXPECT_EQ(engine.settings().getInt("coin", -1), 10);  // the integer part is what is kept
    EXPECT_EQ(first.coinTxt->text, "10");

    colletion& next = startLedger();
    EXPECT_EQ(next.coin, 10);
    EXPECT_EQ(next.gems, 40);
    EXPECT_EQ(next.upgrade, 3);
    EXPECT_EQ(next.catspeed, 1);
    EXPECT_EQ(next.gemsTxt->text, "40");
    EXPECT_EQ(next.upgradeTxt->text, "3");
}

TEST_F(ColletionTest, PopulationIsCappedOnTheSum) {
    colletion& c = startLedger();
    // 3 + 46 = 49, one below the cap.
    c.addWokers(46);
    EXPECT_EQ(c.workersTxt->text, "49/50");
    c.addWokers(2);  // would pass 50: refused whole, not clamped
    EXPECT_EQ(c.workers, 49);
    EXPECT_TRUE(services.callsOf(GameServicesCall::Kind::Progress).empty());
    c.addWokers(1);
    EXPECT_EQ(c.workersTxt->text, "50/50");
    // Reaching exactly 50 sends one progress report; neither 49 nor the refused 51 sent any.
    EXPECT_EQ(services.callsOf(GameServicesCall::Kind::Progress).size(), 1u);
    c.addWokers(1);
    EXPECT_EQ(c.workers, 50);

    // Going down to exactly 0 is allowed; the next removal would give -1 and is refused.
    c.removeWokers(50);
    c.removeWokers(1);
    EXPECT_EQ(c.workers, 0);
    EXPECT_EQ(c.workersTxt->text, "0/50");
}

TEST_F(ColletionTest, RemovalsBelowZeroChangeNothing) {
    colletion& c = startLedger();
    c.addRock(4.5f);
    c.addGems(20);
    c.addFood(12.75f);
    EXPECT_EQ(c.foodTxt->text, "12");
    log.clear();

    // 4.5 - 5 is below zero, so the whole removal is refused and the label still shows 4.
    c.removeRock(5);
    EXPECT_EQ(c.rock, 4.5f);
    EXPECT_EQ(c.rockTxt->text, "4");
    c.removeGems(30);
    c.removeCoin(1);
    c.removeUpgrade(1);
    c.removecatspeed(1);
    EXPECT_EQ(c.gems, 20);
    EXPECT_EQ(engine.settings().getInt("gems", -1), 20);
    // A refused removal must not write its key either. Checking has() catches even a saved 0,
    // which a read with a default of 0 would miss.
    EXPECT_FALSE(engine.settings().has("coin"));
    EXPECT_FALSE(engine.settings().has("upgrade"));
    EXPECT_FALSE(engine.settings().has("catspeed"));
    // This is the sound of a removal that goes through, as for farmer boosts, so a refused one
    // must stay silent.
    EXPECT_FALSE(played("levelup"));

    c.addGems(20);
    // The same removal of 30 that was refused at 20 gems now succeeds: 40 - 30 = 10, and the
    // result is saved.
    c.removeGems(30);
    EXPECT_EQ(c.gems, 10);
    EXPECT_EQ(engine.settings().getInt("gems", -1), 10);
    EXPECT_EQ(c.gemsTxt->text, "10");
    // Takes exactly what is there: 12.75 - 12.75 is 0, which is not below zero.
    c.removefood(12.75f);
    EXPECT_EQ(c.food, 0);
    EXPECT_EQ(c.foodTxt->text, "0");
}

TEST_F(ColletionTest, WalletChangesPlayTheirSounds) {
    colletion& c = startLedger();
    c.addCoin(1);
    EXPECT_TRUE(played("sell"));
    log.clear();
    // A fresh install holds one farmer boost, so this saves 2 and the removal below brings it back
    // to 1.
    c.addFarmerSpeed(1);
    EXPECT_TRUE(played("getgem"));
    EXPECT_EQ(engine.settings().getInt("farmerspeed", -1), 2);
    log.clear();
    c.removeFarmerspeed(1);
    EXPECT_TRUE(played("levelup"));
    EXPECT_EQ(engine.settings().getInt("farmerspeed", -1), 1);
    log.clear();
    // The coin added at the start is still there, so this is a real removal and not a refusal,
    // which would be silent anyway.
    c.removeCoin(1);  // spending plays nothing
    c.addRock(3);
    EXPECT_FALSE(played("sell"));
    EXPECT_FALSE(played("getgem"));
}

TEST_F(ColletionTest, GatheringReportsTheTruncatedAmount) {
    colletion& c = startLedger();
    // The service counts tens, so 29.9 truncated (29) and rounded (30) report differently.
    struct Case {
        void (colletion::*add)(float);
        float amount;
        // Whole tens of the truncated amount: 29 gives 2, 19 gives 1 and 9 gives 0. Rounding first
        // would give 3, 2 and 1.
        double steps;
    } cases[] = {
        {&colletion::addRock, 29.9f, 2},
        {&colletion::addWood, 19.9f, 1},
        {&colletion::addFood, 9.9f, 0},
    };
    for (const Case& k : cases) {
        services.clear();
        (c.*k.add)(k.amount);
        // A report is expected even when it counts 0 steps, as for 9.9. Without this check the
        // loop below would pass on an empty list.
        ASSERT_FALSE(increments().empty()) << k.amount;
        for (double steps : increments()) EXPECT_EQ(steps, k.steps) << k.amount;
    }
    // Only the report and the label are truncated; the ledger keeps the fraction.
    EXPECT_FLOAT_EQ(c.rock, 29.9f);
    EXPECT_EQ(c.rockTxt->text, "29");
    EXPECT_EQ(c.foodTxt->text, "9");
}

TEST(WholePartTest, TruncatesTowardZeroAndStaysInRange) {
    EXPECT_EQ(wholePart(12.9f), 12);
    EXPECT_EQ(wholePart(-2.9f), -2);
    // Converting a float outside the int range is undefined in C++, so such values must be held to
    // the nearest end of the range, and NaN must give 0.
    EXPECT_EQ(wholePart(3e10f), 2147483647);
    // The lowest int is written as a difference because 2147483648 does not fit an int literal.
    EXPECT_EQ(wholePart(-3e10f), -2147483647 - 1);
    EXPECT_EQ(wholePart(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace village
