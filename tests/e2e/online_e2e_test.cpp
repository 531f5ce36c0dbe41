// The online match end to end: the real village-server on 127.0.0.1 and two village-sim
// processes, each one phone, playing against each other through it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/server_process.h"

namespace village {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One village-sim phone in a child process, its summary on stdout.
class Phone {
  public:
    Phone(const std::vector<std::string>& args, const fs::path& out) : out_(out) {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::FILE* f = std::freopen(out.c_str(), "w", stdout);
            (void)f;
            std::vector<std::string> all{VILLAGE_BIN_DIR "/village-sim", "play", "online"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Phone() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // The exit status, or -1 when it ran past the deadline.
    int wait(std::chrono::seconds deadline = std::chrono::seconds(150)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    json summary() const {
        std::ifstream in(out_);
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str(), nullptr, false);
    }

  private:
    pid_t pid_ = -1;
    fs::path out_;
};

// What must match between the phones: per hub, the units in order, the dead and the owner's calls.
json comparable(const json& summary) {
    json out = json::object();
    if (!summary.contains("hubs")) return out;
    for (auto& [owner, h] : summary["hubs"].items())
        out[owner] = {{"units", h["units"]}, {"dead", h["dead"]}, {"ownerHash", h["ownerHash"]}};
    return out;
}

class OnlineE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        dir = fs::temp_directory_path() /
              ("online-e2e-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> phone(const std::string& name, const std::vector<std::string>& more) {
        std::vector<std::string> args{"--server", "127.0.0.1:" + std::to_string(server.port()),
                                      "--name",   name,
                                      "--room",   room,
                                      "--speed",  "8",
                                      "--json"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    bool serverLogSays(const std::string& text, std::chrono::seconds deadline) const {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream in(server.logPath());
            std::stringstream log;
            log << in.rdbuf();
            if (log.str().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    ServerProcess server;
    fs::path dir;
    std::string room = "e2e room";
};

TEST_F(OnlineE2E, TwoPhonesPlayAMatchToTheEndAndAgreeOnEveryUnitThatLivedAndDied) {
    Phone a(phone("alice", {"--bot", "basic", "--max-game-seconds", "400"}), dir / "a.json");
    Phone b(phone("bob", {"--bot", "idle", "--max-game-seconds", "400"}), dir / "b.json");
    ASSERT_EQ(a.wait(), 0);
    ASSERT_EQ(b.wait(), 0);
    const json sa = a.summary(), sb = b.summary();
    ASSERT_FALSE(sa.is_discarded());
    ASSERT_FALSE(sb.is_discarded());
    EXPECT_EQ(sa["outcome"], "win");
    EXPECT_EQ(sb["outcome"], "defeat");
    EXPECT_EQ(comparable(sa), comparable(sb)) << sa.dump() << "\n" << sb.dump();
    // The idle village's dead were decided on one phone or the other and died on both.
    const std::string bob = std::to_string(sb["player"].get<int>());
    EXPECT_FALSE(sa["hubs"][bob]["dead"].empty());
}

TEST_F(OnlineE2E, WhenOnePhoneLeavesTheOtherWins) {
    Phone a(phone("alice", {"--bot", "idle", "--leave-at", "15"}), dir / "a.json");
    Phone b(phone("bob", {"--bot", "idle", "--max-game-seconds", "200"}), dir / "b.json");
    ASSERT_EQ(a.wait(), 0);
    ASSERT_EQ(b.wait(), 0);
    EXPECT_EQ(a.summary()["left"], true);
    EXPECT_EQ(b.summary()["outcome"], "win");
}

TEST_F(OnlineE2E, AKilledPhoneRestartedWithinTheGraceTimeRejoinsAndEndsWithTheSameUnits) {
    const fs::path profile = dir / "bob";
    fs::create_directories(profile);
    const std::vector<std::string> bob{"--bot", "basic",     "--max-game-seconds",
                                       "120",   "--profile", profile.string()};
    // Bob makes the room, so the phone that goes is the master and alice takes over from it.
    auto b = std::make_unique<Phone>(phone("bob", bob), dir / "b1.json");
    ASSERT_TRUE(serverLogSays("created by", std::chrono::seconds(30)));
    Phone a(phone("alice", {"--bot", "basic", "--max-game-seconds", "120"}), dir / "a.json");
    const fs::path seat = profile / "rejoin";
    // Well into the match: the seat is kept, readable by its user only.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(seat) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(seat));
    std::this_thread::sleep_for(std::chrono::seconds(6));
    struct stat st {};
    ASSERT_EQ(::stat(seat.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    b->kill();
    // Come back only once the server has noticed: the seat is then kept for the grace time and
    // the other phone, now the room's master, sees its opponent enter again.
    ASSERT_TRUE(serverLogSays("dropped from room", std::chrono::seconds(15)));
    std::vector<std::string> again = bob;
    again.push_back("--rejoin");
    b = std::make_unique<Phone>(phone("bob", again), dir / "b2.json");
    ASSERT_EQ(a.wait(), 0);
    ASSERT_EQ(b->wait(), 0);
    const json sa = a.summary(), sb = b->summary();
    EXPECT_EQ(sb["rejoined"], true);
    EXPECT_EQ(comparable(sa), comparable(sb)) << sa.dump() << "\n" << sb.dump();
    EXPECT_FALSE(fs::exists(seat));  // given up with the match
}

// What a browser and a desktop do: one phone over WebSocket, the other over ENet, through one
// server that listens for both.
TEST(OnlineE2EMixed, APhoneOverWebSocketAndOneOverEnetPlayOneMatchAndAgree) {
    ServerProcess server({"--ws-port", "0"});
    ASSERT_TRUE(server.ok());
    ASSERT_NE(server.webSocketPort(), 0);
    const fs::path dir = fs::temp_directory_path() / ("online-e2e-mixed-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto phone = [&](const std::string& address, const std::string& name,
                           const std::string& bot) {
        return std::vector<std::string>{"--server", address, "--name", name, "--room", "mixed",
                                        "--speed", "8", "--json", "--bot", bot,
                                        "--max-game-seconds", "400"};
    };
    Phone a(phone("ws://127.0.0.1:" + std::to_string(server.webSocketPort()), "alice", "basic"),
            dir / "a.json");
    Phone b(phone("127.0.0.1:" + std::to_string(server.port()), "bob", "idle"), dir / "b.json");
    ASSERT_EQ(a.wait(), 0);
    ASSERT_EQ(b.wait(), 0);
    const json sa = a.summary(), sb = b.summary();
    fs::remove_all(dir);
    ASSERT_FALSE(sa.is_discarded());
    ASSERT_FALSE(sb.is_discarded());
    // On a machine too busy to keep the pace the match can reach its time limit undecided;
    // decided or not, both phones must have seen the same match.
    if (sa["outcome"] != "" || sb["outcome"] != "") {
        EXPECT_EQ(sa["outcome"], "win");
        EXPECT_EQ(sb["outcome"], "defeat");
    }
    const json ca = comparable(sa);
    ASSERT_EQ(ca.size(), 2u) << sa.dump();
    for (auto& [owner, hub] : ca.items()) EXPECT_FALSE(hub["units"].empty()) << owner;
    EXPECT_EQ(ca, comparable(sb)) << sa.dump() << "\n" << sb.dump();
}

}  // namespace
}  // namespace village
