/*
 * Runs a set of WebSocket sessions, accepted or started here, on one io context and turns their
 * callbacks into a queue of transport events. Each session is listed under a new id before it
 * starts and leaves the list when it fails, closes or the set is destroyed; calls with an unlisted
 * id do nothing. poll() hands out the queue and runs the context, so connections move forward
 * while it is being called.
 */
#include "platform/net/websocket_peers.h"

#include <unistd.h>

#include <chrono>

#include "platform/net/websocket_session.h"

namespace village {

WebSocketPeers::WebSocketPeers(const WebSocketLimits& limits) : limits_(limits) {
    work_.emplace(io_.get_executor());  // keeps a wait with no connection a wait
}

WebSocketPeers::~WebSocketPeers() {
    // Closes every TCP connection, so the far side sees it end rather than time out.
    auto sessions = std::move(sessions_);
    // A moved-from map has no promised contents, so it is emptied outright. A closed callback that
    // runs during the loop then finds no entry, and cannot erase from the map being walked.
    sessions_.clear();
    for (auto& [id, entry] : sessions) entry.session->closeNow();
    wake_.reset();
}

// An accepted connection that fails its upgrade was never seen by the service, so it ends
// unheard; one this side started ends with a Disconnected event, as a lost one does.
WebSocketSession::Callbacks WebSocketPeers::callbacksFor(PeerId id, bool accepted) {
    // The callbacks capture the id, not the session: a shared pointer held here could keep the
    // session alive through itself.
    WebSocketSession::Callbacks callbacks;
    callbacks.opened = [this, id, accepted](bool ok) {
        // Undoes the count made in add(), whether the upgrade worked or not.
        --handshakes_;
        if (ok) {
            events_.push_back({TransportEvent::Kind::Connected, id, {}});
            return;
        }
        forget(id);
        if (accepted) {
            ++refused_;
        } else {
            events_.push_back({TransportEvent::Kind::Disconnected, id, {}});
        }
    };
    callbacks.message = [this, id](std::vector<std::uint8_t>&& message) {
        events_.push_back({TransportEvent::Kind::Received, id, std::move(message)});
    };
    callbacks.closed = [this, id] {
        // The session is asked before forget() drops the entry it is reached through.
        if (auto it = sessions_.find(id); it != sessions_.end() && it->second.session->flooded())
            ++refused_;
        forget(id);
        events_.push_back({TransportEvent::Kind::Disconnected, id, {}});
    };
    return callbacks;
}

// Must come before the session starts: a start that failed at once would otherwise lower the
// handshake count before it was raised, and leave a dead entry behind.
void WebSocketPeers::add(PeerId id, std::shared_ptr<WebSocketSession> session,
                         const std::string& address) {
    // The address is stored so that forget() lowers the count under the same key. For an outgoing
    // connection that key is the host as given to connect(), which may differ from the session's
    // own address.
    sessions_[id] = Entry{std::move(session), address};
    ++perAddress_[address];
    ++handshakes_;
}

void WebSocketPeers::serve(boost::asio::ip::tcp::socket socket) {
    const PeerId id = nextPeer_++;
    auto session =
        std::make_shared<WebSocketSession>(std::move(socket), limits_, callbacksFor(id, true));
    add(id, session, session->address());
    session->serve();
}

PeerId WebSocketPeers::connect(const std::string& host, std::uint16_t port) {
    const PeerId id = nextPeer_++;
    auto session = std::make_shared<WebSocketSession>(io_, limits_, callbacksFor(id, false));
    add(id, session, host);
    session->open(host, port);
    return id;
}

void WebSocketPeers::forget(PeerId peer) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    auto count = perAddress_.find(it->second.address);
    // An address goes from the map with its last connection: two connections count 2, then 1, then
    // the entry is erased. The map so holds only addresses in use.
    if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
    sessions_.erase(it);
}

void WebSocketPeers::send(PeerId peer, std::span<const std::uint8_t> bytes) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    // The session gets its own copy, as the caller's bytes need only last for this call.
    it->second.session->send(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void WebSocketPeers::disconnect(PeerId peer) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    // A second owner keeps the session alive through the call, even if its closed callback runs at
    // once and forget() drops the entry.
    auto session = it->second.session;
    session->close();
}

void WebSocketPeers::disconnectNow(PeerId peer) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    // Held for the same reason as in disconnect().
    auto session = it->second.session;
    session->closeNow();
}

std::string WebSocketPeers::peerAddress(PeerId peer) const {
    auto it = sessions_.find(peer);
    return it == sessions_.end() ? std::string() : it->second.session->address();
}

std::size_t WebSocketPeers::queuedBytes(PeerId peer) const {
    auto it = sessions_.find(peer);
    return it == sessions_.end() ? 0 : it->second.session->queuedBytes();
}

std::size_t WebSocketPeers::connectionsFrom(const std::string& address) const {
    auto it = perAddress_.find(address);
    return it == perAddress_.end() ? 0 : it->second;
}

void WebSocketPeers::wakeOnReadable(int fd) {
    // The stream descriptor closes what it owns, so it gets a duplicate and the caller keeps its
    // own. If dup fails, poll() gains no new wake source and still ends at its timeout.
    const int copy = ::dup(fd);
    if (copy < 0) return;
    wake_.emplace(io_, copy);
    wakeArmed_ = false;
}

bool WebSocketPeers::take(TransportEvent& event) {
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

bool WebSocketPeers::poll(TransportEvent& event, int timeoutMs) {
    if (take(event)) return true;
    // One handler at a time, so a flood from one peer turns into one event at a time rather
    // than a queue that grows.
    while (events_.empty() && io_.poll_one() > 0) {
    }
    if (take(event)) return true;
    // With no time to wait, the handlers that were ready have still had their turn above.
    if (timeoutMs <= 0) return false;
    // One wait stays pending across calls; without the flag each poll() that timed out would leave
    // another behind.
    if (wake_ && !wakeArmed_) {
        wakeArmed_ = true;
        wake_->async_wait(boost::asio::posix::stream_descriptor::wait_read,
                          [this](boost::system::error_code ec) {
                              wakeArmed_ = false;
                              if (!ec) woke_ = true;
                          });
    }
    // Clearing this loses no wake: a handler that ran earlier also cleared wakeArmed_, so the wait
    // was just armed again and completes at once if the descriptor is still readable.
    woke_ = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A handler may run without making an event, so the loop goes round again against one fixed
    // deadline: with 100 ms and a handler done at 30, 70 remain. A wake ends it early, and the
    // result is then false unless an event came too.
    while (events_.empty() && !woke_ && std::chrono::steady_clock::now() < deadline)
        io_.run_one_until(deadline);
    return take(event);
}

}  // namespace village
