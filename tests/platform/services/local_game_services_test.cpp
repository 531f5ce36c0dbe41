/*
 * Checks the achievements and scores kept in a local database file: how steps add up, when reports
 * reach the disk, how dates are given, and what the two screens show. Reports change memory first
 * and are written by a tick, a flush or the closing of the store. To see what is on disk, the
 * tests open a second store on the same path. Days come from a fixed clock that the tests move by
 * hand.
 */
#include "platform/services/local_game_services.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "platform/scene/engine.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/game_services_screens.h"
#include "platform/ui/text.h"

namespace village {
namespace {

// One achievement of each kind: kills counts steps up to a target of 10, while archer has a target
// of 0 and takes no steps, only a progress percentage.
std::vector<AchievementDef> smallTable() {
    return {{"kills", "enemyKills1", "First Blood", "Defeat 10 enemies", 10},
            {"archer", "archerUnlocked", "Bowmen", "Unlock the archer", 0}};
}

// Gives each test a fresh directory, removed again afterwards, so no test sees what another has
// stored.
class LocalGameServicesTest : public ::testing::Test {
  protected:
    LocalGameServicesTest() {
        char pattern[] = "/tmp/village-games-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = dir_ + "/settings.db";
    }
    ~LocalGameServicesTest() override { std::filesystem::remove_all(dir_); }
    // May be called while an earlier store is still open; the new one knows only what has been
    // written to the file. It uses the fixture's clock by pointer, so a change to clock_ shows at
    // once in each store opened here.
    std::unique_ptr<LocalGameServices> open() {
        std::string error;
        auto s = LocalGameServices::open(path_, smallTable(), &error);
        EXPECT_TRUE(s) << error;
        if (s) s->setClock(&clock_);
        return s;
    }
    std::string dir_, path_;
    // Day 357 of 2026 is December 23: the year has 365 days, and 8 remain after it.
    FixedClock clock_{LocalTime{357, 10, 0, 0, 2026}};
};

TEST_F(LocalGameServicesTest, StepsAddUpToTheTargetAndUnlockWithTheDay) {
    auto s = open();
    // The callback must have run before authenticate returns, since nothing here waits for it.
    bool answered = false;
    s->authenticate([&](bool ok) { answered = ok; });
    EXPECT_TRUE(answered);
    s->incrementAchievement("kills", 0, {});  // a report of 0 steps is valid and changes nothing
    s->incrementAchievement("kills", 4, {});
    EXPECT_EQ(s->progress("kills").steps, 4);
    EXPECT_EQ(achievementStatus(*s, "kills"), "4 / 10");
    clock_.time.dayOfYear = 358;
    // 4 + 9 would be 13, but steps stop at the target of 10. Reaching it unlocks the achievement
    // on day 358, which is December 24.
    s->incrementAchievement("kills", 9, {});
    EXPECT_EQ(s->progress("kills").steps, 10);
    EXPECT_EQ(achievementStatus(*s, "kills"), "UNLOCKED 2026-12-24");
    clock_.time.dayOfYear = 359;
    s->incrementAchievement("kills", 1, {});
    EXPECT_EQ(s->progress("kills").unlockedOn, "2026-12-24");  // the first unlock stands

    // Half progress does not unlock an achievement without steps; only the later report of 100
    // does.
    s->reportProgress("archer", 50.0, {});
    EXPECT_FALSE(s->progress("archer").unlocked);
    s->reportProgress("archer", 100.0, {});
    EXPECT_EQ(achievementStatus(*s, "archer"), "UNLOCKED 2026-12-25");
    bool known = true;
    s->incrementAchievement("nobody", 3, [&](bool ok) { known = ok; });
    EXPECT_FALSE(known);
    s->incrementAchievement("archer", 3, [&](bool ok) { known = ok; });  // not incremental
    EXPECT_FALSE(known);
}

TEST_F(LocalGameServicesTest, ReportsReachTheDiskAtMostOnceASecondAndOnFlush) {
    auto s = open();
    s->incrementAchievement("kills", 3, {});
    s->tick(500'000);  // under a second since the store opened: memory only
    // The second store reads 0 because the 3 steps are still only in the first store's memory.
    EXPECT_EQ(open()->progress("kills").steps, 0);
    // Ticks take a running time in microseconds, not a time step. At 1'000'000 a full second has
    // passed, so this one writes.
    s->tick(1'000'000);
    EXPECT_EQ(open()->progress("kills").steps, 3);
    s->incrementAchievement("kills", 2, {});
    s->reportScore("board", 4, {});
    // Only 0.4 seconds after the last write, so the new steps and score stay unsaved until the
    // flush.
    s->tick(1'400'000);
    EXPECT_TRUE(s->dirty());
    EXPECT_TRUE(s->flush());  // a level's end
    EXPECT_FALSE(s->dirty());
    auto again = open();
    EXPECT_EQ(again->progress("kills").steps, 5);
    ASSERT_EQ(again->scores("board").size(), 1u);
    EXPECT_EQ(again->scores("board")[0].postedOn, "2026-12-23");
    // Closing writes what is left.
    s->reportProgress("archer", 100, {});
    s.reset();
    EXPECT_TRUE(open()->progress("archer").unlocked);
}

// A killed game keeps what reached the disk and loses at most the last second of reports.
TEST_F(LocalGameServicesTest, AKilledGameLosesOnlyTheReportsOfItsLastSecond) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test framework, or it would run the fixture's cleanup
    // and delete the directory the parent still needs. It therefore leaves by _exit or by the
    // signal.
    if (child == 0) {
        std::string error;
        auto s = LocalGameServices::open(path_, smallTable(), &error);
        if (!s) _exit(1);
        s->incrementAchievement("kills", 3, {});
        s->tick(1'000'000);
        s->incrementAchievement("kills", 2, {});  // within the next second: not yet written
        // SIGKILL cannot be caught, so no destructor runs and the 2 later steps are not written on
        // the way out. The parent then finds 3, not 5.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(open()->progress("kills").steps, 3);
}

TEST_F(LocalGameServicesTest, TheBoardListsBestScoresFirstWithTheDayEachWasReached) {
    auto s = open();
    // Reports go out on days 357 to 360. The second 2 adds no row, so the board holds 3, 2 and 1,
    // and the 3 carries day 360, December 26.
    for (int level : {1, 2, 2, 3}) {
        s->reportScore("levels", level, {});
        ++clock_.time.dayOfYear;
    }
    const auto scores = s->scores("levels");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].score, 3);
    EXPECT_EQ(scores[0].postedOn, "2026-12-26");
    EXPECT_EQ(scores[2].score, 1);
    EXPECT_TRUE(s->scores("other").empty());
}

TEST_F(LocalGameServicesTest, TheScreensListEveryAchievementAndScore) {
    auto s = open();
    s->incrementAchievement("kills", 7, {});
    s->reportScore("levels", 2, {});
    Engine engine;
    Scene& scene = engine.newScene(1);
    openAchievementsScreen(scene, *s);
    openLeaderboardScreen(scene, *s, "levels");
    // Both screens are opened in one scene, so the texts are gathered together and searched
    // without regard to order or position.
    std::vector<std::string> texts;
    for (Text* t : scene.findAll<Text>()) texts.push_back(t->text);
    for (const char* wanted : {"First Blood", "7 / 10", "Bowmen", "LOCKED", "Player", "2"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
}

TEST(CalendarDate, DayOfYearBecomesADate) {
    // Day 60 shows the leap year rule: January and February have 31 + 29 = 60 days in 2024, giving
    // February 29, but 59 in 2026, giving March 1. With a year of 0 there is no date to work out,
    // so the day number is shown instead.
    const struct {
        LocalTime t;
        const char* date;
    } cases[] = {
        {{1, 0, 0, 0, 2026}, "2026-01-01"},   {{60, 0, 0, 0, 2024}, "2024-02-29"},
        {{60, 0, 0, 0, 2026}, "2026-03-01"},  {{366, 0, 0, 0, 2024}, "2024-12-31"},
        {{357, 0, 0, 0, 2026}, "2026-12-23"}, {{40, 0, 0, 0, 0}, "day 40"},
    };
    for (const auto& c : cases) EXPECT_EQ(calendarDate(c.t), c.date);
}

TEST(LocalGameServicesOpen, AFileThatIsNotADatabaseIsRefusedWithTheReason) {
    char pattern[] = "/tmp/village-games-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    {
        // The file is closed before the store opens it, so the text is on disk and not in a stdio
        // buffer.
        std::FILE* f = std::fopen((dir + "/settings.db").c_str(), "w");
        std::fputs("not a database at all, just some text that is long enough", f);
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(LocalGameServices::open(dir + "/settings.db", smallTable(), &error));
    EXPECT_NE(error.find("settings.db"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace village
