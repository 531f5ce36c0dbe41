#pragma once
// Counters of a running room server, read from other threads (the status port, the game).

#include <atomic>
#include <cstdint>
#include <string>

namespace village {

struct ServerStats {
    std::atomic<std::int64_t> rooms{0};
    std::atomic<std::int64_t> clients{0};     // open connections
    std::atomic<std::int64_t> messages{0};    // messages received, refused ones included
    std::atomic<std::int64_t> calls{0};       // remote calls relayed
    std::atomic<std::int64_t> refusals{0};    // messages answered with an error
    std::atomic<std::int64_t> handshakes{0};  // connections started and not yet established
    // ENet commands dropped before ENet queued them: kinds the protocol does not use, empty or
    // far-ahead reliable sends, and sends past a connection's budget.
    std::atomic<std::int64_t> droppedCommands{0};
    std::atomic<std::int64_t> slowClientsDropped{0};  // send queue past its cap
    // WebSocket connections closed before the service saw them: past a connection limit, a
    // bad or foreign upgrade request, or none within the handshake timeout.
    std::atomic<std::int64_t> webSocketRefused{0};

    // One JSON object, for /stats.
    std::string toJson() const;
};

}  // namespace village
