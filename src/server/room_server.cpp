#include "server/room_server.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>

#include "platform/base/debug_log.h"
#include "platform/net/enet_transport.h"
#include "platform/net/protocol.h"
#include "platform/net/websocket_transport.h"
#include "server/listener_set.h"
#include "server/room_service.h"

namespace village {
namespace {

// How long one wait for network events may last; bounds how late a stop or a seat's
// time-to-live is noticed, in milliseconds.
constexpr int kPollMs = 5;
// How often dropped seats are checked against their time-to-live, in milliseconds.
constexpr int kTickMs = 10;
// Events handled between two looks at the clock, so a flood cannot starve the time-to-live.
constexpr int kEventsPerTurn = 4096;
// How often the peer table is walked for /stats and half-open handshakes, in milliseconds.
constexpr int kSweepMs = 100;
// ENet commands one message may take: an 8 KB message goes in six fragments.
constexpr double kCommandsPerMessage = 8;
// Room for a burst of connects from every client at once (the kernel caps it at rmem_max).
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;
// ENet's peer table, and the clients a host takes once there are several.
constexpr int kMaxPeersPerHost = 4095;
constexpr int kClientsPerHost = 3000;
// Slots over the service's limits, so a connection past them is refused with a reason.
constexpr int kSpareSlots = 16;

// The WebSocket listener's bounds, from the same rules as ENet's: one connection over the
// service's per-address limit, so the one past it is refused with a reason; frames a little over
// the protocol's bound, so one just past it gets an error reply rather than a closed connection.
WebSocketLimits webSocketLimits(const RoomServerOptions& options) {
    WebSocketLimits limits;
    limits.maxConnections = static_cast<std::size_t>(options.config.maxClients) + 16;
    limits.maxConnectionsPerAddress = static_cast<std::size_t>(options.config.maxPeersPerAddress) + 1;
    limits.maxMessageBytes = 4 * kMaxMessageBytes;
    limits.allowedOrigins = options.webSocketOrigins;
    return limits;
}

}  // namespace

int hostsFor(const RoomServerOptions& options) {
    if (options.hosts > 0) return options.hosts;
    const int clients = options.config.maxClients;
    if (clients + kSpareSlots <= kMaxPeersPerHost) return 1;
    return (clients + kClientsPerHost - 1) / kClientsPerHost;
}

RoomServer::~RoomServer() {
    stop();
}

bool RoomServer::start(const RoomServerOptions& options, std::string* error) {
    if (running()) return true;
    EnetLimits limits;
    limits.hosts = static_cast<std::size_t>(hostsFor(options));
    // ENet allows 4095 peers a host; the extra slots take refused connections politely. With
    // several hosts each may get more than its even share, so each keeps the whole table.
    limits.maxPeers = static_cast<std::size_t>(
        limits.hosts > 1 ? kMaxPeersPerHost
                         : std::min(options.config.maxClients + kSpareSlots, kMaxPeersPerHost));
    // A little over the protocol's bound, so a packet just past it gets an error reply rather
    // than a silent drop.
    limits.maxPacketBytes = 4 * kMaxMessageBytes;
    limits.maxWaitingBytes = 16 * kMaxMessageBytes;
    // One slot over the service's own limit, so the connection past it is refused with a reason
    // rather than left to time out in the handshake.
    limits.maxPeersPerAddress = static_cast<std::size_t>(options.config.maxPeersPerAddress) + 1;
    limits.receiveBufferBytes = kReceiveBufferBytes;
    // ENet's budget sits well above the service's own rate limit, which answers with an error;
    // past it a flood is dropped before ENet spends anything on it.
    // A client sends a few messages at a time; what it may park behind a gap stays small.
    limits.filter.maxReliableAhead = 512;
    limits.filter.commandsPerSecond = 2 * kCommandsPerMessage * options.config.messagesPerSecond;
    limits.filter.commandBurst = 2 * kCommandsPerMessage * options.config.messageBurst;
    // A home network's players connect a few at a time; ENet resends a CONNECT every half
    // second or so, so one refused for the budget is soon tried again.
    limits.filter.connectsPerSecond = 4.0 * options.config.maxPeersPerAddress;
    limits.filter.connectBurst = 4.0 * options.config.maxPeersPerAddress;
    auto transport = EnetTransport::listen(options.bindAddress, options.port, limits, error);
    if (!transport) return false;
    port_ = transport->boundPort();
    hosts_ = static_cast<int>(transport->hostCount());
    std::unique_ptr<WebSocketTransport> webSocket;
    if (options.webSocketPort >= 0) {
        webSocket = WebSocketTransport::listen(
            options.bindAddress, static_cast<std::uint16_t>(options.webSocketPort),
            webSocketLimits(options), error);
        if (!webSocket) return false;
        webSocketPort_ = webSocket->boundPort();
        debugLog("server: WebSocket on " + options.bindAddress + ":" +
                 std::to_string(webSocketPort_));
    }
    if (options.statusPort >= 0 &&
        !status_.start(
            options.statusBindAddress, static_cast<std::uint16_t>(options.statusPort),
            [this] { return stats_.toJson(); }, error))
        return false;
    stopping_ = false;
    debugLog("server: listening on " + options.bindAddress + ":" + std::to_string(port_) + " with " +
             std::to_string(hosts_) + (hosts_ == 1 ? " host" : " hosts") +
             ", socket receive buffer " + std::to_string(transport->receiveBufferBytes() / 1024) +
             " KB");
    thread_ = std::thread([this, t = transport.release(), w = webSocket.release(),
                           config = options.config] { run(t, w, config); });
    return true;
}

double RoomServer::threadCpuSeconds() const {
    if (!running()) return 0;
    clockid_t clock;
    timespec t{};
    if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void RoomServer::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    status_.stop();
}

void RoomServer::run(EnetTransport* rawEnet, WebSocketTransport* rawWebSocket,
                     const ServerConfig& config) {
    std::unique_ptr<EnetTransport> enet(rawEnet);
    std::unique_ptr<WebSocketTransport> webSocket(rawWebSocket);
    // With both listeners the WebSocket side waits, woken by ENet's socket too.
    std::optional<ListenerSet> both;
    Transport* transport = enet.get();
    if (webSocket) {
        webSocket->wakeOnReadable(enet->socketHandle());
        both.emplace(std::vector<Transport*>{enet.get(), webSocket.get()});
        transport = &*both;
    }
    RoomService service(*transport, config, stats_);
    TransportEvent event;
    auto nextTick = std::chrono::steady_clock::now();
    auto nextSweep = nextTick;
    while (!stopping_) {
        int handled = 0;
        if (transport->poll(event, kPollMs)) {
            do {
                service.handle(event);
            } while (++handled < kEventsPerTurn && transport->poll(event, 0));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextTick) {
            service.tick();
            nextTick = now + std::chrono::milliseconds(kTickMs);
        }
        if (now >= nextSweep) {
            std::size_t handshakes = enet->sweep().handshakes;
            if (webSocket) {
                const WebSocketCounts w = webSocket->counts();
                handshakes += w.handshakes;
                stats_.webSocketRefused = static_cast<std::int64_t>(w.refused);
            }
            stats_.handshakes = static_cast<std::int64_t>(handshakes);
            const EnetFilterCounts f = enet->filtered();
            stats_.droppedCommands =
                static_cast<std::int64_t>(f.wrongKind + f.empty + f.farAhead + f.overBudget);
            nextSweep = now + std::chrono::milliseconds(kSweepMs);
        }
        transport->flush();
    }
    service.closeAll();
    // Give the goodbyes a moment to leave before the socket closes.
    for (int i = 0; i < 20 && transport->poll(event, 5);) {
        if (event.kind == TransportEvent::Kind::Disconnected) ++i;
    }
    debugLog("server: stopped");
}

}  // namespace village
