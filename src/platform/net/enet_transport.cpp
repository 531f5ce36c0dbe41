/*
 * Carries reliable messages over ENet, on one socket or on several sharing a port. listen() and
 * client() create the hosts, the constructor applies limits and filters, and the caller then loops
 * on poll(), which turns ENet events into TransportEvents. A peer's id sits in its ENet data
 * pointer and leads to its entry in peers_; null data marks a peer that is not tracked. Packets
 * point at their peer's Outgoing counter, which can outlive that entry until ENet frees the last
 * of them. Servicing runs inside a FilterScope so the receive hook finds the right filter.
 */
#include "platform/net/enet_transport.h"

#include <enet/enet.h>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace village {
namespace {

bool initialiseEnet() {
    // The first call decides for the whole process: a failure is remembered and not retried, and
    // the shutdown handler is registered only after a success.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

// Valid only while the peer's data is set; callers check for null first.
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
    if (limits.hosts <= 1) {
        ENetHost* host = enet_host_create(&address, limits.maxPeers, 1, 0, 0);
        if (!host) {
            if (error) *error = "cannot listen on " + bindAddress + ":" + std::to_string(port);
            return nullptr;
        }
        return std::unique_ptr<EnetTransport>(new EnetTransport({host}, limits));
    }
    // Several hosts on one port: each socket is bound by hand with SO_REUSEPORT, the first
    // taking the port when asked for a free one.
    std::vector<ENetHost*> hosts;
    // Local until everything succeeds, so a failure part way through frees the port's lock on
    // return.
    EnetPortLock lock;
    auto fail = [&](const std::string& why) -> std::unique_ptr<EnetTransport> {
        for (ENetHost* h : hosts) enet_host_destroy(h);
        if (error) *error = why;
        return nullptr;
    };
    for (std::size_t i = 0; i < limits.hosts; ++i) {
        // Without an address ENet leaves the socket unbound, which is needed here because
        // SO_REUSEPORT has to be set before the bind.
        ENetHost* host = enet_host_create(nullptr, limits.maxPeers, 1, 0, 0);
        if (!host) return fail("cannot open a UDP socket");
        hosts.push_back(host);
        const int on = 1;
        if (::setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
            enet_socket_bind(host->socket, &address) != 0 ||
            enet_socket_get_address(host->socket, &host->address) != 0)
            return fail("cannot listen on " + bindAddress + ":" + std::to_string(address.port));
        if (i == 0) {
            // With port 0 the kernel picks one for the first socket; storing it makes the
            // remaining sockets bind to that same port, and the lock is named after the real
            // number.
            address.port = host->address.port;
            // Another process of this user could join a port shared this way and take some of
            // its clients without a word; one lock per port keeps a second server out.
            if (!lock.take(bindAddress, address.port))
                return fail("cannot listen on " + bindAddress + ":" +
                            std::to_string(address.port) + ": another server holds it");
        }
    }
    auto transport = std::unique_ptr<EnetTransport>(new EnetTransport(std::move(hosts), limits));
    transport->portLock_ = std::move(lock);
    return transport;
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
    return std::unique_ptr<EnetTransport>(new EnetTransport({host}, limits));
}

EnetTransport::EnetTransport(std::vector<ENetHost*> hosts, const EnetLimits& limits)
    : limits_(limits) {
    for (ENetHost* host : hosts) {
        host->maximumPacketSize = limits.maxPacketBytes;
        host->maximumWaitingData = limits.maxWaitingBytes;
        // Zero leaves ENet's own ceiling on connections from one address in place.
        if (limits.maxPeersPerAddress > 0) host->duplicatePeers = limits.maxPeersPerAddress;
        if (limits.receiveBufferBytes > 0)
            enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, limits.receiveBufferBytes);
        Host h{host, std::make_unique<EnetCommandFilter>(limits.filter)};
        h.filter->install(host);
        hosts_.push_back(std::move(h));
    }
    // Several sockets are waited for through one epoll descriptor, which is itself readable
    // while any of them is, so a caller waiting on other things too needs only that one.
    if (hosts_.size() > 1) {
        epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
        for (const Host& h : hosts_) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.fd = h.host->socket;
            ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, h.host->socket, &e);
        }
    }
}

EnetTransport::~EnetTransport() {
    // Say goodbye to every peer so the far side sees a disconnect rather than a timeout.
    for (auto& [id, t] : peers_) enet_peer_disconnect_now(t.peer, 0);
    for (Host& h : hosts_) {
        enet_host_flush(h.host);
        enet_host_destroy(h.host);  // frees every packet, so no Outgoing is counted any more
    }
    if (epollFd_ >= 0) ::close(epollFd_);
    // These had to outlive the hosts, because packetFreed writes to them while the hosts are
    // destroyed. Counters already marked forgotten are deleted there instead.
    for (auto& [id, t] : peers_) delete t.outgoing;
}

// ENet calls this when it destroys a packet, whether acknowledged, dropped or never sent. Once a
// peer is forgotten, its last packet to go deletes the counter.
void EnetTransport::packetFreed(ENetPacket* packet) {
    auto* o = static_cast<Outgoing*>(packet->userData);
    if (!o) return;
    o->bytes -= packet->dataLength;
    if (--o->packets == 0 && o->forgotten) delete o;
}

// The id doubles as the tracked mark, so it must not be 0, which would read back as null data. The
// counter is allocated separately because packets keep its address after the map entry is gone.
PeerId EnetTransport::track(ENetPeer* peer) {
    PeerId id = nextPeer_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    peers_[id] = Tracked{peer, new Outgoing};
    // The 0 keeps ENet's default timeout limit; only the minimum and maximum times are replaced.
    enet_peer_timeout(peer, 0, static_cast<enet_uint32>(limits_.timeoutMinMs),
                      static_cast<enet_uint32>(limits_.timeoutMaxMs));
    return id;
}

// Ends the entry's ownership of the counter: with nothing outstanding it is deleted here, while
// with 3 packets still held by ENet the third packetFreed call deletes it. The iterator is invalid
// afterwards.
void EnetTransport::forget(std::unordered_map<PeerId, Tracked>::iterator it) {
    Outgoing* o = it->second.outgoing;
    if (o->packets == 0) {
        delete o;
    } else {
        o->forgotten = true;
    }
    peers_.erase(it);
}

// True means only that the attempt has started. The outcome arrives through poll() as Connected,
// or as Disconnected if it fails.
bool EnetTransport::connect(const std::string& host, std::uint16_t port, PeerId* peer) {
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) return false;
    address.port = port;
    ENetPeer* p = enet_host_connect(hosts_.front().host, &address, 1, 0);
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
    // Counted before sending because the failure path destroys the packet, and packetFreed then
    // subtracts it: a refused 100-byte packet takes the total up by 100 and back down.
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

// Drops the peer at once, without notifying the far side or raising a Disconnected event. The ENet
// peer is fetched first because forget() erases the entry that holds it.
void EnetTransport::abandon(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    ENetPeer* p = it->second.peer;
    p->data = nullptr;
    enet_peer_reset(p);
    forget(it);
}

// Bytes count until ENet frees the packet, so data sent but not yet acknowledged is included.
std::size_t EnetTransport::queuedBytes(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second.outgoing->bytes;
}

// Counts commands still held in the peer's channels, such as reliable ones waiting behind a gap.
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
    for (Host& h : hosts_) {
        for (std::size_t i = 0; i < h.host->peerCount; ++i) {
            ENetPeer* p = &h.host->peers[i];
            switch (p->state) {
                case ENET_PEER_STATE_CONNECTING:
                case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
                case ENET_PEER_STATE_CONNECTION_PENDING:
                case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
                    ++counts.handshakes;
                    // Incoming peers are not tracked until their connect event, so without this a
                    // handshake would run on ENet's default timeouts. The comparison skips peers
                    // already set.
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
    }
    return counts;
}

// An unknown peer also gives 0, so the result alone does not show that the peer exists.
std::size_t EnetTransport::hostOf(PeerId peer) const {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return 0;
    for (std::size_t i = 0; i < hosts_.size(); ++i)
        if (hosts_[i].host == it->second.peer->host) return i;
    return 0;
}

EnetFilterCounts EnetTransport::filtered() const {
    EnetFilterCounts sum;
    for (const Host& h : hosts_) {
        const EnetFilterCounts& c = h.filter->counts();
        sum.wrongKind += c.wrongKind;
        sum.empty += c.empty;
        sum.farAhead += c.farAhead;
        sum.overBudget += c.overBudget;
        sum.badDatagrams += c.badDatagrams;
    }
    return sum;
}

int EnetTransport::receiveBufferBytes() const {
    // ENet reads back only a few options, not this one.
    int value = 0;
    socklen_t size = sizeof value;
    // Linux reports double the size that was set, as it adds room for its own bookkeeping.
    if (::getsockopt(hosts_.front().host->socket, SOL_SOCKET, SO_RCVBUF, &value, &size) != 0)
        return 0;
    return value;
}

// False means the event concerns an untracked peer, or is empty, and the caller should look for
// another. Received packets are destroyed here on both paths, so ENet's packet never leaves this
// method.
bool EnetTransport::convert(ENetEvent& ev, TransportEvent& event) {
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
                return false;
            }
            event.kind = TransportEvent::Kind::Received;
            event.peer = idOf(ev.peer);
            // Copied, because the packet's memory goes with the destroy that follows.
            event.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            return true;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            if (!ev.peer->data) return false;
            PeerId id = idOf(ev.peer);
            // ENet reuses peer slots. An id left here would make the next connection in this slot
            // look already tracked, and it would be reported under the old id.
            ev.peer->data = nullptr;
            if (auto it = peers_.find(id); it != peers_.end()) forget(it);
            event = {TransportEvent::Kind::Disconnected, id, {}};
            return true;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
    return false;
}

// Reads only what ENet has already queued, without touching the socket, and loops past events that
// convert() rejects.
bool EnetTransport::takeQueued(Host& h, TransportEvent& event) {
    FilterScope scope(h.filter.get());
    ENetEvent ev;
    while (enet_host_check_events(h.host, &ev) > 0)
        if (convert(ev, event)) return true;
    return false;
}

bool EnetTransport::service(Host& h, int timeoutMs, TransportEvent& event) {
    {
        FilterScope scope(h.filter.get());
        ENetEvent ev;
        // ENet's timeout is unsigned, so a negative value would turn into a very long wait; it
        // becomes 0 instead.
        const int got = enet_host_service(h.host, &ev,
                                          static_cast<enet_uint32>(timeoutMs < 0 ? 0 : timeoutMs));
        if (got > 0 && convert(ev, event)) return true;
    }
    // Reached when nothing came or the event was rejected; one service call can queue several
    // events, so the rest are checked too.
    return takeQueued(h, event);
}

// Tells only that some host is readable, not which one; poll() then tries them all again.
bool EnetTransport::waitForAnyHost(int timeoutMs) const {
    epoll_event ready{};
    return ::epoll_wait(epollFd_, &ready, 1, timeoutMs) > 0;
}

bool EnetTransport::poll(TransportEvent& event, int timeoutMs) {
    // Events already received go first: a service call walks every peer to send, so calling it
    // once per event would make a busy server quadratic in its peers.
    if (hosts_.size() == 1) {
        Host& h = hosts_.front();
        return takeQueued(h, event) || service(h, timeoutMs, event);
    }
    // Several hosts: drain the current one's events, service it once, then move on, so one
    // busy host cannot keep the others waiting.
    for (int round = 0; round < 2; ++round) {
        // One turn more than there are hosts: the current one may have been serviced in an earlier
        // call, so with 3 hosts the fourth turn comes back to service it again.
        for (std::size_t tried = 0; tried <= hosts_.size(); ++tried) {
            Host& h = hosts_[nextHost_];
            if (takeQueued(h, event)) return true;
            if (!servicedCurrent_) {
                // Set before servicing and kept between calls. If an event is returned, the next
                // poll() stays on this host and drains its queue without servicing it again.
                servicedCurrent_ = true;
                if (service(h, 0, event)) return true;
            }
            nextHost_ = (nextHost_ + 1) % hosts_.size();
            servicedCurrent_ = false;
        }
        // The first round does not block. Only if it finds nothing, and the caller allows a wait,
        // does a second round follow; a timeout of 0 or less returns at once.
        if (round == 0 && (timeoutMs <= 0 || !waitForAnyHost(timeoutMs))) return false;
    }
    return false;
}

// Sends what is queued now instead of at the next service call; no events are taken.
void EnetTransport::flush() {
    for (Host& h : hosts_) enet_host_flush(h.host);
}

// Empty for an unknown peer or when the address cannot be written as text.
std::string EnetTransport::peerAddress(PeerId peer) const {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return {};
    char text[64] = {};
    if (enet_address_get_host_ip(&it->second.peer->address, text, sizeof text) != 0) return {};
    return text;
}

// For waiting only: the transport still owns the descriptor and closes it on destruction.
int EnetTransport::socketHandle() const {
    return hosts_.size() == 1 ? static_cast<int>(hosts_.front().host->socket) : epollFd_;
}

std::uint16_t EnetTransport::boundPort() const {
    return hosts_.front().host->address.port;
}

}  // namespace village
