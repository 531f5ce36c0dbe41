#pragma once
// The connections of one WebSocket transport, on one io_context: ids, the events the room
// service polls for, and the wait for them. The listening and the connecting transport each
// hold one and add how connections come.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/net/transport.h"
#include "platform/net/websocket_limits.h"
#include "platform/net/websocket_session.h"

namespace village {

class WebSocketPeers {
  public:
    explicit WebSocketPeers(const WebSocketLimits& limits);
    ~WebSocketPeers();
    WebSocketPeers(const WebSocketPeers&) = delete;
    WebSocketPeers& operator=(const WebSocketPeers&) = delete;

    boost::asio::io_context& io() { return io_; }

    // A connection a listener accepted: a Connected event once its upgrade succeeds, nothing
    // when it fails (counted in refused()).
    void serve(boost::asio::ip::tcp::socket socket);
    // A connection out: a Connected event, or a Disconnected one when it cannot be made.
    PeerId connect(const std::string& host, std::uint16_t port);

    void send(PeerId peer, std::span<const std::uint8_t> bytes);
    void disconnect(PeerId peer);
    void disconnectNow(PeerId peer);
    bool poll(TransportEvent& event, int timeoutMs);
    std::string peerAddress(PeerId peer) const;
    std::size_t queuedBytes(PeerId peer) const;

    // A wait in poll() also ends when `fd` becomes readable (another transport's socket, so
    // one thread can wait for both). The descriptor is duplicated, not taken.
    void wakeOnReadable(int fd);

    std::size_t connections() const { return sessions_.size(); }
    std::size_t connectionsFrom(const std::string& address) const;
    std::size_t handshakes() const { return handshakes_; }
    // Accepted connections whose upgrade failed or was refused, and connections dropped for a
    // flood of pings, since the start.
    std::size_t refused() const { return refused_; }

  private:
    struct Entry {
        std::shared_ptr<WebSocketSession> session;
        std::string address;
    };
    WebSocketSession::Callbacks callbacksFor(PeerId id, bool accepted);
    void add(PeerId id, std::shared_ptr<WebSocketSession> session, const std::string& address);
    void forget(PeerId peer);
    bool take(TransportEvent& event);

    // First, so it is destroyed last: sessions and their pending operations need it.
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    WebSocketLimits limits_;
    PeerId nextPeer_ = 1;
    std::unordered_map<PeerId, Entry> sessions_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::deque<TransportEvent> events_;
    std::size_t handshakes_ = 0;
    std::size_t refused_ = 0;
    std::optional<boost::asio::posix::stream_descriptor> wake_;
    bool wakeArmed_ = false;
    bool woke_ = false;
};

}  // namespace village
