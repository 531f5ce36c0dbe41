#pragma once
// Several listening transports as one, so the room service seats players who came by ENet and
// by WebSocket in the same rooms. A peer's id in the set says which listener it came by. The
// last listener does the waiting and must wake when another has work (see
// WebSocketTransport::wakeOnReadable); the others are polled without waiting.

#include <vector>

#include "platform/net/transport.h"

namespace village {

class ListenerSet final : public Transport {
  public:
    // The listeners must outlive the set.
    explicit ListenerSet(std::vector<Transport*> listeners);

    // Listens only.
    bool connect(const std::string& host, std::uint16_t port, PeerId* peer) override;
    void send(PeerId peer, std::span<const std::uint8_t> bytes) override;
    void disconnect(PeerId peer) override;
    void disconnectNow(PeerId peer) override;
    // Takes events from each listener in turn, so a busy one cannot starve another.
    bool poll(TransportEvent& event, int timeoutMs) override;
    void flush() override;
    std::string peerAddress(PeerId peer) const override;
    std::size_t queuedBytes(PeerId peer) const override;

  private:
    PeerId outer(PeerId inner, std::size_t listener) const;
    Transport& listenerOf(PeerId peer) const;
    PeerId inner(PeerId peer) const;
    bool pollEach(TransportEvent& event);

    std::vector<Transport*> listeners_;
    std::size_t next_ = 0;
};

}  // namespace village
