#pragma once
// Counters of a running room server, read from other threads (the status port, the game).

#include <atomic>
#include <cstdint>
#include <string>

namespace village {

struct ServerStats {
    std::atomic<std::int64_t> rooms{0};
    std::atomic<std::int64_t> clients{0};   // open connections
    std::atomic<std::int64_t> messages{0};  // messages received, refused ones included
    std::atomic<std::int64_t> calls{0};     // remote calls relayed
    std::atomic<std::int64_t> refusals{0};  // messages answered with an error

    // One JSON object, for /stats.
    std::string toJson() const;
};

}  // namespace village
