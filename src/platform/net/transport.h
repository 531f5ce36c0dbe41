#pragma once
// What the room service needs from a network: reliable ordered packets between peers, told
// apart by a small id, with connect and disconnect events. ENet serves play; the loopback
// transport serves unit tests in one thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace village {

using PeerId = std::uint32_t;

struct TransportEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    PeerId peer = 0;
    std::vector<std::uint8_t> data;  // for Received
};

class Transport {
  public:
    virtual ~Transport() = default;

    // Starts a connection to a listening transport; a Connected or Disconnected event follows.
    // Returns false when no attempt could be started.
    virtual bool connect(const std::string& host, std::uint16_t port, PeerId* peer) = 0;
    virtual void send(PeerId peer, std::span<const std::uint8_t> bytes) = 0;
    // Ends a connection politely: the other side sees a Disconnected event.
    virtual void disconnect(PeerId peer) = 0;
    // Ends a connection at once, throwing away whatever is still queued for it (a client that
    // stopped reading). The other side sees a Disconnected event or a timeout.
    virtual void disconnectNow(PeerId peer) { disconnect(peer); }
    // Takes the next event, waiting up to `timeoutMs` for one. False when none came.
    virtual bool poll(TransportEvent& event, int timeoutMs) = 0;
    // Pushes queued packets out now rather than on the next poll.
    virtual void flush() = 0;
    // The peer's address with no port, for per-address limits and logs.
    virtual std::string peerAddress(PeerId peer) const = 0;
    // Bytes sent to the peer and not yet acknowledged by it, for per-client send caps.
    virtual std::size_t queuedBytes(PeerId /*peer*/) const { return 0; }
};

}  // namespace village
