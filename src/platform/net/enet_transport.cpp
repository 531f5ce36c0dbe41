#include "platform/net/enet_transport.h"

#include <enet/enet.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace village {
namespace {

bool initialiseEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

PeerId idOf(ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

// Makes the filter of the host being serviced the one ENet's receive hook finds.
class FilterScope {
  public:
    explicit FilterScope(EnetCommandFilter* filter) : saved_(EnetCommandFilter::current()) {
        EnetCommandFilter::current() = filter;
    }
    ~FilterScope() { EnetCommandFilter::current() = saved_; }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;

  private:
    EnetCommandFilter* saved_;
};

}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::listen(const std::string& bindAddress,
                                                     std::uint16_t port, const EnetLimits& limits,
                                                     std::string* error) {
    if (!initialiseEnet()) {
        if (error) *error = "ENet could not start";
        return nullptr;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
        if (error) *error = "bad bind address " + bindAddress;
        return nullptr;
    }
    address.port = port;
    ENetHost* host = enet_host_create(&address, limits.maxPeers, 1, 0, 0);
    if (!host) {
        if (error) *error = "cannot listen on " + bindAddress + ":" + std::to_string(port);
        return nullptr;
    }
    return std::unique_ptr<EnetTransport>(new EnetTransport(host, limits));
}

std::unique_ptr<EnetTransport> EnetTransport::client(const EnetLimits& limits, std::string* error) {
    if (!initialiseEnet()) {
        if (error) *error = "ENet could not start";
        return nullptr;
    }
    ENetHost* host = enet_host_create(nullptr, limits.maxPeers, 1, 0, 0);
    if (!host) {
        if (error) *error = "cannot open a UDP socket";
        return nullptr;
    }
    return std::unique_ptr<EnetTransport>(new EnetTransport(host, limits));
}

EnetTransport::EnetTransport(ENetHost* host, const EnetLimits& limits)
    : host_(host), limits_(limits), filter_(limits.filter) {
    host_->maximumPacketSize = limits.maxPacketBytes;
    host_->maximumWaitingData = limits.maxWaitingBytes;
    if (limits.maxPeersPerAddress > 0) host_->duplicatePeers = limits.maxPeersPerAddress;
    if (limits.receiveBufferBytes > 0)
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, limits.receiveBufferBytes);
    filter_.install(host_);
}

EnetTransport::~EnetTransport() {
    // Say goodbye to every peer so the far side sees a disconnect rather than a timeout.
    for (auto& [id, t] : peers_) enet_peer_disconnect_now(t.peer, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);  // frees every packet, so no Outgoing is counted any more
    for (auto& [id, t] : peers_) delete t.outgoing;
}

void EnetTransport::packetFreed(ENetPacket* packet) {
    auto* o = static_cast<Outgoing*>(packet->userData);
    if (!o) return;
    o->bytes -= packet->dataLength;
    if (--o->packets == 0 && o->forgotten) delete o;
}

PeerId EnetTransport::track(ENetPeer* peer) {
    PeerId id = nextPeer_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    peers_[id] = Tracked{peer, new Outgoing};
    enet_peer_timeout(peer, 0, static_cast<enet_uint32>(limits_.timeoutMinMs),
                      static_cast<enet_uint32>(limits_.timeoutMaxMs));
    return id;
}

void EnetTransport::forget(std::unordered_map<PeerId, Tracked>::iterator it) {
    Outgoing* o = it->second.outgoing;
    if (o->packets == 0) {
        delete o;
    } else {
        o->forgotten = true;
    }
    peers_.erase(it);
}

bool EnetTransport::connect(const std::string& host, std::uint16_t port, PeerId* peer) {
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) return false;
    address.port = port;
    ENetPeer* p = enet_host_connect(host_, &address, 1, 0);
    if (!p) return false;
    PeerId id = track(p);
    if (peer) *peer = id;
    return true;
}

void EnetTransport::send(PeerId peer, std::span<const std::uint8_t> bytes) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    Outgoing* o = it->second.outgoing;
    packet->userData = o;
    packet->freeCallback = packetFreed;
    o->bytes += bytes.size();
    ++o->packets;
    if (enet_peer_send(it->second.peer, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetTransport::disconnect(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // Later: packets already queued (an error reply) still go out first.
    enet_peer_disconnect_later(it->second.peer, 0);
}

void EnetTransport::disconnectNow(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // Drops the queues and sends the goodbye; the Disconnected event follows its acknowledgement
    // or a timeout.
    enet_peer_disconnect(it->second.peer, 0);
}

void EnetTransport::abandon(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    ENetPeer* p = it->second.peer;
    p->data = nullptr;
    enet_peer_reset(p);
    forget(it);
}

std::size_t EnetTransport::queuedBytes(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second.outgoing->bytes;
}

std::size_t EnetTransport::queuedIncoming(PeerId peer) const {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return 0;
    std::size_t n = 0;
    ENetPeer* p = it->second.peer;
    for (std::size_t c = 0; c < p->channelCount; ++c) {
        n += enet_list_size(&p->channels[c].incomingReliableCommands);
        n += enet_list_size(&p->channels[c].incomingUnreliableCommands);
    }
    return n;
}

EnetHostCounts EnetTransport::sweep() {
    EnetHostCounts counts;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* p = &host_->peers[i];
        switch (p->state) {
            case ENET_PEER_STATE_CONNECTING:
            case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
            case ENET_PEER_STATE_CONNECTION_PENDING:
            case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
                ++counts.handshakes;
                if (p->timeoutMaximum != static_cast<enet_uint32>(limits_.timeoutMaxMs))
                    enet_peer_timeout(p, 0, static_cast<enet_uint32>(limits_.timeoutMinMs),
                                      static_cast<enet_uint32>(limits_.timeoutMaxMs));
                break;
            case ENET_PEER_STATE_CONNECTED:
            case ENET_PEER_STATE_DISCONNECT_LATER:
                ++counts.connected;
                break;
            default:
                break;
        }
    }
    return counts;
}

int EnetTransport::receiveBufferBytes() const {
    int value = 0;
    enet_socket_get_option(host_->socket, ENET_SOCKOPT_RCVBUF, &value);
    return value;
}

bool EnetTransport::poll(TransportEvent& event, int timeoutMs) {
    FilterScope scope(&filter_);
    ENetEvent ev;
    // Events already received go first: a service call walks every peer to send, so calling it
    // once per event would make a busy server quadratic in its peers.
    int got = enet_host_check_events(host_, &ev);
    if (got <= 0)
        got =
            enet_host_service(host_, &ev, static_cast<enet_uint32>(timeoutMs < 0 ? 0 : timeoutMs));
    while (got > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Outgoing connections were tracked when started; incoming ones are new here.
                PeerId id = ev.peer->data ? idOf(ev.peer) : track(ev.peer);
                event = {TransportEvent::Kind::Connected, id, {}};
                return true;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                if (!ev.peer->data) {
                    enet_packet_destroy(ev.packet);
                    break;
                }
                event.kind = TransportEvent::Kind::Received;
                event.peer = idOf(ev.peer);
                event.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                return true;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                if (!ev.peer->data) break;
                PeerId id = idOf(ev.peer);
                ev.peer->data = nullptr;
                if (auto it = peers_.find(id); it != peers_.end()) forget(it);
                event = {TransportEvent::Kind::Disconnected, id, {}};
                return true;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        got = enet_host_check_events(host_, &ev);
    }
    return false;
}

void EnetTransport::flush() {
    enet_host_flush(host_);
}

std::string EnetTransport::peerAddress(PeerId peer) const {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return {};
    char text[64] = {};
    if (enet_address_get_host_ip(&it->second.peer->address, text, sizeof text) != 0) return {};
    return text;
}

int EnetTransport::socketHandle() const {
    return static_cast<int>(host_->socket);
}

std::uint16_t EnetTransport::boundPort() const {
    return host_->address.port;
}

}  // namespace village
