/*
 * Listens on a TCP port, turns away connections past the limits and hands the rest to
 * WebSocketPeers, to which the transport's sends, polls and queries are forwarded. listen() opens
 * the socket and starts the first accept; from then on each accept's handler arranges the next.
 * These handlers run only while the peers' io_context is being run.
 */
#include "platform/net/websocket_transport.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>

#include "platform/net/websocket_peers.h"
#include "platform/net/websocket_session.h"

namespace village {

namespace asio = boost::asio;
using tcp = boost::asio::ip::tcp;

// Its handlers capture a bare this, so it must stay at one address: listen() creates it on the
// heap and passes on only the pointer.
struct WebSocketTransport::Impl {
    explicit Impl(const WebSocketLimits& l) : limits(l), peers(l), acceptor(peers.io()),
                                              retry(peers.io()) {}

    void acceptNext() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            // The acceptor was closed or destroyed, so nothing of this object may be touched.
            if (ec == asio::error::operation_aborted) return;
            if (ec) {
                // Out of descriptors, most likely: try again shortly rather than spin.
                retry.expires_after(std::chrono::milliseconds(100));
                // No accept is pending during the wait; new connections queue in the system's
                // backlog. A cancelled timer does not start another accept.
                retry.async_wait([this](boost::system::error_code e) {
                    if (!e) acceptNext();
                });
                return;
            }
            admit(std::move(socket));
            acceptNext();
        });
    }

    // The limits hold from the first byte: a connection past them costs one accept and a close.
    void admit(tcp::socket socket) {
        boost::system::error_code ec;
        const tcp::endpoint from = socket.remote_endpoint(ec);
        const std::string address = ec ? std::string() : WebSocketSession::addressText(from.address());
        // A socket whose peer address cannot be read is refused too. A per-address limit of 4
        // refuses the fifth connection, and 0 turns that limit off; a maxConnections of 0 refuses
        // everyone.
        if (ec || peers.connections() >= limits.maxConnections ||
            (limits.maxConnectionsPerAddress > 0 &&
             peers.connectionsFrom(address) >= limits.maxConnectionsPerAddress)) {
            ++refusedAtAccept;
            socket.close(ec);
            return;
        }
        peers.serve(std::move(socket));
    }

    WebSocketLimits limits;
    WebSocketPeers peers;  // before the acceptor: it holds the io_context
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    // Kept here because peers never sees these connections; counts() adds them in.
    std::size_t refusedAtAccept = 0;
};

std::unique_ptr<WebSocketTransport> WebSocketTransport::listen(const std::string& bindAddress,
                                                               std::uint16_t port,
                                                               const WebSocketLimits& limits,
                                                               std::string* error) {
    auto impl = std::make_unique<Impl>(limits);
    boost::system::error_code ec;
    // Takes a numeric IPv4 or IPv6 address; a host name is an error.
    const auto address = asio::ip::make_address(bindAddress, ec);
    if (ec) {
        if (error) *error = "bad bind address " + bindAddress;
        return nullptr;
    }
    const tcp::endpoint endpoint(address, port);
    impl->acceptor.open(endpoint.protocol(), ec);
    // Lets a restarted server bind while old connections on the port are still in TIME_WAIT. Each
    // step runs only if the one before worked, so ec keeps the first error for the message.
    if (!ec) impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error)
            *error = "cannot listen for WebSocket on " + bindAddress + ":" + std::to_string(port) +
                     ": " + ec.message();
        return nullptr;
    }
    impl->acceptNext();
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<WebSocketTransport>(new WebSocketTransport(std::move(impl)));
}

WebSocketTransport::WebSocketTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
WebSocketTransport::~WebSocketTransport() = default;

bool WebSocketTransport::connect(const std::string&, std::uint16_t, PeerId*) {
    return false;
}

void WebSocketTransport::send(PeerId peer, std::span<const std::uint8_t> bytes) {
    impl_->peers.send(peer, bytes);
}

void WebSocketTransport::disconnect(PeerId peer) {
    impl_->peers.disconnect(peer);
}

void WebSocketTransport::disconnectNow(PeerId peer) {
    impl_->peers.disconnectNow(peer);
}

bool WebSocketTransport::poll(TransportEvent& event, int timeoutMs) {
    return impl_->peers.poll(event, timeoutMs);
}

std::string WebSocketTransport::peerAddress(PeerId peer) const {
    return impl_->peers.peerAddress(peer);
}

std::size_t WebSocketTransport::queuedBytes(PeerId peer) const {
    return impl_->peers.queuedBytes(peer);
}

std::uint16_t WebSocketTransport::boundPort() const {
    boost::system::error_code ec;
    // Asks the socket itself, so a listener started with port 0 reports the port the system chose.
    const auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void WebSocketTransport::wakeOnReadable(int fd) {
    impl_->peers.wakeOnReadable(fd);
}

WebSocketCounts WebSocketTransport::counts() const {
    WebSocketCounts c;
    c.handshakes = impl_->peers.handshakes();
    // connections() includes those still upgrading: 12 held with 3 in handshake makes 9 connected.
    c.connected = impl_->peers.connections() - c.handshakes;
    c.refused = impl_->peers.refused() + impl_->refusedAtAccept;
    return c;
}

}  // namespace village
