// The ENet transport under the attacks a hostile client can make with hand-written datagrams:
// commands parked behind a gap, command kinds the service never uses, floods of small commands
// and half-open handshakes from one address; and several hosts sharing one port.

#include "platform/net/enet_transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace village {
namespace {

using Clock = std::chrono::steady_clock;

// Polls the server transport (and whatever else `step` does) until `done` or two seconds.
bool until(EnetTransport& server, const std::function<bool()>& done,
           const std::function<void()>& step = {},
           std::function<void(const TransportEvent&)> onEvent = {}) {
    // The condition is tested before the clock, so one that already holds returns true without
    // polling, and one met in the last round still counts.
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (Clock::now() > end) return false;
        TransportEvent e;
        while (server.poll(e, 1))
            if (onEvent) onEvent(e);
        // Runs after the server's events are emptied, so server and client take turns on one
        // thread and neither side blocks the other's progress.
        if (step) step();
    }
    return true;
}

// Keeps polling for `ms`, counting what the server hands up.
int drain(EnetTransport& server, int ms, const std::function<void()>& step = {}) {
    // Runs for the whole time instead of stopping at the first packet, because callers use it to
    // show that no more than a certain amount gets through.
    int received = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        TransportEvent e;
        while (server.poll(e, 1))
            if (e.kind == TransportEvent::Kind::Received) ++received;
        if (step) step();
    }
    return received;
}

// Appends the value in network byte order, as ENet's wire format needs. Copying byte by byte packs
// the fields without padding or alignment gaps.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    v = ENET_HOST_TO_NET_16(v);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + 2);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    v = ENET_HOST_TO_NET_32(v);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + 4);
}

// A raw ENet client connected to a server transport, able to write its own datagrams.
struct RawClient {
    ENetHost* host = nullptr;
    // Belongs to the host and goes away with it, so it is not released separately.
    ENetPeer* peer = nullptr;
    ENetAddress server{};
    // The server's id for this connection, taken from its Connected event; 0 means that event has
    // not arrived.
    PeerId serverSide = 0;

    // Carries out the handshake on one thread: until() polls the server while step() services the
    // client. Both ends must report the connection, since one can finish before the other. On a
    // timeout the object still exists with connected false, so tests check that first.
    RawClient(EnetTransport& transport) {
        // No address means the system picks a free port. One peer and one channel are enough, and
        // zero bandwidths mean no limit.
        host = enet_host_create(nullptr, 1, 1, 0, 0);
        enet_address_set_host_ip(&server, "127.0.0.1");
        server.port = transport.boundPort();
        peer = enet_host_connect(host, &server, 1, 0);
        until(
            transport, [&] { return serverSide != 0 && peer->state == ENET_PEER_STATE_CONNECTED; },
            [&] { step(); },
            [&](const TransportEvent& e) {
                if (e.kind == TransportEvent::Kind::Connected) serverSide = e.peer;
            });
        connected = serverSide != 0 && peer->state == ENET_PEER_STATE_CONNECTED;
    }
    // ENet tells the other end nothing when a host is destroyed, so the server just sees this
    // client go quiet.
    ~RawClient() { enet_host_destroy(host); }

    void step() {
        // A timeout of 0 returns at once when nothing is waiting. Received packets belong to the
        // caller and have to be destroyed here.
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }

    // A datagram header as this client's peer would write it, with a sent time.
    std::vector<std::uint8_t> header() const {
        std::vector<std::uint8_t> d;
        // One 16-bit field holds the peer id in its low bits, the session above it and the flag on
        // top. Peer 3 in session 1 gives 0x0003 | 0x1000 | 0x8000 = 0x9003. With a wrong id or
        // session, the server would not match the datagram to this connection.
        put16(d, static_cast<std::uint16_t>(
                     peer->outgoingPeerID |
                     (peer->outgoingSessionID << int{ENET_PROTOCOL_HEADER_SESSION_SHIFT}) |
                     int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
        // Only the low 16 bits of ENet's clock travel in the header; the flag above announces this
        // field.
        put16(d, static_cast<std::uint16_t>(enet_time_get()));
        return d;
    }

    // Uses the client's own socket, so the datagram comes from the address and port the server
    // knows for this peer, but skips ENet's queues and numbering. The cast is needed because
    // ENetBuffer holds a non-const pointer; sending only reads the bytes.
    void sendRaw(const std::vector<std::uint8_t>& datagram) {
        ENetBuffer buffer;
        buffer.data = const_cast<std::uint8_t*>(datagram.data());
        buffer.dataLength = datagram.size();
        enet_socket_send(host->socket, &server, &buffer, 1);
    }

    // This initializer runs before the constructor's body although it is declared last, so the
    // result assigned there stands.
    bool connected = false;
};

// Appends one reliable command: kind, channel 0, sequence number, payload length, payload. With a
// 1-byte payload that is 7 bytes, so a hundred of them and the 4-byte header fit in a 704-byte
// datagram.
void reliable(std::vector<std::uint8_t>& d, std::uint16_t sequence, std::size_t bytes) {
    d.push_back(int{ENET_PROTOCOL_COMMAND_SEND_RELIABLE} |
                int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
    d.push_back(0);
    put16(d, sequence);
    put16(d, static_cast<std::uint16_t>(bytes));
    d.insert(d.end(), bytes, 0x90);
}

// An unreliable command carries two numbers: the reliable command it follows and its own place
// after that one. ENet holds it back while the reliable one has not arrived.
void unreliable(std::vector<std::uint8_t>& d, std::uint16_t reliableSequence,
                std::uint16_t sequence, std::size_t bytes) {
    d.push_back(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE);
    d.push_back(0);
    put16(d, reliableSequence);
    put16(d, sequence);
    put16(d, static_cast<std::uint16_t>(bytes));
    d.insert(d.end(), bytes, 0x90);
}

// Common starting point for the tests, which tighten single limits. 32 peers leave room for the 24
// clients of the shared-port test.
EnetLimits serverLimits() {
    EnetLimits limits;
    limits.maxPeers = 32;
    limits.filter.maxReliableAhead = 512;  // as the room server sets it
    return limits;
}

TEST(EnetTransportTest, CommandsParkedBehindAGapStayBounded) {
    auto server = EnetTransport::listen("127.0.0.1", 0, serverLimits(), nullptr);
    ASSERT_TRUE(server);
    RawClient c(*server);
    ASSERT_TRUE(c.connected);

    // Sequence number 1 never comes; everything after it would wait for it.
    std::uint16_t next = 2;
    // Forty datagrams of a hundred commands use the numbers 2 to 4001, far beyond the 512 allowed
    // ahead, so the limit has to act.
    for (int datagram = 0; datagram < 40; ++datagram) {
        std::vector<std::uint8_t> d = c.header();
        for (int i = 0; i < 100; ++i) reliable(d, next++, 1);
        c.sendRaw(d);
        std::vector<std::uint8_t> u = c.header();
        for (int i = 0; i < 20; ++i) {
            // Names a reliable number that has not been sent yet, so ENet would have to park this
            // command too if it were let in.
            unreliable(u, static_cast<std::uint16_t>(next + 10), static_cast<std::uint16_t>(i + 1),
                       40);
            // These do not advance next, so the following datagram uses the same numbers again
            // with a payload.
            reliable(u, static_cast<std::uint16_t>(next + 1 + i), 0);  // empty sends
        }
        c.sendRaw(u);
    }
    drain(*server, 200, [&] { c.step(); });
    // What waits behind the gap is held to maxReliableAhead. The counters below show that each of
    // the three reasons for dropping was really exercised.
    EXPECT_LE(server->queuedIncoming(c.serverSide), 512u);
    EXPECT_GT(server->filtered().farAhead, 0u);
    EXPECT_GT(server->filtered().wrongKind, 0u);
    EXPECT_GT(server->filtered().empty, 0u);
}

TEST(EnetTransportTest, OnlyReliablePacketsReachTheService) {
    auto server = EnetTransport::listen("127.0.0.1", 0, serverLimits(), nullptr);
    ASSERT_TRUE(server);
    RawClient c(*server);
    ASSERT_TRUE(c.connected);

    const std::uint8_t bytes[4000] = {0x90};
    const enet_uint32 kinds[] = {0, ENET_PACKET_FLAG_UNSEQUENCED,
                                 ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT};
    // Flag 0 is ENet's ordinary unreliable packet. The fragment kind gets the full 4000 bytes,
    // because a packet that fits in one datagram is not split and would not produce fragment
    // commands.
    for (enet_uint32 flags : kinds)
        enet_peer_send(
            c.peer, 0,
            enet_packet_create(
                bytes, flags == ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT ? sizeof bytes : 8, flags));
    enet_peer_send(c.peer, 0, enet_packet_create(bytes, 8, ENET_PACKET_FLAG_RELIABLE));
    // This one is split as well, but into reliable fragments, which must pass the filter and come
    // up as one packet.
    enet_peer_send(c.peer, 0, enet_packet_create(bytes, sizeof bytes, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(c.host);

    std::vector<std::size_t> sizes;
    // Listens for the full 300 ms, so that a packet of a refused kind would have time to show up
    // as an extra size.
    const auto end = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < end) {
        TransportEvent e;
        while (server->poll(e, 1))
            if (e.kind == TransportEvent::Kind::Received) sizes.push_back(e.data.size());
        c.step();
    }
    // Order matters too: reliable packets arrive as sent, the 8 bytes before the 4000.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{8, sizeof bytes}));
}

TEST(EnetTransportTest, AFloodOfSmallCommandsIsCutToTheBudgetBeforeENetQueuesIt) {
    // Allows 50 commands at once and 100 more each second, far less than the 1000 sent below.
    EnetLimits limits = serverLimits();
    limits.filter.commandsPerSecond = 100;
    limits.filter.commandBurst = 50;
    auto server = EnetTransport::listen("127.0.0.1", 0, limits, nullptr);
    ASSERT_TRUE(server);
    RawClient c(*server);
    ASSERT_TRUE(c.connected);

    const std::uint8_t bytes[8] = {0x90};
    for (int i = 0; i < 1000; ++i)
        enet_peer_send(c.peer, 0,
                       enet_packet_create(bytes, sizeof bytes, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(c.host);
    const int received = drain(*server, 300, [&] { c.step(); });
    // The burst alone lets 50 through. The refill adds 100 × 0.3 = 30, and with 20 spare the upper
    // bound is 100 of the 1000 sent.
    EXPECT_GE(received, 50);
    EXPECT_LE(received, 50 + 100 * 0.3 + 20);  // burst, refill, and a little for slow machines
    EXPECT_GT(server->filtered().overBudget, 0u);
}

TEST(EnetTransportTest, HalfOpenHandshakesFromOneAddressLeaveRoomForOthers) {
    EnetLimits limits = serverLimits();
    limits.maxPeersPerAddress = 4;
    limits.filter.connectsPerSecond = 20;
    limits.filter.connectBurst = 20;
    auto server = EnetTransport::listen("127.0.0.1", 0, limits, nullptr);
    ASSERT_TRUE(server);

    // CONNECT datagrams from 127.0.0.2 that never answer the server's reply.
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server->boundPort());
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    for (std::uint32_t i = 0; i < 100; ++i) {
        std::vector<std::uint8_t> d;
        // A client has no peer id before the server assigns one, so ENet's highest id is used to
        // mean that none is set yet.
        put16(d, int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME});
        put16(d, 0);
        d.push_back(int{ENET_PROTOCOL_COMMAND_CONNECT} |
                    int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
        d.push_back(0xFF);
        put16(d, 1);
        put16(d, static_cast<std::uint16_t>(i));  // outgoing peer id
        d.push_back(0xFF);
        d.push_back(0xFF);
        // The loop index is added to the connect id, so the server sees a hundred separate
        // attempts; ENet would ignore a repeat with the same address, port and id.
        for (std::uint32_t v : {1400u, 32768u, 1u, 0u, 0u, 5000u, 2u, 2u, 0x1000u + i, 0u})
            put32(d, v);
        ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    drain(*server, 100);
    // Handshakes still waiting for an answer count against maxPeersPerAddress, so one address
    // holds at most 4 places.
    EXPECT_LE(server->sweep().handshakes, 4u);
    // The burst admits 20 of the 100, which leaves 80 over budget; asking for 75 allows for a few
    // refilled while the loop runs.
    EXPECT_GE(server->filtered().overBudget, 75u);  // most never reach ENet's peer table

    // Connects after the flood, when the table must still have a place for a different address.
    RawClient good(*server);
    EXPECT_TRUE(good.connected);
    ::close(fd);
}

TEST(EnetTransportTest, ReportsTheReceiveBufferItAskedFor) {
    EnetLimits limits = serverLimits();
    limits.receiveBufferBytes = 64 * 1024;  // within any kernel's default ceiling
    auto server = EnetTransport::listen("127.0.0.1", 0, limits, nullptr);
    ASSERT_TRUE(server);
    // The system may grant more than was asked, and Linux reports double the requested size, so
    // this is a lower bound.
    EXPECT_GE(server->receiveBufferBytes(), 64 * 1024);
}

TEST(EnetTransportTest, HostsSharingAPortServeEveryClientAndKeepASecondServerOut) {
    EnetLimits limits = serverLimits();
    limits.hosts = 3;
    auto server = EnetTransport::listen("127.0.0.1", 0, limits, nullptr);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->hostCount(), 3u);

    // Each client has a socket of its own, so the kernel spreads them over the hosts.
    std::vector<std::unique_ptr<RawClient>> clients;
    std::set<std::size_t> hostsUsed;
    for (int i = 0; i < 24; ++i) {
        clients.push_back(std::make_unique<RawClient>(*server));
        ASSERT_TRUE(clients.back()->connected) << "client " << i;
        hostsUsed.insert(server->hostOf(clients.back()->serverSide));
    }
    // Which host a client lands on is the kernel's choice, so using all three is not demanded; two
    // already prove the spread.
    EXPECT_GE(hostsUsed.size(), 2u);

    // What a client sends comes up as its own connection's, and a reply reaches only it.
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // Each client sends its own index, so a message credited to the wrong connection shows up
        // as a wrong number.
        const std::uint8_t byte = static_cast<std::uint8_t>(i);
        enet_peer_send(clients[i]->peer, 0, enet_packet_create(&byte, 1, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(clients[i]->host);
    }
    // One descriptor stands for every host's socket, for a wait on other listeners too.
    pollfd ready{server->socketHandle(), POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 1000), 1);
    std::map<PeerId, int> heard;
    until(
        *server, [&] { return heard.size() == clients.size(); }, {},
        [&](const TransportEvent& e) {
            if (e.kind == TransportEvent::Kind::Received && e.data.size() == 1)
                heard[e.peer] = e.data[0];
        });
    for (std::size_t i = 0; i < clients.size(); ++i) {
        EXPECT_EQ(heard[clients[i]->serverSide], static_cast<int>(i));
        // 100 + i differs from every index sent and stays within a byte: the last client gets 123.
        const std::uint8_t reply = static_cast<std::uint8_t>(100 + i);
        server->send(clients[i]->serverSide, std::span<const std::uint8_t>(&reply, 1));
    }
    // Pushes the queued replies out before the clients start waiting for them.
    server->flush();
    // No byte can be -1, so it marks a client that has not been answered.
    std::vector<int> replies(clients.size(), -1);
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (std::count(replies.begin(), replies.end(), -1) > 0 && Clock::now() < end) {
        TransportEvent e;
        // The events are not needed here, but the server must keep polling so that
        // acknowledgements and resends go on.
        while (server->poll(e, 1)) {
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            ENetEvent ev;
            while (enet_host_service(clients[i]->host, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    replies[i] = ev.packet->data[0];
                    enet_packet_destroy(ev.packet);
                }
        }
    }
    for (std::size_t i = 0; i < clients.size(); ++i)
        EXPECT_EQ(replies[i], static_cast<int>(100 + i)) << "client " << i;

    // A second server on the port would quietly take a share of the clients: it must fail.
    std::string error;
    // Asking for shared hosts again must not let a second server join the first one's port.
    EXPECT_FALSE(EnetTransport::listen("127.0.0.1", server->boundPort(), limits, &error));
    EXPECT_NE(error.find("another server holds it"), std::string::npos) << error;
    // The same must hold for a server that leaves the number of hosts at its default.
    EnetLimits one = serverLimits();
    EXPECT_FALSE(EnetTransport::listen("127.0.0.1", server->boundPort(), one, nullptr));
}

}  // namespace
}  // namespace village
