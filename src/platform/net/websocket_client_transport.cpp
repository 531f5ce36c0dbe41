// The desktop side; the browser's is websocket_client_transport_web.cpp.
#ifndef __EMSCRIPTEN__

#include "platform/net/websocket_client_transport.h"

#include "platform/net/websocket_peers.h"

namespace village {

struct WebSocketClientTransport::Impl {
    // The peer set is built with the limits and keeps them for each connection it starts.
    explicit Impl(const WebSocketLimits& limits) : peers(limits) {}
    WebSocketPeers peers;
};

WebSocketClientTransport::WebSocketClientTransport(const WebSocketLimits& limits)
    : impl_(std::make_unique<Impl>(limits)) {}

// Defined here, where Impl is complete, because unique_ptr needs the whole type to delete it.
WebSocketClientTransport::~WebSocketClientTransport() = default;

bool WebSocketClientTransport::connect(const std::string& host, std::uint16_t port,
                                       PeerId* peer) {
    // These are the only inputs refused at once. Past this check the result is true, and an
    // attempt that fails later shows as a Disconnected event from poll().
    if (host.empty() || port == 0) return false;
    const PeerId id = impl_->peers.connect(host, port);
    // A caller may pass null for the id; the events still carry it.
    if (peer) *peer = id;
    return true;
}

void WebSocketClientTransport::send(PeerId peer, std::span<const std::uint8_t> bytes) {
    impl_->peers.send(peer, bytes);
}

void WebSocketClientTransport::disconnect(PeerId peer) {
    impl_->peers.disconnect(peer);
}

void WebSocketClientTransport::disconnectNow(PeerId peer) {
    impl_->peers.disconnectNow(peer);
}

bool WebSocketClientTransport::poll(TransportEvent& event, int timeoutMs) {
    return impl_->peers.poll(event, timeoutMs);
}

std::string WebSocketClientTransport::peerAddress(PeerId peer) const {
    return impl_->peers.peerAddress(peer);
}

std::size_t WebSocketClientTransport::queuedBytes(PeerId peer) const {
    return impl_->peers.queuedBytes(peer);
}

}  // namespace village

#endif
