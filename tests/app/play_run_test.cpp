// `village-sim play`: whole levels played headless through the level's buttons.
#include "app/sim/play_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/sim/sim_options.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

namespace fs = std::filesystem;

// The status starts at -1, so a result that was never filled in cannot pass for a successful run.
struct Played {
    int status = -1;
    nlohmann::json summary;
    std::string err;
};

// Plays one campaign inside the test process, with args added after the fixed "play campaign
// --json". Options that do not parse give status 2 and the parser's message without any run. The
// output is parsed only on status 0, so after a failed run the summary stays null and err holds
// the reason; callers check the status first.
Played play(const std::vector<std::string>& args) {
    std::vector<std::string> full{"play", "campaign", "--json"};
    full.insert(full.end(), args.begin(), args.end());
    std::string error;
    auto options = parseSimOptions(full, &error);
    if (!options) return {2, {}, error};
    std::ostringstream out, err;
    Played p;
    p.status = runPlay(*options, out, err);
    p.err = err.str();
    if (p.status == 0) p.summary = nlohmann::json::parse(out.str());
    return p;
}

// Gives each test its own scratch folder, named after the process and the test, so that tests
// running side by side do not share scripts or profiles. The folder is cleared before the test as
// well as after it, because a run that broke off may have left files under the same name.
class PlayRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("village-play-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the path is handed to a run. Writing the same name again replaces the earlier
        // text.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
};

// Both games run in one process, so state left behind by the first would show up as a different
// hash or frame count in the second, just as unseeded chance would. The cap on game seconds stops
// the play before either side has won, which is why the outcome is "unfinished".
TEST_F(PlayRunTest, TheSameSeedAndScriptGiveTheSameFinalState) {
    const std::string script = write("opening.txt",
                                     "# an opening: gatherers, a guard, an attack, a retreat\n"
                                     "15 spond f\n30 spond t\n45 spond s\n60 spond a\n"
                                     "80 fightAll\n90 backPeople\n95 normalPeople\n"
                                     "96 spond m\n96.5 removeWorkers m\n");
    const std::vector<std::string> args{"--seed", "3", "--script", script, "--max-game-seconds",
                                        "150"};
    const Played a = play(args);
    const Played b = play(args);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.summary["hash"], b.summary["hash"]);
    EXPECT_EQ(a.summary["frames"], b.summary["frames"]);
    EXPECT_EQ(a.summary["outcome"], "unfinished");
    EXPECT_GE(a.summary["gameSeconds"].get<double>(), 150);
    // A unit that was never bought may have no entry, and value() then reads 0, so the check fails
    // plainly instead of throwing.
    EXPECT_EQ(a.summary["unitsBought"].value("f", 0), 1);
    EXPECT_EQ(a.summary["unitsBought"].value("s", 0), 1);
}

TEST_F(PlayRunTest, ABadScriptLineIsNamedBeforeAnythingRuns) {
    struct Case {
        const char* text;
        const char* named;
    };
    for (const Case c :
         {Case{"0 spond f\n2 spond x\n", "line 2"}, Case{"0 fightAll\n\n3 jump\n", "line 3"},
          Case{"1 fightAll now\n", "line 1"}, Case{"five spond f\n", "line 1"}}) {
        const Played p = play({"--script", write("bad.txt", c.text)});
        EXPECT_EQ(p.status, 2) << c.text;
        EXPECT_NE(p.err.find(c.named), std::string::npos) << p.err;
        EXPECT_EQ(p.err.find("s of play"), std::string::npos) << "nothing ran";
    }
}

// The balance promise: the basic bot wins the first level, doing nothing loses it, and the
// basic bot cannot hold level 30. A win is paid into the profile.
TEST_F(PlayRunTest, BotsWinAndLoseTheLevelsTheyShould) {
    struct Case {
        int level;
        const char* bot;
        const char* outcome;
    };
    for (const Case c :
         {Case{1, "basic", "win"}, Case{1, "idle", "defeat"}, Case{30, "basic", "defeat"}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.bot);
        // A profile for each case keeps the level and coins paid for one game out of the next.
        const fs::path profile = dir / (std::string(c.bot) + std::to_string(c.level));
        const std::string events = (dir / "events.jsonl").string();
        const Played p = play({"--level", std::to_string(c.level), "--bot", c.bot, "--profile",
                               profile.string(), "--events", events});
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.summary["outcome"], c.outcome);
        EXPECT_LT(p.summary["gameSeconds"].get<double>(), 900) << "a game of a few minutes";

        std::set<std::string> types;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line);
            EXPECT_TRUE(e.contains("t"));
            types.insert(e["type"].get<std::string>());
        }
        // These kinds of event must turn up in a lost game as well as a won one; purchases and
        // orders are asked for only after a win, below.
        for (const char* t : {"unit", "enemyShown", "wave", "death", "outcome"})
            EXPECT_TRUE(types.contains(t)) << t;

        std::string notice;
        auto store = Settings::open(profile.string(), &notice);
        ASSERT_TRUE(store) << notice;
        const bool won = std::string(c.outcome) == "win";
        // Winning level 1 must store 2, while a defeat leaves the number alone. The defeat at
        // level 30 also shows that the level given by --level reaches the profile, since the
        // fallback of 1 would not match.
        EXPECT_EQ(store->getInt("level", 1), won ? c.level + 1 : c.level);
        if (won) {
            EXPECT_EQ(p.summary["kills"].get<int>() > 0, true);
            EXPECT_EQ(store->getInt("coin", 0), 300);
            EXPECT_EQ(store->getInt("upgrade", 0), 2);
            EXPECT_TRUE(types.contains("purchase") && types.contains("order"));
            EXPECT_GT(p.summary["resourcesGathered"]["food"].get<double>(), 0);
        }
    }
}

// A script line at time 0 acts on the level's first frame, once every behaviour has started, just
// as the same line a frame later does.
TEST_F(PlayRunTest, LinesAtTimeZeroActOnTheFirstFrame) {
    // The second time is one frame of 20 ms after the first, and both must give the same result.
    for (const char* at : {"0", "0.02"}) {
        SCOPED_TRACE(at);
        const std::string script =
            write("zero.txt", std::string(at) + " addCoin 50\n" + at + " pauseGame\n");
        const Played p = play({"--set", "gems=100", "--script", script, "--max-game-seconds", "5"});
        ASSERT_EQ(p.status, 0) << p.err;
        // addCoin 50 is paid for with gems: 100 less 50 leaves 50, so the line acted exactly once.
        EXPECT_EQ(p.summary["ledger"]["gems"], 50);
        // Without the pause the clock would run on towards the cap of 5 seconds.
        EXPECT_LT(p.summary["gameSeconds"].get<double>(), 0.1) << "the pause held";
        EXPECT_EQ(p.err.find("not on screen"), std::string::npos) << p.err;
    }
}

// A profile damaged by hand or by an old build: a level below 1 plays as level 1 instead of
// crashing the wave spawner.
TEST_F(PlayRunTest, ADamagedLevelInTheProfilePlaysAsTheFirst) {
    const fs::path profile = dir / "damaged";
    fs::create_directories(profile);
    {
        std::string notice;
        auto store = Settings::open(profile.string(), &notice);
        ASSERT_TRUE(store) << notice;
        store->setInt("level", -5);
        // A skin number of 9 is planted beside the bad level, and the run has to get through with
        // both.
        store->setInt("swordskin", 9);
    }
    const Played p =
        play({"--profile", profile.string(), "--bot", "idle", "--max-game-seconds", "120"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.summary["level"], 1);
    // Reaching 120 seconds of game time shows that the level was really played, not merely loaded.
    EXPECT_GE(p.summary["gameSeconds"].get<double>(), 120);
}

}  // namespace
}  // namespace village
