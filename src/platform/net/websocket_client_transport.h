#pragma once
// The room service over WebSocket, connecting out: on the desktop through its own sockets, in
// the browser through the page's WebSocket, the only way out of a browser. One instance belongs
// to one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/transport.h"
#include "platform/net/websocket_limits.h"

namespace village {

class WebSocketClientTransport final : public Transport {
  public:
    explicit WebSocketClientTransport(const WebSocketLimits& limits = {});
    ~WebSocketClientTransport() override;
    WebSocketClientTransport(const WebSocketClientTransport&) = delete;
    WebSocketClientTransport& operator=(const WebSocketClientTransport&) = delete;

    // Opens ws://HOST:PORT/.
    bool connect(const std::string& host, std::uint16_t port, PeerId* peer) override;
    void send(PeerId peer, std::span<const std::uint8_t> bytes) override;
    void disconnect(PeerId peer) override;
    void disconnectNow(PeerId peer) override;
    // In the browser nothing can wait: events arrive between frames and `timeoutMs` is not
    // waited out.
    bool poll(TransportEvent& event, int timeoutMs) override;
    void flush() override {}
    std::string peerAddress(PeerId peer) const override;
    std::size_t queuedBytes(PeerId peer) const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace village
