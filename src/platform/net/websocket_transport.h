#pragma once
// The room service over WebSocket, listening: for browsers, which cannot speak UDP. Each binary
// message is one of the protocol's messages, as one ENet packet is. One instance belongs to one
// thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/transport.h"
#include "platform/net/websocket_limits.h"

namespace village {

// What the listener holds and has refused, for /stats.
struct WebSocketCounts {
    std::size_t connected = 0;
    std::size_t handshakes = 0;  // accepted and not yet upgraded
    // Connections closed before the room service saw them: over a connection limit, a bad or
    // foreign upgrade request, or no upgrade within the handshake timeout; and open ones dropped
    // for a flood of pings.
    std::size_t refused = 0;
};

class WebSocketTransport final : public Transport {
  public:
    // Listens on `bindAddress`:`port` over TCP (port 0 takes a free one; see boundPort()).
    static std::unique_ptr<WebSocketTransport> listen(const std::string& bindAddress,
                                                      std::uint16_t port,
                                                      const WebSocketLimits& limits,
                                                      std::string* error);
    ~WebSocketTransport() override;
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    // Listens only; WebSocketClientTransport connects out.
    bool connect(const std::string& host, std::uint16_t port, PeerId* peer) override;
    void send(PeerId peer, std::span<const std::uint8_t> bytes) override;
    void disconnect(PeerId peer) override;
    void disconnectNow(PeerId peer) override;
    bool poll(TransportEvent& event, int timeoutMs) override;
    // Sends go out as they are made; nothing waits for a flush.
    void flush() override {}
    std::string peerAddress(PeerId peer) const override;
    std::size_t queuedBytes(PeerId peer) const override;

    std::uint16_t boundPort() const;
    // A wait in poll() also ends when `fd` becomes readable, so one thread serves this and
    // another transport (the ENet socket) without either waiting out the other's timeout.
    void wakeOnReadable(int fd);
    WebSocketCounts counts() const;

  private:
    struct Impl;
    explicit WebSocketTransport(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace village
