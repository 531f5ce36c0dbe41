// The browser side: the page's own WebSocket, through Emscripten. Its events are the browser's
// and come between frames, so poll() only hands over what has arrived.
#ifdef __EMSCRIPTEN__

#include <emscripten/websocket.h>

#include <deque>
#include <unordered_map>

#include "platform/net/websocket_client_transport.h"

namespace village {

// State shared by the transport's methods and the browser's callbacks: callbacks add to the back
// of the event queue and poll() takes from the front. Each Socket has its own allocation, so the
// pointer given to the browser as user data stays good when the map grows.
struct WebSocketClientTransport::Impl {
    struct Socket {
        Impl* owner = nullptr;
        PeerId peer = 0;
        EMSCRIPTEN_WEBSOCKET_T handle = 0;
        std::string host;
        bool ended = false;
    };

    explicit Impl(const WebSocketLimits& l) : limits(l) {}
    ~Impl() {
        // Sockets still open close with 1000, the normal closure code. No Disconnected event is
        // queued, as the queue goes away with this object.
        for (auto& [peer, s] : sockets) {
            emscripten_websocket_close(s->handle, 1000, "");
            emscripten_websocket_delete(s->handle);  // no callback runs after this
        }
    }

    Socket* find(PeerId peer) const {
        auto it = sockets.find(peer);
        return it == sockets.end() ? nullptr : it->second.get();
    }

    // Ends a socket for both onClose and disconnectNow(). The handle is deleted before the Socket
    // is freed, because its callbacks hold that pointer. Callers must not use `s` after this
    // returns.
    void ended(Socket* s) {
        if (s->ended) return;
        s->ended = true;
        events.push_back({TransportEvent::Kind::Disconnected, s->peer, {}});
        emscripten_websocket_delete(s->handle);
        sockets.erase(s->peer);  // frees `s`
    }

    static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
        auto* s = static_cast<Socket*>(user);
        s->owner->events.push_back({TransportEvent::Kind::Connected, s->peer, {}});
        return EM_TRUE;
    }
    static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto* s = static_cast<Socket*>(user);
        // Code 1003 refuses a kind of data and 1009 a message that is too big. The message itself
        // is dropped, and the socket stays in the map until onClose reports its end.
        if (e->isText || e->numBytes > s->owner->limits.maxMessageBytes) {
            // Not one of the protocol's messages: the same answer a desktop client gives.
            emscripten_websocket_close(s->handle, e->isText ? 1003 : 1009, "");
            return EM_TRUE;
        }
        // The bytes are copied because the browser's buffer lasts only for the callback, while the
        // event may wait for a later poll().
        s->owner->events.push_back(
            {TransportEvent::Kind::Received, s->peer, {e->data, e->data + e->numBytes}});
        return EM_TRUE;
    }
    // A connection that never opened also ends here, so a Disconnected event can come with no
    // Connected before it.
    static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
        auto* s = static_cast<Socket*>(user);
        s->owner->ended(s);
        return EM_TRUE;
    }

    WebSocketLimits limits;
    // Ids count up and are not handed out again on a disconnect, so a call with an old id finds
    // nothing rather than a newer connection.
    PeerId nextPeer = 1;
    std::unordered_map<PeerId, std::unique_ptr<Socket>> sockets;
    std::deque<TransportEvent> events;
};

WebSocketClientTransport::WebSocketClientTransport(const WebSocketLimits& limits)
    : impl_(std::make_unique<Impl>(limits)) {}

WebSocketClientTransport::~WebSocketClientTransport() = default;

bool WebSocketClientTransport::connect(const std::string& host, std::uint16_t port,
                                       PeerId* peer) {
    if (host.empty() || port == 0 || !emscripten_websocket_is_supported()) return false;
    const bool literalV6 = host.find(':') != std::string::npos;
    // Kept in a named string because the attributes hold only a pointer to its characters until
    // the socket is made.
    const std::string url =
        "ws://" + (literalV6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
    // A failed start leaves before an id is used or a map entry is made, so no event follows it.
    if (handle <= 0) return false;
    auto s = std::make_unique<Impl::Socket>();
    s->owner = impl_.get();
    s->peer = impl_->nextPeer++;
    s->handle = handle;
    s->host = host;
    // The address given here does not change when the unique_ptr moves into the map below.
    emscripten_websocket_set_onopen_callback(handle, s.get(), &Impl::onOpen);
    emscripten_websocket_set_onmessage_callback(handle, s.get(), &Impl::onMessage);
    // An error is followed by a close; the close alone ends the connection.
    emscripten_websocket_set_onclose_callback(handle, s.get(), &Impl::onClose);
    if (peer) *peer = s->peer;
    // std::move is only a cast, so `s->peer` can still be read for the key; ownership passes in
    // the assignment itself.
    impl_->sockets[s->peer] = std::move(s);
    return true;
}

void WebSocketClientTransport::send(PeerId peer, std::span<const std::uint8_t> bytes) {
    if (Impl::Socket* s = impl_->find(peer))
        emscripten_websocket_send_binary(s->handle, const_cast<std::uint8_t*>(bytes.data()),
                                         static_cast<std::uint32_t>(bytes.size()));
}

void WebSocketClientTransport::disconnect(PeerId peer) {
    // This only starts the close. The peer stays known, and messages may still arrive, until
    // onClose queues its Disconnected event.
    if (Impl::Socket* s = impl_->find(peer)) emscripten_websocket_close(s->handle, 1000, "");
}

void WebSocketClientTransport::disconnectNow(PeerId peer) {
    // The browser has no way to drop what is queued; the connection ends here at once.
    if (Impl::Socket* s = impl_->find(peer)) {
        emscripten_websocket_close(s->handle, 1000, "");
        // Queues the Disconnected event now instead of waiting for the browser's close event,
        // which then has no callback to reach.
        impl_->ended(s);
    }
}

bool WebSocketClientTransport::poll(TransportEvent& event, int) {
    if (impl_->events.empty()) return false;
    event = std::move(impl_->events.front());
    impl_->events.pop_front();
    return true;
}

std::string WebSocketClientTransport::peerAddress(PeerId peer) const {
    const Impl::Socket* s = impl_->find(peer);
    // The host as given to connect(), since a page is not told the address it resolved to.
    return s ? s->host : std::string();
}

std::size_t WebSocketClientTransport::queuedBytes(PeerId peer) const {
    const Impl::Socket* s = impl_->find(peer);
    // Stays 0 for an unknown peer. The browser counts bytes it has not yet passed to the network,
    // so 0 does not mean the far side has them.
    unsigned long long amount = 0;
    if (s) emscripten_websocket_get_buffered_amount(s->handle, &amount);
    return static_cast<std::size_t>(amount);
}

}  // namespace village

#endif
