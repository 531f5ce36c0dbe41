#pragma once
// A whole online match in one process: a room service and two headless phones on the in-process
// loopback network, on one simulated clock, so a run is quick and the same every time.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/sim/online_side.h"
#include "platform/net/loopback_transport.h"
#include "server/room_service.h"

namespace village {

class LoopbackMatch {
  public:
    struct Options {
        std::string bots[2] = {"basic", "idle"};
        std::uint64_t seed = 1;
        double maxGameSeconds = 1800;  // of the player's clock
        std::string logFile;
        bool verbose = false;
    };

    explicit LoopbackMatch(Options options);
    ~LoopbackMatch();

    // Boots both phones and connects them. False with the reason on failure.
    bool start(std::string* error);
    // One frame of each phone, with the server between them.
    void frame();
    // Until both phones are in the match with their player objects wired, or `frames` pass.
    bool runUntilWired(int frames);
    // Plays to an outcome on both phones or the time limit, then lets the last calls settle.
    void play();
    void settle();

    OnlineSide& side(int i) { return *sides_[i]; }
    RoomService& service() { return *service_; }
    std::int64_t clockMs() const { return clockMs_; }
    nlohmann::json summary() const;
    // Both phones list the same units, in the same order, and the same dead, per hub.
    bool agree() const;

  private:
    void pumpServer();

    Options options_;
    LoopbackNetwork net_;
    std::unique_ptr<Transport> serverTransport_;
    ServerStats stats_;
    std::int64_t clockMs_ = 1'000'000;
    std::unique_ptr<RoomService> service_;
    std::unique_ptr<OnlineSide> sides_[2];
};

}  // namespace village
