/*
 * Checks how deployment settings are read from JSON, from the shipped file and from text written
 * in the tests. A load or parse fills a settings object that already holds defaults, so the tests
 * compare against a freshly built DeploymentSettings to tell a value taken from the file from one
 * left alone. Failures come back as false plus an error text that names the source and the
 * offending key.
 */
#include "platform/services/deployment_settings.h"

#include <gtest/gtest.h>

#include <set>

namespace village {
namespace {

TEST(DeploymentSettings, ShippedFileNamesEveryAchievementAndTheBoard) {
    DeploymentSettings d;
    std::string error;
    ASSERT_TRUE(DeploymentSettings::load(VILLAGE_DATA_DIR "/deployment.json", &d, &error)) << error;
    EXPECT_FALSE(d.adsGameId.empty());
    EXPECT_TRUE(d.adsTestMode);
    EXPECT_FALSE(d.leaderboard.empty());
    const char* names[] = {"enemyKills1",   "enemyKills2",    "enemyKills3",   "unitsBuilt1",
                           "unitsBuilt2",   "unitsBuilt3",    "stone1",        "stone2",
                           "stone3",        "wood1",          "wood2",         "wood3",
                           "food1",         "food2",          "food3",         "upgrades1",
                           "upgrades2",     "archerUnlocked", "spearUnlocked", "catUnlocked",
                           "fullPopulation"};
    std::set<std::string> ids;
    for (const char* n : names) {
        // This check has to come before the lookup: achievementId hands back the name itself when
        // it has no entry, so a missing achievement would otherwise still add a distinct id to the
        // set.
        ASSERT_TRUE(d.achievements.contains(n)) << n;
        ids.insert(d.achievementId(n));
    }
    // The list holds 21 names and a set drops duplicates, so a size of 20 would mean that two
    // names map to one id. A new achievement needs both the list and this number changed.
    EXPECT_EQ(ids.size(), 21u) << "two achievements share an id";
    EXPECT_EQ(d.achievementId("notOne"), "notOne");
}

TEST(DeploymentSettings, FileValuesOverrideDefaultsAndOtherSectionsAreLeftToTheirReaders) {
    DeploymentSettings d;
    std::string error;
    // The links section is not checked below; it is here to show that a section this type does not
    // read does not make the parse fail.
    ASSERT_TRUE(DeploymentSettings::parse(
        R"({"videoAds": {"gameId": "g-1", "testMode": false},
            "gameServices": {"leaderboard": "b-1", "achievements": {"stone1": "s-1"}},
            "links": {"site": "https://example.invalid"},
            "matchServer": {"address": "10.0.0.2:6000", "webSocketPort": 6001}})",
        "test", &d, &error))
        << error;
    EXPECT_EQ(d.adsGameId, "g-1");
    EXPECT_FALSE(d.adsTestMode);
    EXPECT_EQ(d.leaderboard, "b-1");
    EXPECT_EQ(d.achievementId("stone1"), "s-1");
    // The file gives only stone1, so stone2 must keep its default: achievements are merged key by
    // key, not replaced as a whole.
    EXPECT_EQ(d.achievementId("stone2"), DeploymentSettings().achievementId("stone2"));
    EXPECT_EQ(d.matchServer, "10.0.0.2:6000");
    EXPECT_EQ(d.matchWebSocketPort, 6001);
}

TEST(DeploymentSettings, BadInputIsNamedAndChangesNothing) {
    // Each text breaks one rule, and mentions is the part of the error that tells the reader
    // where. The ports 70000 and 0 are well-formed numbers refused for their range, while "5056"
    // is refused for being a string.
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"videoAds": 3})", "videoAds"},
        {R"({"videoAds": {"gameId": 7}})", "gameId"},
        {R"({"videoAds": {"gameId": "new", "testMode": "yes"}})", "testMode"},
        {R"({"gameServices": {"leaderboard": null}})", "leaderboard"},
        {R"({"gameServices": {"achievements": {"stone1": ""}}})", "stone1"},
        {R"({"gameServices": {"achievements": {"stone1": "x", "wood1": 5}}})", "wood1"},
        {R"({"matchServer": {"webSocketPort": "5056"}})", "webSocketPort"},
        {R"({"matchServer": {"webSocketPort": 70000}})", "webSocketPort"},
        {R"({"matchServer": {"webSocketPort": 0}})", "webSocketPort"},
    };
    for (const auto& c : cases) {
        DeploymentSettings d;
        std::string error;
        EXPECT_FALSE(DeploymentSettings::parse(c.text, "deploy.json", &d, &error)) << c.text;
        EXPECT_NE(error.find("deploy.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // Parsing is all or nothing. In the testMode case a valid gameId "new" comes before the
        // bad value, and in the wood1 case stone1 is valid, yet neither may reach the settings.
        EXPECT_EQ(d.adsGameId, DeploymentSettings().adsGameId) << c.text;
        EXPECT_EQ(d.achievements, DeploymentSettings().achievements) << c.text;
    }
    DeploymentSettings d;
    std::string error;
    EXPECT_FALSE(DeploymentSettings::load("/nonexistent/deploy.json", &d, &error));
    EXPECT_NE(error.find("/nonexistent/deploy.json"), std::string::npos);
}

}  // namespace
}  // namespace village
