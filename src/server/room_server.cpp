#include "server/room_server.h"

#include <algorithm>
#include <chrono>

#include "platform/base/debug_log.h"
#include "platform/net/enet_transport.h"
#include "platform/net/protocol.h"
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

}  // namespace

RoomServer::~RoomServer() {
    stop();
}

bool RoomServer::start(const RoomServerOptions& options, std::string* error) {
    if (running()) return true;
    EnetLimits limits;
    // ENet allows 4095 peers a host; the extra slots take refused connections politely.
    limits.maxPeers = static_cast<std::size_t>(std::min(options.config.maxClients + 16, 4095));
    // A little over the protocol's bound, so a packet just past it gets an error reply rather
    // than a silent drop.
    limits.maxPacketBytes = 4 * kMaxMessageBytes;
    limits.maxWaitingBytes = 16 * kMaxMessageBytes;
    auto transport = EnetTransport::listen(options.bindAddress, options.port, limits, error);
    if (!transport) return false;
    port_ = transport->boundPort();
    if (options.statusPort >= 0 &&
        !status_.start(
            options.bindAddress, static_cast<std::uint16_t>(options.statusPort),
            [this] { return stats_.toJson(); }, error))
        return false;
    stopping_ = false;
    debugLog("server: listening on " + options.bindAddress + ":" + std::to_string(port_));
    thread_ =
        std::thread([this, t = transport.release(), config = options.config] { run(t, config); });
    return true;
}

void RoomServer::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    status_.stop();
}

void RoomServer::run(EnetTransport* raw, const ServerConfig& config) {
    std::unique_ptr<EnetTransport> transport(raw);
    RoomService service(*transport, config, stats_);
    TransportEvent event;
    auto nextTick = std::chrono::steady_clock::now();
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
