#pragma once
// One phone of an online match, headless: the game with its session to the room service, the
// room flow a player would walk through in the lobby (join room R, creating it when absent; the
// master starts as soon as the room holds two), the bot or script that plays, and what the
// summary reports per hub: unit identities in creation order, dead identities, and a hash of the
// calls that hub's owner sent, in order.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/sim/headless_game.h"
#include "app/sim/play_bots.h"
#include "platform/net/net_client.h"

namespace village {

class matchNet;
class spondAllMul;

class OnlineSide {
  public:
    struct Options {
        std::string name = "player";
        std::string room = "Room 1";
        std::string profile;  // empty: a fresh store, no rejoin file
        std::uint64_t seed = 1;
        std::string logFile;
        bool verbose = false;
    };

    OnlineSide(Options options, std::unique_ptr<Transport> transport, NetClient::Clock clock = {});
    ~OnlineSide();
    OnlineSide(const OnlineSide&) = delete;
    OnlineSide& operator=(const OnlineSide&) = delete;

    // Boots the game to the menu and connects to the server; with `resume`, takes back the seat
    // kept in the profile instead of joining afresh. False with the reason on failure.
    bool start(const std::string& host, std::uint16_t port, bool resume, std::string* error);
    void setAgent(std::unique_ptr<PlayAgent> agent) { agent_ = std::move(agent); }

    // One 20 ms frame: the room flow, the agent, the game.
    void frame();

    Engine& engine() { return game_.engine(); }
    NetClient& client() { return *client_; }
    matchNet& session() { return *session_; }
    bool inMatch() const;
    // "win", "defeat" or "" while the match runs.
    std::string outcome() const;
    double matchSeconds() const;
    // Stops the play (time scale 0) so the last calls can settle before the lists are compared.
    void freeze();
    bool frozen() const { return frozen_; }
    void leave();

    nlohmann::json summary() const;
    // Per hub, by the owner's player number: what must match between the two phones.
    nlohmann::json hubs() const;

  private:
    void roomFlow();
    std::vector<spondAllMul*> hubList() const;

    Options options_;
    NetClient::Clock clock_;
    HeadlessGame game_;
    std::unique_ptr<NetClient> client_;
    std::unique_ptr<matchNet> session_;
    std::unique_ptr<PlayAgent> agent_;
    bool resume_ = false;
    bool frozen_ = false;
    bool countedRejoin_ = false;  // the counts restarted with the rebuilt match
    bool started_ = false;        // the master has started the match
    int joinTries_ = 0;
    bool joinAsked_ = false;
    double matchStart_ = -1;                  // the player's clock when the match scene came up
    std::map<int, std::uint64_t> ownerHash_;  // by owner: FNV-1a over the owner's calls in order
    std::map<int, int> ownerCalls_;
};

// The same FNV-1a hash the summary uses, over text.
std::uint64_t fnv1a(std::uint64_t h, const std::string& text);

}  // namespace village
