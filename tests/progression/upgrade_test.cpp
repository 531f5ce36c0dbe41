// The upgrade screen: steps, levels, the spending order and the gem exchange.
#include "progression/upgrade.h"

#include <cmath>
#include <limits>

#include "platform/services/recording_game_services.h"
#include "progression/getUpgrade.h"
#include "progression/upgradeButton.h"
#include "progression/menu_fixture.h"
#include "services/PlayGamesController.h"

namespace village {
namespace {

class UpgradeTest : public MenuTest {
  protected:
    // The client is set before any test builds the scene, so calls made during the start are
    // recorded too.
    void SetUp() override {
        MenuTest::SetUp();
        PlayGamesController::setClient(&services);
    }
    // The client is held statically while the recorder is a member of this fixture, so it has to
    // be unhooked before the fixture is destroyed.
    void TearDown() override {
        PlayGamesController::setClient(nullptr);
        MenuTest::TearDown();
    }

    // The screen with one button per stat.
    void build() {
        newMenu();
        screen = &object("upgrade").addComponent<upgrade>();
        screen->colletion = ledger;
        description = &label("description");
        // Buttons are added in the order of the type values, because button() uses the type as an
        // index into the list.
        for (int i = 0; i < upgrade::kStats; ++i) {
            auto& b = object("stat").addComponent<upgradeButton>();
            b.type = static_cast<upgrade::type>(i);
            b.upgrade = screen;
            // One description label serves all the buttons; the last one clicked decides its text.
            b.text = description;
            b.level = &label("level");
            screen->buttons.emplace_back(&b);
        }
        exchange = &object("exchange").addComponent<getUpgrade>();
        exchange->iapPanel = message;
        run();
    }
    upgradeButton& button(upgrade::type t) { return *screen->buttons[static_cast<int>(t)].get(); }
    std::string level(upgrade::type t) { return button(t).level->text; }
    // Counts every recorded call, including those made while the screen starts, so tests compare
    // it before and after a step and do not expect a fixed number.
    std::size_t reports() const { return services.calls().size(); }

    RecordingGameServices services;
    upgrade* screen = nullptr;
    Text* description = nullptr;
    getUpgrade* exchange = nullptr;
};

TEST_F(UpgradeTest, AnUpgradeRaisesTheStatSpendsAPointAndShowsTheLevel) {
    settings().setInt("upgrade", 1);
    build();
    EXPECT_EQ(screen->upType, upgrade::type::none);
    EXPECT_EQ(level(upgrade::type::swordDamage), "0");
    // The click only selects the stat and shows its text. The point is spent by upgradeType(),
    // which raises the selected stat by one step.
    button(upgrade::type::swordDamage).click("Sword damage");
    EXPECT_EQ(description->text, "Sword damage");
    screen->upgradeType();
    EXPECT_EQ(settings().getFloat("swordDamage", 0), 25);
    EXPECT_EQ(level(upgrade::type::swordDamage), "1");
    EXPECT_EQ(ledger->getUpgrade(), 0);
    EXPECT_EQ(settings().getInt("upgrade", -1), 0);
    EXPECT_TRUE(played("levelup"));
    // No point left: nothing at all happens, not even the report.
    const std::size_t before = reports();
    screen->upgradeType();
    EXPECT_EQ(settings().getFloat("swordDamage", 0), 25);
    EXPECT_EQ(reports(), before);
}

// Each upgrade adds one step to the stored value: home health goes from 10000 to 11500 in three
// steps of 500. The level is worked back from that value and not counted, so thirteen steps of
// 0.083 from 0.25 still show 12.
TEST_F(UpgradeTest, StepsAndLevelsFollowTheTableInSinglePrecision) {
    struct Case {
        upgrade::type stat;
        const char* key;
        int times;
        float stored;
        const char* shown;
    } cases[] = {
        {upgrade::type::homeHealth, "homeHealth", 3, 11500, "3"},
        {upgrade::type::farmerBag, "farmerBag", 1, 250, "1"},
        {upgrade::type::catHealth, "catHealth", 2, 1040, "2"},
        {upgrade::type::minerMine, "minerMine", 12, 0.25f + 12 * 0.083f, "12"},
        // Past twelve, the truncating level of a work rate falls one behind the count.
        {upgrade::type::treeMine, "treeMine", 13, 0.25f + 13 * 0.083f, "12"},
    };
    settings().setInt("upgrade", 100);
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        screen->setType(c.stat);
        for (int i = 0; i < c.times; ++i) screen->upgradeType();
        // The stored rate is the result of repeated float additions while the expected one is a
        // single multiplication, so they may differ in the last digits.
        EXPECT_NEAR(settings().getFloat(c.key, 0), c.stored, 1e-4f);
        EXPECT_EQ(level(c.stat), c.shown);
    }
    EXPECT_EQ(ledger->getUpgrade(), 100 - 3 - 1 - 2 - 12 - 13);
}

// The report is sent even with no stat selected, but no point is spent and no sound is played.
TEST_F(UpgradeTest, WithNoStatSelectedOnlyTheReportAndTheLabelsHappen) {
    settings().setInt("upgrade", 2);
    build();
    const std::size_t before = reports();
    screen->upgradeType();
    EXPECT_GT(reports(), before);
    EXPECT_EQ(ledger->getUpgrade(), 2);
    EXPECT_FALSE(played("levelup"));
}

TEST_F(UpgradeTest, DamagedStatsReadAsTheirDefaultsAndAreLogged) {
    // Not a number, infinite and below the default are three ways a stored stat can be unusable;
    // each has to show level 0.
    settings().setFloat("swordDamage", std::nanf(""));
    settings().setFloat("archerHealth", INFINITY);
    settings().setFloat("homeHealth", 5);  // below its default of 10000
    settings().setInt("upgrade", 1);
    build();
    EXPECT_EQ(level(upgrade::type::swordDamage), "0");
    EXPECT_EQ(level(upgrade::type::archerHealth), "0");
    EXPECT_EQ(level(upgrade::type::homeHealth), "0");
    EXPECT_TRUE(logged("swordDamage"));
    screen->setType(upgrade::type::homeHealth);
    screen->upgradeType();
    // The step starts from the default and not from the damaged value: 10000 + 500, where building
    // on the stored 5 would give 505.
    EXPECT_EQ(settings().getFloat("homeHealth", 0), 10500);
}

TEST_F(UpgradeTest, TheExchangeSellsOnePointForTenGems) {
    settings().setInt("gems", 10);
    build();
    exchange->get();
    EXPECT_EQ(ledger->getGems(), 0);
    EXPECT_EQ(ledger->getUpgrade(), 1);
    EXPECT_EQ(messageShown(), "Purchase Complete");
    message->ok();
    // The first exchange took all 10 gems, so 9 is one short and neither gems nor points may
    // change.
    ledger->addGems(9);
    exchange->get();
    EXPECT_EQ(ledger->getGems(), 9);
    EXPECT_EQ(ledger->getUpgrade(), 1);
    EXPECT_EQ(messageShown(), "Purchase Failed");
}

TEST(UpgradeTable, NamesAndLevelsOfTheStats) {
    EXPECT_EQ(upgrade::typeNamed("spreaHealth"), upgrade::type::spreaHealth);
    EXPECT_EQ(upgrade::typeNamed("homeDamage"), upgrade::type::homeDamage);
    // The enum has a none value, but its name is not accepted as a stat. Names must also match in
    // upper and lower case.
    EXPECT_FALSE(upgrade::typeNamed("none"));
    EXPECT_FALSE(upgrade::typeNamed("SwordDamage"));
    EXPECT_EQ(upgrade::levelOf(upgrade::type::none, 1000), 0);
    // At 500 a step this health would be about 6e35 levels, far more than an int holds, so the
    // level stops at the largest int.
    EXPECT_EQ(upgrade::levelOf(upgrade::type::homeHealth, 3e38f), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace village
