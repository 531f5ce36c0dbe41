// The advert and achievement screens in a real window under a virtual X display, pressed with
// real mouse clicks (xdotool). The game runs in this process, so the test reads its scene.
//
// The test runs itself again under `xvfb-run`; it is skipped where xvfb-run or xdotool is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/sim/headless_game.h"
#include "core/colletion.h"
#include "core/mainMenu.h"
#include "platform/scene/game_object.h"
#include "platform/sdl/game_window.h"
#include "platform/ui/text.h"
#include "services/adShow.h"
#include "services/outside_services.h"

namespace village {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// The game in a window of this process, on a profile of its own.
class WindowedGame {
  public:
    explicit WindowedGame(const std::string& profile) {
        game_.windowed = true;
        std::string error;
        booted_ = game_.boot(profile, 5, "", false, &error);
        EXPECT_TRUE(booted_) << error;
        WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.vsync = false;
        window_ = GameWindow::open(wo, &error);
        EXPECT_TRUE(window_) << error;
        if (window_) window_->attach(game_.engine());
    }
    bool ready() const { return booted_ && window_; }
    Engine& engine() { return game_.engine(); }

    // Frames of `realDelta` each, until `done` holds or `frames` have run.
    bool run(const std::function<bool()>& done, int frames, Micros realDelta = 20'000) {
        for (int i = 0; i < frames; ++i) {
            window_->pollEvents();
            engine().frame(realDelta);
            if (done()) return true;
        }
        return false;
    }
    bool reachScene(int index) {
        return run([&] { return engine().activeSceneIndex() == index; }, 600);
    }
    // A real click at a point of the 1920 × 1080 layout; the next frames see it.
    void click(float x, float y) {
        const std::string id = window();
        const int wx = static_cast<int>(x * kWidth / 1920),
                  wy = static_cast<int>(y * kHeight / 1080);
        ASSERT_EQ(std::system(("xdotool mousemove --window " + id + " " + std::to_string(wx) + " " +
                               std::to_string(wy) + " click 1 >/dev/null 2>&1")
                                  .c_str()),
                  0);
        run([] { return false; }, 5);
    }
    // With VILLAGE_E2E_SHOTS=DIR set, saves what the window shows as DIR/NAME.png to look at.
    void snap(const char* name) {
        const char* dir = std::getenv("VILLAGE_E2E_SHOTS");
        std::string error;
        if (dir) window_->saveScreenshot(std::string(dir) + "/" + name + ".png", &error);
    }
    bool shows(const char* root) {
        GameObject* o = engine().scene().findObject(root);
        return o && o->activeInHierarchy();
    }

  private:
    std::string window() {
        std::string id =
            capture("timeout 10 xdotool search --onlyvisible --name '^Village$' | head -n1");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        EXPECT_FALSE(id.empty());
        return id;
    }
    HeadlessGame game_;
    std::unique_ptr<GameWindow> window_;
    bool booted_ = false;
};

std::string tempFolder() {
    char pattern[] = "/tmp/village-services-XXXXXX";
    return mkdtemp(pattern);
}

void doubleCoinsPlaysTheAdvertAndDoublesTheWin() {
    const std::string dir = tempFolder();
    {
        WindowedGame game(dir);
        ASSERT_TRUE(game.ready());
        game.engine().loader().load(0);
        ASSERT_TRUE(game.reachScene(1));
        game.engine().loader().load(2);
        ASSERT_TRUE(game.reachScene(2));
        game.run([] { return false; }, 5);
        auto* menu = game.engine().scene().findFirst<mainMenu>();
        auto* ledger = game.engine().scene().findFirst<colletion>();
        ASSERT_TRUE(menu && ledger);
        menu->winGame();  // as the level's end does
        game.run([] { return false; }, 3);
        game.snap("win");
        const float coins = ledger->coin;
        const int gems = ledger->gems;
        const std::string coinLabel = menu->coinTxt->text, gemLabel = menu->gemTxt->text;

        game.click(1380, 575);  // x2 COINS
        ASSERT_TRUE(game.run([&] { return game.shows("house advert"); }, 20))
            << "the advert did not come up";
        game.run([] { return false; }, 120);  // past the SKIP delay
        game.snap("advert");
        EXPECT_EQ(ledger->coin, coins);  // nothing before the advert has played
        // Five seconds of the real clock, in larger steps.
        ASSERT_TRUE(game.run([&] { return !game.shows("house advert"); }, 80, 100'000));
        EXPECT_FLOAT_EQ(ledger->coin, coins + menu->addcoin);
        EXPECT_EQ(ledger->gems, gems + mainMenu::gemReward(menu->level));
        EXPECT_EQ(menu->coinTxt->text, std::to_string(2 * std::stoi(coinLabel)));
        EXPECT_EQ(menu->gemTxt->text, std::to_string(2 * std::stoi(gemLabel)));
        EXPECT_FALSE(game.shows("double coins")) << "the button stays after paying";
        game.run([] { return false; }, 2);
        game.snap("doubled");
    }
    fs::remove_all(dir);
}

void theAchievementsScreenShowsTheKillsOfALevelJustPlayed() {
    const std::string dir = tempFolder();
    const std::string sim =
        std::string(VILLAGE_BIN_DIR) +
        "/village-sim play campaign --level 1 --bot basic --seed 3 --profile '" + dir +
        "' --json 2>/dev/null";
    const std::string summary = capture(sim);
    const auto at = summary.find("\"kills\":");
    ASSERT_NE(at, std::string::npos) << summary;
    const int kills = std::atoi(summary.c_str() + at + 8);
    ASSERT_GT(kills, 0);
    {
        WindowedGame game(dir);
        ASSERT_TRUE(game.ready());
        game.engine().loader().load(1);
        ASSERT_TRUE(game.reachScene(1));
        game.run([] { return false; }, 5);
        game.click(205, 175);  // ACHIEVEMENTS
        ASSERT_TRUE(game.run([&] { return game.shows("achievements screen"); }, 20));
        game.snap("achievements");
        // The long kill achievement's row reads "K / 1000" with the level's kills in K.
        GameObject* row = game.engine().scene().findObject("enemyKills3");
        ASSERT_NE(row, nullptr);
        std::vector<Text*> texts;
        row->getComponentsInChildren(texts);
        int shown = -1;
        for (Text* t : texts)
            if (t->text.find(" / 1000") != std::string::npos) shown = std::stoi(t->text);
        // Enemy homes report as kills too, so the row may hold the level's two homes besides.
        EXPECT_GE(shown, kills);
        EXPECT_LE(shown, kills + 2);
        game.click(1770, 65);  // CLOSE
        EXPECT_TRUE(game.run([&] { return !game.shows("achievements screen"); }, 20));
        game.click(205, 280);  // LEADERBOARD: level 1 won
        ASSERT_TRUE(game.run([&] { return game.shows("leaderboard screen"); }, 20));
        game.snap("leaderboard");
        bool levelOne = false;
        for (Text* t : game.engine().scene().findAll<Text>()) levelOne = levelOne || t->text == "1";
        EXPECT_TRUE(levelOne);
    }
    fs::remove_all(dir);
}

// Runs `test` again inside a virtual display, where the window and xdotool meet.
void underDisplay(const char* name, void (*test)()) {
    if (std::getenv("VILLAGE_E2E_DISPLAY")) {
        test();
        return;
    }
    if (!have("xvfb-run") || !have("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (make deps)";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string out = capture(
        "VILLAGE_E2E_DISPLAY=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' '" +
        self + "' --gtest_filter=ServicesWindowTest." + name + " 2>&1");
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(ServicesWindowTest, DoubleCoinsPlaysTheAdvertAndDoublesTheWin) {
    underDisplay("DoubleCoinsPlaysTheAdvertAndDoublesTheWin",
                 doubleCoinsPlaysTheAdvertAndDoublesTheWin);
}

TEST(ServicesWindowTest, TheAchievementsScreenShowsTheKillsOfALevelJustPlayed) {
    underDisplay("TheAchievementsScreenShowsTheKillsOfALevelJustPlayed",
                 theAchievementsScreenShowsTheKillsOfALevelJustPlayed);
}

}  // namespace
}  // namespace village
