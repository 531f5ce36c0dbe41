/*
 * Drives one WebSocket connection as a chain of asynchronous steps: reading an upgrade request, or
 * resolving and connecting, leads to onOpened(), after which a read loop and a write chain run
 * side by side. state_ only moves forward, from Handshaking to Open to Ended or straight to Ended.
 * Errors and closes of both kinds meet in end(), which makes the last callback. Pending operations
 * hold a shared_ptr to the session, so a shared_ptr must already own it when serve() or open() is
 * called.
 */
#include "platform/net/websocket_session.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

namespace village {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

// Errors are dropped on purpose: an option the system rejects leaves a slower connection, not a
// failed one.
void tune(tcp::socket& socket, const WebSocketLimits& limits) {
    beast::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);  // one message a packet, at once
    if (limits.sendBufferBytes > 0)
        socket.set_option(asio::socket_base::send_buffer_size(limits.sendBufferBytes), ec);
}

}  // namespace

std::string WebSocketSession::addressText(const asio::ip::address& a) {
    // is_v6() has to be asked first, since to_v6() throws on an IPv4 address.
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
    return a.to_string();
}

WebSocketSession::WebSocketSession(tcp::socket socket, const WebSocketLimits& limits,
                                   Callbacks callbacks)
    : ws_(std::move(socket)), limits_(limits), callbacks_(std::move(callbacks)) {
    tcp::socket& s = ws_.next_layer().socket();
    tune(s, limits_);
    beast::error_code ec;
    // The peer may be gone already; then address_ stays empty and the constructor does not throw.
    const tcp::endpoint peer = s.remote_endpoint(ec);
    if (!ec) address_ = addressText(peer.address());
}

WebSocketSession::WebSocketSession(asio::io_context& io, const WebSocketLimits& limits,
                                   Callbacks callbacks)
    : ws_(io), limits_(limits), callbacks_(std::move(callbacks)) {}

WebSocketSession::~WebSocketSession() = default;

void WebSocketSession::serve() {
    request_.emplace();
    // A request with longer headers than this fails the read, and onRequest() ends the session.
    request_->header_limit(static_cast<std::uint32_t>(limits_.maxRequestBytes));
    request_->body_limit(0);
    // Covers the read of the request and, if it is refused, the write of the answer.
    ws_.next_layer().expires_after(std::chrono::milliseconds(limits_.handshakeTimeoutMs));
    http::async_read(ws_.next_layer(), in_, *request_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                         self->onRequest(ec);
                     });
}

void WebSocketSession::onRequest(beast::error_code ec) {
    if (state_ == State::Ended) return;
    if (ec) return end();
    const auto& request = request_->get();
    if (!websocket::is_upgrade(request)) return refuseUpgrade(426, "this port speaks WebSocket");
    if (!limits_.allowedOrigins.empty()) {
        // Browsers always name the page's origin; other clients name none and are let in.
        auto origin = request.find(http::field::origin);
        if (origin != request.end() &&
            std::find(limits_.allowedOrigins.begin(), limits_.allowedOrigins.end(),
                      std::string(origin->value())) == limits_.allowedOrigins.end())
            return refuseUpgrade(403, "pages from this origin may not connect");
    }
    // Before the accept, because the handshake timeout and the Server header set there apply to
    // it.
    configure(true);
    ws_.async_accept(request,
                     [self = shared_from_this()](beast::error_code e) { self->onOpened(e); });
}

void WebSocketSession::refuseUpgrade(int status, const char* reason) {
    // Shared with the completion handler, as async_write only refers to the response and it must
    // outlive this call.
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(status), request_->get().version());
    response->set(http::field::content_type, "text/plain");
    response->keep_alive(false);
    response->body() = std::string(reason) + "\n";
    // Works out Content-Length from the body, so it comes after the body is set.
    response->prepare_payload();
    // Still under the handshake's deadline, so a peer that does not read cannot hold it.
    http::async_write(ws_.next_layer(), *response,
                      [self = shared_from_this(), response](beast::error_code, std::size_t) {
                          self->end();
                      });
}

void WebSocketSession::configure(bool server) {
    // The TCP stream's timer must be off before the WebSocket layer's timeouts take over; the two
    // are not meant to run together.
    ws_.next_layer().expires_never();  // the WebSocket's own timeouts from here on
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = std::chrono::milliseconds(limits_.handshakeTimeoutMs);
    timeout.idle_timeout = std::chrono::milliseconds(limits_.idleTimeoutMs);
    // A quiet peer is pinged before the idle timeout runs out: one that answers stays, one that
    // does not is dropped.
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(limits_.maxMessageBytes);
    // Each message goes out as a single frame.
    ws_.auto_fragment(false);
    // The budget starts full, so a new connection may use the whole burst at once.
    controlTokens_ = limits_.controlFrameBurst;
    controlRefilled_ = std::chrono::steady_clock::now();
    // A bare this, since ws_ is a member and cannot outlive the session; a shared_ptr stored here
    // would make the session own itself and never be freed.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
        onControlFrame(kind);
    });
    if (server) {
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& r) { r.set(http::field::server, "village-server"); }));
    } else {
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& r) { r.set(http::field::user_agent, "village"); }));
    }
}

// Each ping is answered with a pong by the library, unseen by the room service and its rate
// limit, so pings and pongs have a budget of their own.
void WebSocketSession::onControlFrame(websocket::frame_type kind) {
    if (kind == websocket::frame_type::close || flooded_) return;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - controlRefilled_).count();
    controlRefilled_ = now;
    // Tokens come back with time, up to the burst. With a burst of 10 and 2 a second, an empty
    // budget allows one more frame after half a second and is full again after five.
    controlTokens_ = std::min(limits_.controlFrameBurst,
                              controlTokens_ + seconds * limits_.controlFramesPerSecond);
    if (controlTokens_ >= 1) {
        controlTokens_ -= 1;
        return;
    }
    // Set before the post, so frames handled in the meantime do not post a second close.
    flooded_ = true;
    // Not from inside the read that is running this callback.
    asio::post(ws_.get_executor(), [self = shared_from_this()] { self->closeNow(); });
}

void WebSocketSession::open(const std::string& host, std::uint16_t port) {
    const bool literalV6 = host.find(':') != std::string::npos;
    // A colon in the host means an IPv6 literal, which needs brackets to keep it apart from the
    // port: "::1" and 8080 give "[::1]:8080".
    host_ = (literalV6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
    resolver_ = std::make_unique<tcp::resolver>(ws_.get_executor());
    resolver_->async_resolve(
        host, std::to_string(port),
        [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
            // Without this check a session closed during the lookup would go on to connect.
            if (self->state_ == State::Ended) return;
            if (ec) return self->end();
            auto& stream = self->ws_.next_layer();
            stream.expires_after(std::chrono::milliseconds(self->limits_.handshakeTimeoutMs));
            stream.async_connect(results, [self](beast::error_code e, const tcp::endpoint& to) {
                if (self->state_ == State::Ended) return;
                if (e) return self->end();
                // Only now is there an open socket to set options on.
                tune(self->ws_.next_layer().socket(), self->limits_);
                self->address_ = addressText(to.address());
                self->configure(false);
                self->ws_.async_handshake(self->host_, "/", [self](beast::error_code h) {
                    self->onOpened(h);
                });
            });
        });
}

void WebSocketSession::onOpened(beast::error_code ec) {
    if (state_ == State::Ended) return;
    if (ec) return end();
    // Before the callback, so that a send() made from inside it is accepted.
    state_ = State::Open;
    request_.reset();
    auto self = shared_from_this();
    if (callbacks_.opened) callbacks_.opened(true);
    // The callback may have ended the session, so the state is asked again.
    if (state_ == State::Open) read();
}

void WebSocketSession::read() {
    ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (self->state_ == State::Ended) return;
        if (ec) return self->end();
        if (self->closeWanted_) {
            self->in_.clear();  // only the peer's answer to our close is awaited now
        } else if (!self->ws_.got_binary()) {
            // The protocol is binary; a text message is not one of ours.
            self->in_.clear();
            self->closeCode_ = websocket::close_code::unknown_data;
            self->close();
        } else {
            // flat_buffer keeps the message in one contiguous block, so a single range copies it.
            // The buffer is emptied before the callback, ready for the next read.
            const auto data = self->in_.cdata();
            const auto* begin = static_cast<const std::uint8_t*>(data.data());
            std::vector<std::uint8_t> message(begin, begin + data.size());
            self->in_.clear();
            if (self->callbacks_.message) self->callbacks_.message(std::move(message));
        }
        // Reading goes on while a close is under way, and stops if the callback ended the session.
        if (self->state_ == State::Open) self->read();
    });
}

void WebSocketSession::send(std::vector<std::uint8_t> bytes) {
    if (state_ != State::Open || closeWanted_) return;
    queuedBytes_ += bytes.size();
    out_.push_back(std::move(bytes));
    // The stream allows one write at a time; when one is running, its handler takes the next
    // message from the queue.
    if (!writing_) writeNext();
}

void WebSocketSession::writeNext() {
    if (state_ != State::Open) return;
    if (out_.empty()) {
        writing_ = false;
        if (closeWanted_) startClose();
        return;
    }
    writing_ = true;
    ws_.binary(true);
    // A send() during the write appends to the deque, which does not move the front message the
    // write is using.
    ws_.async_write(asio::buffer(out_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        if (self->state_ == State::Ended) return;
                        if (ec) return self->end();
                        // Taken off only when written, so queuedBytes() includes the message in
                        // flight: after sends of 300 and 200 bytes it is 500, then 200 once the
                        // first is done.
                        self->queuedBytes_ -= self->out_.front().size();
                        self->out_.pop_front();
                        self->writeNext();
                    });
}

void WebSocketSession::close() {
    if (state_ == State::Ended) return;
    // There is no WebSocket yet to close politely, so the owner hears opened(false).
    if (state_ == State::Handshaking) return end();
    closeWanted_ = true;
    // With a write running, writeNext() starts the close once the queue is empty.
    if (!writing_) startClose();
}

void WebSocketSession::startClose() {
    // close() may be called again while the closing handshake is pending; a second async_close
    // must not start.
    if (closing_) return;
    closing_ = true;
    // Bounded by the handshake timeout when the peer never answers.
    ws_.async_close(closeCode_, [self = shared_from_this()](beast::error_code) { self->end(); });
}

void WebSocketSession::closeNow() {
    end();
}

void WebSocketSession::end() {
    if (state_ == State::Ended) return;
    auto self = shared_from_this();  // the callbacks may let go of the last other owner
    const bool wasOpen = state_ == State::Open;
    // Set before any callback, so a close() or closeNow() made from inside one returns at once and
    // nothing is reported twice.
    state_ = State::Ended;
    out_.clear();
    queuedBytes_ = 0;
    if (resolver_) resolver_->cancel();
    ws_.next_layer().close();  // pending operations finish with an error and do nothing
    // The owner gets one final call: closed() if it had heard opened(true), otherwise
    // opened(false).
    if (wasOpen) {
        if (callbacks_.closed) callbacks_.closed();
    } else if (callbacks_.opened) {
        callbacks_.opened(false);
    }
}

}  // namespace village
