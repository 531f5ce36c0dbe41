#pragma once
// One WebSocket connection of the room service: binary messages in, a queue of binary messages
// out, and either side's handshake. Lives on one io_context and is used from the thread that
// runs it. Its owner hears of it through the callbacks; operations still pending keep it alive
// after the owner lets go, and none of its callbacks runs once the io_context stops running.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/websocket_limits.h"

namespace village {

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
  public:
    struct Callbacks {
        // Once: true when the handshake succeeded, false when it failed or was refused.
        std::function<void(bool ok)> opened;
        std::function<void(std::vector<std::uint8_t>&& message)> message;
        // Once, after opened(true), however the connection ended.
        std::function<void()> closed;
    };

    // A connection a listener accepted; serve() reads its upgrade request.
    WebSocketSession(boost::asio::ip::tcp::socket socket, const WebSocketLimits& limits,
                     Callbacks callbacks);
    // A connection to make; open() makes it.
    WebSocketSession(boost::asio::io_context& io, const WebSocketLimits& limits,
                     Callbacks callbacks);
    ~WebSocketSession();
    WebSocketSession(const WebSocketSession&) = delete;
    WebSocketSession& operator=(const WebSocketSession&) = delete;

    void serve();
    void open(const std::string& host, std::uint16_t port);

    // Queues one binary message; dropped once a close has begun.
    void send(std::vector<std::uint8_t> bytes);
    // Sends what is queued, then the closing handshake.
    void close();
    // Drops what is queued and the TCP connection; closed() runs before this returns.
    void closeNow();

    // An address as peerAddress() gives it: IPv4 as such, even when it came mapped into IPv6.
    static std::string addressText(const boost::asio::ip::address& address);

    bool isOpen() const { return state_ == State::Open; }
    // True when it was dropped for sending too many pings or pongs.
    bool flooded() const { return flooded_; }
    std::size_t queuedBytes() const { return queuedBytes_; }
    // The peer's IP address with no port.
    const std::string& address() const { return address_; }

  private:
    enum class State { Handshaking, Open, Ended };
    using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

    void onRequest(boost::beast::error_code ec);
    void refuseUpgrade(int status, const char* reason);
    void configure(bool server);
    void onControlFrame(boost::beast::websocket::frame_type kind);
    void onOpened(boost::beast::error_code ec);
    void read();
    void writeNext();
    void startClose();
    void end();

    Stream ws_;
    WebSocketLimits limits_;
    Callbacks callbacks_;
    State state_ = State::Handshaking;
    std::string address_;
    std::string host_;  // what a client names in its Host header
    boost::beast::flat_buffer in_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> request_;
    std::unique_ptr<boost::asio::ip::tcp::resolver> resolver_;
    std::deque<std::vector<std::uint8_t>> out_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool closeWanted_ = false;
    bool closing_ = false;
    bool flooded_ = false;
    double controlTokens_ = 0;
    std::chrono::steady_clock::time_point controlRefilled_{};
    boost::beast::websocket::close_code closeCode_ = boost::beast::websocket::close_code::normal;
};

}  // namespace village
