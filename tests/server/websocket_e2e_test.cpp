// End to end over WebSocket: the real village-server with its WebSocket listener on 127.0.0.1,
// our own WebSocket client beside an ENet one, and a WebSocket spoken by hand for what a broken
// or hostile client could send.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "platform/net/enet_transport.h"
#include "platform/net/websocket_client_transport.h"
#include "server/server_process.h"
#include "server/service_fixture.h"

namespace village {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::unique_ptr<TestClient> client(std::unique_ptr<Transport> transport, std::uint16_t port,
                                   const std::string& nickname) {
    auto c = std::make_unique<TestClient>();
    c->net = std::make_unique<NetClient>(std::move(transport));
    c->net->setListener(&c->rec);
    c->net->connect("127.0.0.1", port, nickname);
    return c;
}

bool settle(std::initializer_list<TestClient*> clients, const std::function<bool()>& done) {
    return waitUntil(done, [&] {
        for (TestClient* c : clients) c->net->service(1);
    });
}

std::string stats(const ServerProcess& server) {
    return httpExchange(server.statusPort(), "GET /stats HTTP/1.0\r\n\r\n");
}

// A WebSocket spoken by hand over a plain socket: any frame, any request, any pace.
class RawWebSocket {
  public:
    explicit RawWebSocket(std::uint16_t port, const char* from = "127.0.0.1",
                          int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawWebSocket() { ::close(fd_); }
    RawWebSocket(const RawWebSocket&) = delete;
    RawWebSocket& operator=(const RawWebSocket&) = delete;

    bool connected() const { return connected_; }

    static std::string upgradeRequest(const std::string& extraHeaders = "") {
        return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n" +
               extraHeaders + "\r\n";
    }
    // Sends `request` and returns the reply's header ("" when the server closed instead).
    std::string handshake(const std::string& request = upgradeRequest()) {
        writeAll(request);
        while (in_.find("\r\n\r\n") == std::string::npos)
            if (!fill(3000)) return {};
        const std::size_t end = in_.find("\r\n\r\n") + 4;
        std::string header = in_.substr(0, end);
        in_.erase(0, end);
        return header;
    }
    bool open() { return handshake().starts_with("HTTP/1.1 101"); }

    // One frame as a client sends it (masked unless told otherwise), final unless told.
    void sendFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                   bool masked = true) {
        writeAll(frame(opcode, payload, masked));
    }
    static std::string frame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                             bool masked = true) {
        std::string f = header(opcode, payload.size(), masked);
        for (std::size_t i = 0; i < payload.size(); ++i)
            f.push_back(static_cast<char>(masked ? payload[i] ^ mask[i % 4] : payload[i]));
        return f;
    }
    static std::string header(std::uint8_t opcode, std::uint64_t length, bool masked) {
        std::string h(1, static_cast<char>(0x80 | opcode));
        const char m = masked ? static_cast<char>(0x80) : 0;
        if (length < 126) {
            h.push_back(static_cast<char>(m | static_cast<char>(length)));
        } else if (length < 65536) {
            h.push_back(static_cast<char>(m | 126));
            for (int s = 8; s >= 0; s -= 8) h.push_back(static_cast<char>(length >> s));
        } else {
            h.push_back(static_cast<char>(m | 127));
            for (int s = 56; s >= 0; s -= 8) h.push_back(static_cast<char>(length >> s));
        }
        if (masked) h.append(reinterpret_cast<const char*>(mask), 4);
        return h;
    }
    static constexpr std::uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    void send(const ClientMessage& message) {
        const Bytes bytes = encodeMessage(message);
        sendFrame(0x2, {bytes.begin(), bytes.end()});
    }
    void writeAll(const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
    }

    // The next data message from the server, decoded; nullopt when none came in time or the
    // connection ended (see ended()).
    std::optional<ServerMessage> next(int timeoutMs = 3000) {
        for (;;) {
            if (auto f = takeFrame()) {
                if (f->first != 0x2) continue;
                return decodeServerMessage(f->second, nullptr);
            }
            if (!fill(timeoutMs)) return std::nullopt;
        }
    }
    // True once the server has closed the connection, within the deadline.
    // True once the server has closed the connection or sent its close, within the deadline.
    bool ended(int timeoutMs = 3000) {
        for (;;) {
            while (auto f = takeFrame()) {
                if (f->first != 0x8) continue;
                gotClose_ = true;
                if (f->second.size() >= 2) closeCode_ = f->second[0] << 8 | f->second[1];
            }
            if (eof_ || gotClose_) return true;
            if (!fill(timeoutMs) && !eof_) return false;
        }
    }
    int closeCode() const { return closeCode_; }

  private:
    bool fill(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[16384];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        in_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    std::optional<std::pair<int, std::vector<std::uint8_t>>> takeFrame() {
        if (in_.size() < 2) return std::nullopt;
        const auto* b = reinterpret_cast<const std::uint8_t*>(in_.data());
        std::uint64_t length = b[1] & 0x7f;
        std::size_t at = 2;
        if (length == 126 || length == 127) {
            const std::size_t bytes = length == 126 ? 2 : 8;
            if (in_.size() < 2 + bytes) return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < bytes; ++i) length = length << 8 | b[2 + i];
            at += bytes;
        }
        if (in_.size() < at + length) return std::nullopt;
        std::pair<int, std::vector<std::uint8_t>> f{b[0] & 0x0f,
                                                    {b + at, b + at + length}};
        in_.erase(0, at + length);
        return f;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool eof_ = false;
    bool gotClose_ = false;
    int closeCode_ = 0;
    std::string in_;
};

class WebSocketE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "village-server did not start";
        ASSERT_NE(server.webSocketPort(), 0);
    }
    std::unique_ptr<TestClient> overWebSocket(const std::string& nickname) {
        return client(std::make_unique<WebSocketClientTransport>(), server.webSocketPort(),
                      nickname);
    }
    std::unique_ptr<TestClient> overEnet(const std::string& nickname) {
        return client(EnetTransport::client({}, nullptr), server.port(), nickname);
    }

    ServerProcess server{{"--ws-port", "0", "--ws-origin", "https://good.example"}};
};

TEST_F(WebSocketE2eTest, PlayersOfBothTransportsShareARoomItsCallsAndItsRules) {
    auto wes = overWebSocket("Wes");
    auto eve = overEnet("Eve");
    ASSERT_TRUE(settle({wes.get(), eve.get()}, [&] {
        return wes->net->state() == ClientState::ConnectedToMaster &&
               eve->net->state() == ClientState::ConnectedToMaster;
    }));
    wes->net->createRoom("mixed");
    ASSERT_TRUE(settle({wes.get()}, [&] { return wes->net->inRoom(); }));
    const int wesView = wes->net->instantiate("player", {}, {0, 0, 0, 1})->viewIds.front();
    wes->net->call(wesView, "spondRpc");

    eve->net->joinRoom("mixed");
    ASSERT_TRUE(settle({wes.get(), eve.get()},
                       [&] { return eve->net->inRoom() && !eve->rec.calls.empty(); }));
    EXPECT_EQ(eve->rec.calls.front(), "1:1001:spondRpc()");  // replayed to the joiner
    const int eveView = eve->net->instantiate("player", {}, {0, 0, 0, 1})->viewIds.front();
    eve->net->call(eveView, "RpcFightAll", {std::int64_t{3}});
    eve->net->call(wesView, "spondRpc");  // not hers: refused, whoever's transport
    ASSERT_TRUE(settle({wes.get(), eve.get()},
                       [&] { return wes->rec.calls.size() >= 2 && !eve->rec.errors.empty(); }));
    EXPECT_EQ(wes->rec.calls.back(), "2:2001:RpcFightAll(3)");
    EXPECT_EQ(eve->rec.errors.front(), ErrorCode::NotOwner);

    // A dropped WebSocket player keeps the seat and takes it back.
    wes->net->dropConnection();
    ASSERT_TRUE(settle({wes.get(), eve.get()}, [&] {
        return eve->rec.saw("dropped 1") && wes->net->state() == ClientState::Disconnected;
    }));
    wes->net->connect("127.0.0.1", server.webSocketPort(), "Wes");
    ASSERT_TRUE(settle({wes.get()},
                       [&] { return wes->net->state() == ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(wes->net->rejoinRoom());
    ASSERT_TRUE(settle({wes.get(), eve.get()}, [&] { return wes->net->inRoom(); }));
    EXPECT_EQ(wes->net->localPlayerNumber(), 1);

    wes->net->disconnect();
    ASSERT_TRUE(settle({wes.get(), eve.get()}, [&] { return eve->rec.saw("left 1"); }));
    EXPECT_TRUE(waitUntil(  // the leave comes before the connection's end
        [&] { return stats(server).find("\"rooms\":1,\"clients\":1,") != std::string::npos; },
        [&] { eve->net->service(5); }))
        << stats(server);
}

TEST_F(WebSocketE2eTest, UpgradeRequestsAreCheckedBeforeTheServiceSeesThem) {
    struct Case {
        std::string request;
        std::string reply;  // the start of the status line; "" for a closed connection
    };
    const Case cases[] = {
        {RawWebSocket::upgradeRequest(), "HTTP/1.1 101"},
        {RawWebSocket::upgradeRequest("Origin: https://good.example\r\n"), "HTTP/1.1 101"},
        {RawWebSocket::upgradeRequest("Origin: https://evil.example\r\n"), "HTTP/1.1 403"},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 426"},
        {RawWebSocket::upgradeRequest("X-Pad: " + std::string(10000, 'a') + "\r\n"), ""},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", ""},
    };
    for (const Case& c : cases) {
        RawWebSocket raw(server.webSocketPort());
        ASSERT_TRUE(raw.connected());
        const std::string reply = raw.handshake(c.request);
        if (c.reply.empty()) {
            EXPECT_EQ(reply, "") << c.request.substr(0, 40);
            EXPECT_TRUE(raw.ended());
        } else {
            EXPECT_THAT(reply, StartsWith(c.reply)) << c.request.substr(0, 40);
        }
    }
    EXPECT_TRUE(waitUntil([&] { return stats(server).find("\"ws_refused\":4") != std::string::npos; },
                          [] { ::usleep(20000); }))
        << stats(server);
}

TEST_F(WebSocketE2eTest, BadFramesCloseTheConnectionAndBadMessagesGetErrors) {
    // Past the frame bound, or not the protocol's framing at all, the connection ends with
    // the reason.
    struct Case {
        std::string bytes;
        int closeCode;
    };
    const Case closing[] = {
        // A frame that says 1 MB is coming is refused on its header, before the payload.
        {RawWebSocket::header(0x2, 1 << 20, true), 1009},
        {RawWebSocket::frame(0x1, {'h', 'i'}), 1003},               // text is not ours
        {RawWebSocket::frame(0x2, {0x90}, /*masked=*/false), 1002},  // clients must mask
    };
    for (const Case& c : closing) {
        RawWebSocket bad(server.webSocketPort());
        ASSERT_TRUE(bad.open());
        bad.writeAll(c.bytes);
        ASSERT_TRUE(bad.ended()) << c.closeCode;
        EXPECT_EQ(bad.closeCode(), c.closeCode);
    }

    // Within the frame bound, the service answers as over ENet and carries on.
    RawWebSocket raw(server.webSocketPort());
    ASSERT_TRUE(raw.open());
    const std::vector<std::vector<std::uint8_t>> answered = {
        std::vector<std::uint8_t>(kMaxMessageBytes + 1000, 0x90),  // past the protocol's bound
        {0xde, 0xad, 0xbe, 0xef},                                  // not MessagePack
    };
    for (const auto& message : answered) {
        raw.sendFrame(0x2, message);
        auto reply = raw.next();
        ASSERT_TRUE(reply.has_value());
        ASSERT_TRUE(std::holds_alternative<ErrorMsg>(*reply));
        EXPECT_EQ(std::get<ErrorMsg>(*reply).code, ErrorCode::BadMessage);
    }
    raw.send(HelloMsg{"Raw"});
    auto welcome = raw.next();
    ASSERT_TRUE(welcome && std::holds_alternative<WelcomeMsg>(*welcome));
}

TEST_F(WebSocketE2eTest, AFloodIsRefusedPerMessageAndOtherPlayersAreStillServed) {
    RawWebSocket raw(server.webSocketPort());
    ASSERT_TRUE(raw.open());
    raw.send(HelloMsg{"Flood"});
    // A thousand pings in one write: the burst is answered, the rest refused with one reply.
    std::string burst;
    for (int i = 0; i < 1000; ++i) {
        const Bytes ping = encodeMessage(ClientMessage(PingMsg{i}));
        burst += RawWebSocket::frame(0x2, {ping.begin(), ping.end()});
    }
    raw.writeAll(burst);
    int pongs = 0;
    int rateLimited = 0;
    while (auto m = raw.next(500)) {
        if (std::holds_alternative<PongMsg>(*m)) ++pongs;
        if (auto* e = std::get_if<ErrorMsg>(&*m); e && e->code == ErrorCode::RateLimited)
            ++rateLimited;
    }
    EXPECT_GE(pongs, 150);
    EXPECT_LT(pongs, 400);  // 200 at once and 60 a second after
    EXPECT_GE(rateLimited, 1);
    EXPECT_LE(rateLimited, 3);
    // Pings are answered below the service, so they have a budget of their own: a flood of
    // them ends the connection.
    RawWebSocket pinger(server.webSocketPort());
    ASSERT_TRUE(pinger.open());
    std::string pings;
    for (int i = 0; i < 200; ++i) pings += RawWebSocket::frame(0x9, {'p'});
    pinger.writeAll(pings);
    EXPECT_TRUE(pinger.ended());
    raw.send(PingMsg{1});
    auto pong = raw.next();
    EXPECT_TRUE(pong && std::holds_alternative<PongMsg>(*pong));

    auto other = overWebSocket("Other");
    EXPECT_TRUE(settle({other.get()},
                       [&] { return other->net->state() == ClientState::ConnectedToMaster; }));
    EXPECT_TRUE(waitUntil([&] { return stats(server).find("\"ws_refused\":1") != std::string::npos; },
                          [] { ::usleep(20000); }))
        << stats(server);
}

TEST_F(WebSocketE2eTest, ConnectionsFromOneAddressAreCappedFromTheFirstByte) {
    // Twenty-five that never say a word: the address's share (16 and one to refuse politely)
    // is held until the handshake timeout, the rest are closed at once.
    std::vector<std::unique_ptr<RawWebSocket>> silent;
    for (int i = 0; i < 25; ++i) {
        silent.push_back(std::make_unique<RawWebSocket>(server.webSocketPort()));
        ASSERT_TRUE(silent.back()->connected());
    }
    const auto closed = [&] {
        int n = 0;
        for (auto& s : silent) n += s->ended(0) ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(waitUntil([&] { return closed() >= 25 - 17; }, [] { ::usleep(10000); }));
    EXPECT_EQ(closed(), 25 - 17);
    EXPECT_TRUE(waitUntil(
        [&] { return stats(server).find("\"handshakes\":17") != std::string::npos; },
        [] { ::usleep(20000); }))
        << stats(server);
    // Another address is let in meanwhile.
    RawWebSocket elsewhere(server.webSocketPort(), "127.0.0.2");
    ASSERT_TRUE(elsewhere.connected());
    EXPECT_TRUE(elsewhere.open());
}

TEST_F(WebSocketE2eTest, AClientThatStopsReadingIsDroppedAndTheRoomGoesOn) {
    auto ann = overWebSocket("Ann");
    ASSERT_TRUE(
        settle({ann.get()}, [&] { return ann->net->state() == ClientState::ConnectedToMaster; }));
    ann->net->createRoom("slow");
    ASSERT_TRUE(settle({ann.get()}, [&] { return ann->net->inRoom(); }));
    const int view = ann->net->instantiate("player", {}, {0, 0, 0, 1})->viewIds.front();

    // Some 100 KB of calls kept for replay to whoever joins.
    const NetArgs args(kMaxCallArgs, NetValue(std::string(60, 'x')));
    for (int i = 0; i < 180; ++i) ann->net->call(view, "spondRpc", args);
    ASSERT_TRUE(waitUntil([&] { return stats(server).find("\"calls\":180") != std::string::npos; },
                          [&] { ann->net->service(5); }));

    // A small receive window and nobody reading it, joining and leaving ten times: a
    // megabyte of replays, past the 512 KB the server queues for one client.
    RawWebSocket slow(server.webSocketPort(), "127.0.0.1", 4096);
    ASSERT_TRUE(slow.open());
    slow.send(HelloMsg{"Sid"});
    for (int i = 0; i < 10; ++i) {
        slow.send(JoinRoomMsg{"slow"});
        slow.send(LeaveRoomMsg{});
    }
    ASSERT_TRUE(waitUntil(
        [&] { return stats(server).find("\"slow_clients_dropped\":1") != std::string::npos; },
        [&] { ann->net->service(5); }))
        << stats(server);
    // The room and the server go on.
    auto bob = overWebSocket("Bob");
    EXPECT_TRUE(settle({ann.get(), bob.get()},
                       [&] { return bob->net->state() == ClientState::ConnectedToMaster; }));
    EXPECT_TRUE(ann->net->inRoom());
    EXPECT_TRUE(ann->rec.errors.empty());
}

}  // namespace
}  // namespace village
