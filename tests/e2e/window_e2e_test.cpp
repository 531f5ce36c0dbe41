// The game as a player meets it: the real `village` window under a virtual X display, driven by
// real mouse clicks and key presses (xdotool), checked through the state file the game writes.
//
// The test runs itself again under `xvfb-run` so that the game and xdotool share a display; it is
// skipped where xvfb-run or xdotool is missing.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace village {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;  // the window; the layout's 1920 × 1080 scaled by 2/3

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        pclose(p);
    }
    return out;
}

std::string tempFolder() {
    char pattern[] = "/tmp/village-e2e-XXXXXX";
    return mkdtemp(pattern);
}

class GameUnderTest {
  public:
    // A profile of its own, unless `xdgDataHome` is given: then the game is started without
    // --profile and with XDG_DATA_HOME set, as a player's desktop would start it.
    explicit GameUnderTest(const std::string& xdgDataHome = "") {
        dir_ = tempFolder();
        state_ = dir_ + "/state.json";
        const std::string exe = VILLAGE_BIN_DIR "/village";
        std::vector<std::string> args{exe,      "--windowed", "1280x720", "--state",         state_,
                                      "--seed", "5",          "--log",    dir_ + "/game.log"};
        if (xdgDataHome.empty()) {
            args.push_back("--profile");
            args.push_back(dir_ + "/profile");
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        // The sanitized game's leak check at exit walks the thread-local blocks of the GL and
        // sound drivers it loaded, and crashes on them now and then ("Tracer caught signal 11"):
        // these tests judge play, the unit tests and headless runs keep the leak check.
        std::string asan = "ASAN_OPTIONS=detect_leaks=0";
        for (char** e = environ; *e; ++e) {
            const std::string_view v(*e);
            if (v.starts_with("XDG_DATA_HOME=")) continue;
            if (v.starts_with("ASAN_OPTIONS=")) {
                asan = std::string(v) + ":detect_leaks=0";
                continue;
            }
            env.emplace_back(*e);
        }
        env.push_back(asan);
        if (!xdgDataHome.empty()) env.push_back("XDG_DATA_HOME=" + xdgDataHome);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
    }
    ~GameUnderTest() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool started() const { return pid_ > 0; }

    // The last state the game wrote; an empty object before the first one.
    json state() const {
        std::ifstream in(state_);
        json j = json::parse(in, nullptr, false);
        return j.is_discarded() ? json::object() : j;
    }
    // Polls the state until `ok` holds; false after `seconds` of wall clock.
    bool waitFor(const std::function<bool(const json&)>& ok, double seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const json s = state();
            if (!s.empty() && ok(s)) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) return false;  // the game died
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The window, found by its title once it is on screen.
    bool findWindow() {
        window_ =
            capture("timeout 20 xdotool search --sync --onlyvisible --name '^Village$' | head -n1");
        while (!window_.empty() && (window_.back() == '\n' || window_.back() == ' '))
            window_.pop_back();
        return !window_.empty();
    }
    // A left click at a point of the 1920 × 1080 layout.
    void click(float x, float y) const {
        const int wx = static_cast<int>(x * kWidth / 1920),
                  wy = static_cast<int>(y * kHeight / 1080);
        xdotool("mousemove --window " + window_ + " " + std::to_string(wx) + " " +
                std::to_string(wy));
        xdotool("click 1");
    }
    void key(const std::string& name) const {
        xdotool("windowfocus --sync " + window_);
        xdotool("key " + name);
    }
    // Asks the game to close as the window manager would and answers its exit status.
    int close() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string log() const {
        std::ifstream in(dir_ + "/game.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    static void xdotool(const std::string& args) {
        EXPECT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    }
    std::string dir_, state_, window_;
    pid_t pid_ = -1;
};

const json& ledger(const json& s) {
    return s["behaviours"]["colletion"][0];
}

json spawner(const json& s, const char* flag) {
    for (const json& sp : s["behaviours"]["spond"])
        if (sp.value(flag, false)) return sp;
    return json::object();
}

void playAsAPlayer() {
    GameUnderTest game;
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.findWindow()) << "no window titled Village";

    // The start scene boots through the loading screen into the menu.
    ASSERT_TRUE(game.waitFor([](const json& s) { return s["scene"] == 1; }, 40)) << game.log();
    game.click(960, 480);  // CAMPAIGN
    ASSERT_TRUE(game.waitFor([](const json& s) { return s["scene"] == 2; }, 30)) << game.log();

    // The gatherers bring in enough for a farmer.
    ASSERT_TRUE(game.waitFor(
        [](const json& s) {
            const json& l = ledger(s);
            return l["food"] >= 125 && l["wood"] >= 100 && l["rock"] >= 100;
        },
        90));
    const json before = ledger(game.state());
    game.click(135, 980);  // the FARMER button
    // The people counter is charged at the press; the food is not compared, because gatherers
    // may pay in between the state read above and the purchase on a busy machine.
    ASSERT_TRUE(game.waitFor(
        [&](const json& s) { return ledger(s)["workers"] == before["workers"].get<int>() + 1; },
        10))
        << "the purchase did not reach the ledger: " << ledger(game.state());

    // An attack order by its key.
    EXPECT_FALSE(spawner(game.state(), "isSword").value("startFight", true));
    game.key("a");
    EXPECT_TRUE(game.waitFor(
        [](const json& s) { return spawner(s, "isSword").value("startFight", false); }, 10));

    // Escape pauses; the resume button plays on.
    game.key("Escape");
    ASSERT_TRUE(game.waitFor(
        [](const json& s) {
            return s["timeScale"] == 0 && s["objects"].value("pause menu", false);
        },
        10));
    const json paused = game.state();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(game.state()["gameSeconds"], paused["gameSeconds"]);  // play time stands still
    game.click(960, 475);                                           // RESUME
    EXPECT_TRUE(game.waitFor(
        [](const json& s) {
            return s["timeScale"] == 1.5 && !s["objects"].value("pause menu", true);
        },
        10));

    EXPECT_EQ(game.close(), 0);
}

// Every file of a folder with its size and time of last change, to see that nothing moved.
std::string folderPrint(const std::string& dir) {
    std::string print;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        print += e.path().string() + " " + std::to_string(e.is_regular_file() ? e.file_size() : 0) +
                 " " + std::to_string(e.last_write_time().time_since_epoch().count()) + "\n";
    }
    return print;
}

// Without --profile the game keeps the wallet in the XDG data home: a gem exchange in one run
// shows in the next.
void progressIsKeptBetweenLaunches() {
    const std::string xdg = tempFolder();
    const std::string seed = std::string(VILLAGE_BIN_DIR) +
                             "/village-sim play campaign --profile '" + xdg +
                             "/village' --set gems=100 --max-game-seconds 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(seed.c_str()), 0);
    {
        GameUnderTest game(xdg);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.findWindow());
        ASSERT_TRUE(game.waitFor([](const json& s) { return s["scene"] == 1; }, 40)) << game.log();
        EXPECT_EQ(ledger(game.state())["gems"], 100);
        game.click(960, 480);  // CAMPAIGN
        ASSERT_TRUE(game.waitFor([](const json& s) { return s["scene"] == 2; }, 30));
        game.key("p");   // the shop
        game.key("F8");  // 50 gems for coins
        ASSERT_TRUE(game.waitFor([](const json& s) { return ledger(s)["gems"] == 50; }, 10))
            << ledger(game.state());
        EXPECT_EQ(game.close(), 0);
    }
    GameUnderTest again(xdg);
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(again.waitFor([](const json& s) { return s["scene"] == 1; }, 40)) << again.log();
    const json wallet = ledger(again.state());
    EXPECT_EQ(wallet["gems"], 50);
    EXPECT_GT(wallet["coin"].get<double>(), 0);
    EXPECT_EQ(again.close(), 0);
    std::error_code ec;
    fs::remove_all(xdg, ec);
}

// Renders one frame of the campaign on `profile` into `png`, as a player's screen would show it.
bool fieldPicture(const std::string& profile, const std::string& png) {
    const std::string cmd = std::string(VILLAGE_BIN_DIR) + "/village --windowed 1280x720 --seed 5 " +
                            "--scene 2 --frames 90 --profile '" + profile + "' --screenshot '" +
                            png + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 && fs::exists(png);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The skin shop in the window: a bought look is worn by the next level's units, and the field's
// picture changes with it.
void aBoughtSkinIsWornInTheField() {
    const std::string dir = tempFolder();
    const std::string profile = dir + "/village";  // the game's folder in the XDG data home `dir`
    const std::string seed = std::string(VILLAGE_BIN_DIR) + "/village-sim play campaign --profile '" +
                             profile + "' --set gems=200 --max-game-seconds 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(seed.c_str()), 0);
    {
        GameUnderTest game(dir);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.findWindow());
        ASSERT_TRUE(game.waitFor([](const json& s) { return s["scene"] == 1; }, 40)) << game.log();
        game.click(610, 655);  // SKINS
        ASSERT_TRUE(game.waitFor([](const json& s) { return s["objects"].value("skins panel", false); }, 10));
        game.key("e");  // the farmers' third look: a preview
        game.key("b");  // BUY
        ASSERT_TRUE(game.waitFor([](const json& s) { return ledger(s)["gems"] == 100; }, 10))
            << ledger(game.state());
        game.key("Escape");
        ASSERT_TRUE(game.waitFor([](const json& s) { return !s["objects"].value("skins panel", true); }, 10));
        game.key("c");  // CAMPAIGN
        ASSERT_TRUE(game.waitFor([](const json& s) { return s["scene"] == 2; }, 30)) << game.log();
        // Every farmer of the level wears look 2, the other kinds the plain one.
        ASSERT_TRUE(game.waitFor(
            [](const json& s) {
                const json& worn = s["behaviours"]["skinGame"];
                bool farmer = false;
                for (const json& w : worn) {
                    if (w["type"] == "farmerskin") {
                        if (w["index"] != 2) return false;
                        farmer = true;
                    } else if (w["index"] != 0) {
                        return false;
                    }
                }
                return farmer;
            },
            20))
            << game.state()["behaviours"]["skinGame"];
        EXPECT_EQ(game.close(), 0);
    }
    ASSERT_TRUE(fieldPicture(profile, dir + "/bought.png"));
    // The same wallet in the plain look: two pictures of it agree, and the bought look's differs.
    const std::string plain = std::string(VILLAGE_BIN_DIR) + "/village-sim play campaign --profile '" +
                              profile + "' --set farmerskin=0 --max-game-seconds 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(plain.c_str()), 0);
    ASSERT_TRUE(fieldPicture(profile, dir + "/plain.png"));
    ASSERT_TRUE(fieldPicture(profile, dir + "/plain-again.png"));
    ASSERT_EQ(fileBytes(dir + "/plain.png"), fileBytes(dir + "/plain-again.png"));
    EXPECT_NE(fileBytes(dir + "/bought.png"), fileBytes(dir + "/plain.png"));
    if (const char* keep = std::getenv("VILLAGE_E2E_KEEP_PICTURES")) {
        std::error_code ec;
        fs::copy_file(dir + "/bought.png", std::string(keep) + "/bought.png",
                      fs::copy_options::overwrite_existing, ec);
        fs::copy_file(dir + "/plain.png", std::string(keep) + "/plain.png",
                      fs::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Runs `test` again inside a virtual display, where the game and xdotool meet.
void underDisplay(const char* name, void (*test)()) {
    if (std::getenv("VILLAGE_E2E_DISPLAY")) {
        test();
        return;
    }
    if (!have("xvfb-run") || !have("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (make deps)";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string out =
        capture("VILLAGE_E2E_DISPLAY=1 xvfb-run -a -s '-screen 0 1280x720x24' '" + self +
                "' --gtest_filter=WindowE2ETest." + name + " 2>&1");
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(WindowE2ETest, APlayerBuysOrdersPausesAndResumes) {
    underDisplay("APlayerBuysOrdersPausesAndResumes", playAsAPlayer);
}

TEST(WindowE2ETest, ABoughtSkinIsWornInTheField) {
    underDisplay("ABoughtSkinIsWornInTheField", aBoughtSkinIsWornInTheField);
}

TEST(WindowE2ETest, ProgressIsKeptBetweenLaunches) {
    underDisplay("ProgressIsKeptBetweenLaunches", progressIsKeptBetweenLaunches);
}

// The command line answers before any window or demo: help wherever it stands, bad ports and
// unknown scenes refused with a reason.
TEST(WindowE2ETest, TheCommandLineIsCheckedBeforeAWindowOpens) {
    struct Case {
        const char* args;
        const char* says;
        int status;
    } cases[] = {
        {"--windowed 800x600 --help", "usage: village", 0},
        {"--host 99999", "the port is out of range (1 to 65535)", 2},
        {"--scene 99", "no scene 99", 2},
        {"--frames", "--frames needs a value", 2},
    };
    for (const Case& c : cases) {
        const std::string out =
            capture("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " +
                    std::string(VILLAGE_BIN_DIR) + "/village " + c.args + " 2>&1; echo status=$?");
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
        EXPECT_NE(out.find("status=" + std::to_string(c.status)), std::string::npos)
            << c.args << ": " << out;
        EXPECT_EQ(out.find("running the headless demo"), std::string::npos)
            << c.args << ": " << out;
    }
}

// With no display the game plays its demo on a store of its own and leaves the profile alone.
TEST(WindowE2ETest, TheHeadlessDemoLeavesTheProfileAlone) {
    const std::string xdg = tempFolder();
    const std::string sim = std::string(VILLAGE_BIN_DIR) +
                            "/village-sim play campaign --profile '" + xdg +
                            "/village' --set level=2 --max-game-seconds 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(sim.c_str()), 0);
    const std::string before = folderPrint(xdg);
    const std::string out =
        capture("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME='" + xdg +
                "' " + VILLAGE_BIN_DIR "/village 2>&1; echo status=$?");
    EXPECT_NE(out.find("headless demo"), std::string::npos) << out;
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    EXPECT_EQ(folderPrint(xdg), before);
    std::error_code ec;
    fs::remove_all(xdg, ec);
}

}  // namespace
}  // namespace village
