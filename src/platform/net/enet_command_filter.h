#pragma once
// A gate in front of ENet's receive path. ENet happily queues command kinds this service never
// sends (unreliable, unsequenced and their fragments), zero-length packets that do not count
// against its waiting-data ceiling, and reliable commands up to 32,767 sequence numbers past a
// gap; each of those holds memory until the gap fills. The filter rewrites every received
// datagram in place before ENet reads it: it keeps the command kinds the protocol uses, drops
// empty reliable sends, reliable sends far ahead of what the channel expects next and, when a
// budget is set, reliable sends past a peer's budget of commands a second. A dropped reliable
// send is never acknowledged, so an honest sender's ENet simply sends it again later.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct _ENetHost;
struct _ENetEvent;

namespace village {

struct EnetFilterLimits {
    // How far past the channel's next expected number a reliable send may be. Bounds what one
    // connection can park behind a gap: this many commands of at least a byte each. Clients
    // keep a whole replay's worth (a room's 4,096 events arrive at once after a rejoin); the
    // server, facing strangers, sets it far lower.
    std::uint16_t maxReliableAhead = 4096;
    // Reliable sends a second from one peer, and the burst allowed above it; 0 for no budget.
    double commandsPerSecond = 0;
    double commandBurst = 0;
    // CONNECT commands a second from one address, and the burst above it; 0 for no budget.
    // ENet walks its whole peer table for each CONNECT, so a flood of them from one address
    // would cost the server thread tens of milliseconds a second even once refused.
    double connectsPerSecond = 0;
    double connectBurst = 0;
};

struct EnetFilterCounts {
    std::uint64_t wrongKind = 0;     // command kinds the protocol does not use
    std::uint64_t empty = 0;         // zero-length reliable sends
    std::uint64_t farAhead = 0;      // reliable sends too far past a gap
    std::uint64_t overBudget = 0;    // reliable sends or connects past their budget
    std::uint64_t badDatagrams = 0;  // truncated, compressed or not for a known peer
};

class EnetCommandFilter {
  public:
    explicit EnetCommandFilter(const EnetFilterLimits& limits) : limits_(limits) {}

    // Installs the filter on `host`. The filter is found through a per-thread pointer that
    // EnetTransport sets around its service calls (ENet gives the hook no user data).
    void install(_ENetHost* host);

    // Rewrites the datagram ENet just received in place; returns the length left, 0 when
    // nothing in it should reach ENet.
    std::size_t filter(_ENetHost* host, std::uint8_t* data, std::size_t length,
                       std::uint32_t nowMs);

    const EnetFilterCounts& counts() const { return counts_; }

    // The filter the hook uses on this thread; EnetTransport sets it while it services a host.
    static EnetCommandFilter*& current();

  private:
    struct Budget {
        std::uint32_t connectID = 0;
        double tokens = 0;
        std::uint32_t refilledMs = 0;
    };
    static bool spend(Budget& b, std::uint32_t owner, double perSecond, double burst,
                      std::uint32_t nowMs);
    bool takeBudget(std::size_t peerIndex, std::uint32_t connectID, std::uint32_t nowMs);
    bool takeConnect(std::uint32_t address, std::uint32_t nowMs);

    EnetFilterLimits limits_;
    EnetFilterCounts counts_;
    std::vector<Budget> budgets_;  // by the peer's index in the host
    // Connect budgets by a hash of the address: addresses that share a slot share a budget,
    // which keeps the table small and fixed whatever a flood of addresses does.
    std::array<Budget, 1024> connects_{};
};

}  // namespace village
