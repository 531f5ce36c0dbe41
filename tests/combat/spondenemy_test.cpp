#include "combat/spondenemy.h"

#include "combat_fixture.h"
#include "platform/base/game_events.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

class ArmyTest : public CombatField {
  protected:
    void raise(int level, int count, float wait) {
        engine.settings().setInt("level", level);
        registry->dualmood = false;
        registry->numOfEnemy = count;
        registry->wait = wait;
        registry->health = 70;
        registry->damage = 9;
        registry->parentTransform = place("army", {0, 0});
        GameObject& melee = raider({25, 0}).gameObject();
        GameObject& archer = raider({25, 0}, true).gameObject();
        melee.setActive(false);
        archer.setActive(false);
        registry->enemy = &melee;
        registry->enemyArcher = &archer;
        GameEvents::setSink([this](std::string_view type, nlohmann::json) {
            if (type == "enemyShown") shownAt.push_back(engine.time().time());
        });
    }
    void TearDown() override { GameEvents::setSink({}); }

    bool shown(int i) const {
        return registry->enemysList[static_cast<std::size_t>(i)]->activeSelf();
    }
    bool sent(int i) const { return registry->enemys[static_cast<std::size_t>(i)]->engaged(); }

    std::vector<float> shownAt;
};

TEST_F(ArmyTest, LevelOneComesOneByOneAndAttacksInTriplingWaves) {
    raise(1, 10, 5);
    engine.runFrames(1);
    ASSERT_EQ(registry->enemysList.size(), 10u) << "no archers before level 5";
    for (const auto& e : registry->enemysList) EXPECT_FALSE(e->activeSelf());
    run(2.9f);
    EXPECT_FALSE(shown(0));
    run(0.2f);  // 3 s: the first L, and the next one at once
    EXPECT_TRUE(shown(0) && shown(1));
    EXPECT_FALSE(shown(2));
    EXPECT_FLOAT_EQ(registry->enemys[0]->damage, 9);
    EXPECT_FLOAT_EQ(hp(*registry->enemysList[0]).healthAmount, 70);
    run(4.8f);
    EXPECT_FALSE(sent(0));
    run(0.2f);  // 8 s: the first wave sends enemy 0 only
    EXPECT_TRUE(sent(0));
    EXPECT_FALSE(sent(1));
    EXPECT_TRUE(shown(2));
    run(9.8f);
    EXPECT_TRUE(shown(3));
    EXPECT_FALSE(sent(1));
    run(0.3f);  // 18 s: enemy 3 has had its pause; everyone before it goes
    EXPECT_TRUE(sent(1) && sent(2));
    EXPECT_FALSE(sent(3));
    run(60);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(sent(i)) << i;
    // The next wave would be at 27, past the army: the final wave sends the last enemy.
    EXPECT_EQ(registry->firstAttemt, 27);
    EXPECT_TRUE(sent(9));
}

TEST_F(ArmyTest, AnArmyNoLargerThanTheFirstGroupIsSentByTheFinalWave) {
    raise(4, 3, 5);
    engine.runFrames(1);
    run(3.5f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown(i) && sent(i)) << i;
}

TEST_F(ArmyTest, FromLevelFiveEveryMeleeEnemyHasAnArcherBehindIt) {
    raise(5, 4, 5);
    engine.runFrames(1);
    ASSERT_EQ(registry->enemys.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(registry->enemys[i]->isarcher, i % 2 == 1) << i;
}

TEST_F(ArmyTest, AHomeHalfDownBringsOneRushThenThePaceReturns) {
    raise(3, 40, 5);
    GameObject& h = home("home", {-25, 0});
    registry->home = h.getComponent<health>();
    engine.runFrames(2);  // the bar's maximum is the starting health
    run(9);               // shown so far: 0 to 3
    hp(h).healthAmount = 4999;
    run(0.1f);
    EXPECT_TRUE(registry->set);
    run(10);
    hp(h).healthAmount = 100;  // a second fall changes nothing
    run(20);
    // Enemy 4's pause was running; then enemies 5 to 19 are each followed by a tenth of a second
    // (the wave after enemy 9 sends nine enemies a frame apart), and enemy 20 by the base pace.
    ASSERT_GT(shownAt.size(), 21u);
    EXPECT_NEAR(shownAt[5] - shownAt[4], 5, 0.05);
    for (std::size_t i = 6; i <= 20; ++i) {
        const double wave = i == 10 ? 9 * 0.02 : 0;
        EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 0.1 + wave, 0.03) << i;
    }
    EXPECT_NEAR(shownAt[21] - shownAt[20], 5, 0.05);
}

TEST_F(ArmyTest, TheFormationStartsAgainAfterTwoHundredTen) {
    const std::vector<Vec2> slots = spondenemy::formation();
    ASSERT_EQ(slots.size(), 210u);
    EXPECT_NEAR(slots.front().x, -1.5f, 1e-5);
    EXPECT_NEAR(slots.front().y, -0.3f, 1e-5);
    EXPECT_NEAR(slots.back().x, 1.4f, 1e-5);
    EXPECT_NEAR(slots.back().y, 0.3f, 1e-5);
    raise(1, 3, 1);
    registry->index = 209;
    engine.runFrames(1);
    run(3.1f);
    EXPECT_NEAR(registry->enemys[0]->adjX, 1.4f, 1e-5);
    EXPECT_NEAR(registry->enemys[1]->adjX, -1.5f, 1e-5) << "the 211th slot is the first again";
    EXPECT_NEAR(registry->enemys[1]->adjY, -0.3f, 1e-5);
}

}  // namespace
}  // namespace village
