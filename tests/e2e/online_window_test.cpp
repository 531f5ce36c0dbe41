// Two real game windows on one virtual display: the first hosts, the second joins its server;
// both walk the menu and the lobby through their scripts, the host presses START, and both end
// in the match with both players' objects. The screenshots are kept with
// VILLAGE_E2E_KEEP_PICTURES=DIR.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>

namespace village {
namespace {

namespace fs = std::filesystem;

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A UDP port nobody holds at this moment.
int freeUdpPort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

// The script lines `TIME ACTION` from `from` to `to` every half second: presses that wait for
// their button to show (the second player, the room in the list).
std::string every(double from, double to, const std::string& action) {
    std::string out;
    for (double t = from; t <= to; t += 0.5) out += std::to_string(t) + " " + action + "\n";
    return out;
}

// Both players' networked objects shown in a state file's scene "mul", or -1 while the file is
// not there or not whole.
int playersInMatch(const fs::path& stateFile) {
    const auto state = nlohmann::json::parse(slurp(stateFile), nullptr, false);
    if (!state.is_object() || state["sceneName"] != "mul") return -1;
    int players = 0;
    for (const auto& [name, shown] : state["objects"].items())
        if (name.rfind("player ", 0) == 0 && shown == true) ++players;
    return players;
}

TEST(OnlineWindows, TwoWindowsMeetInTheLobbyAndTheHostsStartTakesBothIntoTheMatch) {
    if (!have("xvfb-run")) GTEST_SKIP() << "needs xvfb-run (make deps)";
    char pattern[] = "/tmp/village-online-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    // Each script's clock starts again with each scene: the menu's ONLINE, then the lobby.
    write(dir / "host.txt", "0.5 openLobby\n1 type nameField Ada\n1.5 login\n"
                            "2.5 type roomNameField Ada's room\n2.6 createRoom\n" +
                                every(4, 40, "startGame"));
    write(dir / "guest.txt", "0.5 openLobby\n1 type nameField Bo\n1.5 login\n3 showRoomList\n" +
                                 every(3.5, 40, "joinListed 0"));
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    const std::string game = std::string(VILLAGE_BIN_DIR) + "/village";
    // Small windows draw quickly; the frame count is only a bound, the test stops them sooner.
    const std::string common = " --windowed 640x360 --frames 6000 --state ";
    const std::string host = "'" + game + "' --host " + std::to_string(port) +
                             " --profile host --script host.txt --screenshot host.png" + common +
                             "host.json > host.out 2>&1";
    const std::string guest = "'" + game + "' --server 127.0.0.1:" + std::to_string(port) +
                              " --profile guest --script guest.txt --screenshot guest.png" +
                              common + "guest.json > guest.out 2>&1";
    // Leak checking stays with the unit tests: here it would only slow two windows down.
    const std::string command =
        "cd '" + dir.string() +
        "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
        "xvfb-run -a -s '-screen 0 1280x720x24' sh -c \"" + host +
        " & h=\\$!; echo \\$h > host.pid; " + guest +
        " & g=\\$!; echo \\$g > guest.pid; wait \\$h; hr=\\$?; wait \\$g; echo \\$hr \\$? > rc\" &";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Until both show both players' objects in the match, a minute at most.
    bool met = false;
    for (int i = 0; i < 600 && !met; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        met = playersInMatch(dir / "host.json") == 2 && playersInMatch(dir / "guest.json") == 2;
    }
    // A stop is a closed window: each draws one more frame for its screenshot and ends.
    for (const char* pid : {"guest.pid", "host.pid"}) {
        const std::string p = slurp(dir / pid);
        if (!p.empty()) std::system(("kill -TERM " + p + " 2>/dev/null").c_str());
    }
    for (int i = 0; i < 300 && !fs::exists(dir / "rc"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(met) << "host: " << slurp(dir / "host.json").substr(0, 400)
                     << "\nguest: " << slurp(dir / "guest.json").substr(0, 400);
    EXPECT_EQ(slurp(dir / "rc"), "0 0\n") << slurp(dir / "host.out") << slurp(dir / "guest.out");
    for (const char* shot : {"host.png", "guest.png"}) {
        ASSERT_TRUE(fs::exists(dir / shot)) << shot;
        EXPECT_GT(fs::file_size(dir / shot), 5000u) << shot;
    }
    if (const char* keep = std::getenv("VILLAGE_E2E_KEEP_PICTURES")) {
        std::error_code ec;
        for (const char* shot : {"host.png", "guest.png"})
            fs::copy_file(dir / shot, fs::path(keep) / (std::string("online-") + shot),
                          fs::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace village
