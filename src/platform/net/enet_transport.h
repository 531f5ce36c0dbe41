#pragma once
// The room service over ENet: UDP with one reliable ordered channel. One instance belongs to one
// thread; several instances may live in one process (the game with an embedded server).

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/enet_command_filter.h"
#include "platform/net/enet_port_lock.h"
#include "platform/net/transport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
struct _ENetEvent;

namespace village {

struct EnetLimits {
    std::size_t maxPeers = 1;
    // ENet's own ceilings, far below its 32 MB defaults. A packet past maxPacketBytes is dropped
    // by ENet itself; the protocol's smaller bound is checked above it, with an error reply.
    std::size_t maxPacketBytes = 64 * 1024;
    std::size_t maxWaitingBytes = 256 * 1024;
    // How long a silent peer is kept before it counts as dropped, in milliseconds.
    int timeoutMinMs = 2000;
    int timeoutMaxMs = 5000;
    // Connections from one address, half-open handshakes included; 0 leaves ENet's 4,095.
    std::size_t maxPeersPerAddress = 0;
    // The UDP socket's receive buffer, so a burst of connects is not dropped by the kernel
    // (capped by net.core.rmem_max); 0 keeps ENet's.
    int receiveBufferBytes = 0;
    // ENet hosts sharing the listening port (SO_REUSEPORT: the kernel spreads clients over
    // them by address and port, and a client stays on its host). Each holds up to maxPeers, so
    // one transport can serve more than the 4,095 peers one ENet host takes. The per-address
    // limits above are per host.
    std::size_t hosts = 1;
    EnetFilterLimits filter;
};

// What one host holds at a moment, for /stats.
struct EnetHostCounts {
    std::size_t connected = 0;
    std::size_t handshakes = 0;  // connections started and not yet established
};

class EnetTransport final : public Transport {
  public:
    // Listens on `bindAddress`:`port` (port 0 takes a free one; see boundPort()).
    static std::unique_ptr<EnetTransport> listen(const std::string& bindAddress, std::uint16_t port,
                                                 const EnetLimits& limits, std::string* error);
    // A transport that only connects out.
    static std::unique_ptr<EnetTransport> client(const EnetLimits& limits, std::string* error);

    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    bool connect(const std::string& host, std::uint16_t port, PeerId* peer) override;
    void send(PeerId peer, std::span<const std::uint8_t> bytes) override;
    void disconnect(PeerId peer) override;
    void disconnectNow(PeerId peer) override;
    bool poll(TransportEvent& event, int timeoutMs) override;
    void flush() override;
    std::string peerAddress(PeerId peer) const override;
    std::size_t queuedBytes(PeerId peer) const override;

    std::uint16_t boundPort() const;
    // Forgets a peer at once without telling it, as a crashed process would (tests of drops).
    void abandon(PeerId peer);
    // Counts the host's peers and gives half-open handshakes the same short timeout as
    // established connections (ENet starts them at 5 to 30 s). Walks every peer slot: call it a
    // few times a second, not per event.
    EnetHostCounts sweep();
    // Commands waiting in ENet's receive queues for the peer (tests of the filter).
    std::size_t queuedIncoming(PeerId peer) const;
    EnetFilterCounts filtered() const;
    std::size_t hostCount() const { return hosts_.size(); }
    // Which of the hosts a peer came in on, counted from 0 (tests).
    std::size_t hostOf(PeerId peer) const;
    // The receive buffer the kernel granted, in bytes (Linux reports twice what was asked for,
    // within net.core.rmem_max, the second half being its own bookkeeping).
    int receiveBufferBytes() const;
    // The UDP socket, for a wait that covers it and another transport at once; with several
    // hosts, a descriptor readable while any of their sockets is.
    int socketHandle() const;

  private:
    // One ENet host and the filter in front of it.
    struct Host {
        _ENetHost* host = nullptr;
        std::unique_ptr<EnetCommandFilter> filter;
    };
    EnetTransport(std::vector<_ENetHost*> hosts, const EnetLimits& limits);
    // Bytes queued to one peer and not yet acknowledged; freed by the last of its packets once
    // the peer is forgotten, since ENet may free those packets later than the peer goes.
    struct Outgoing {
        std::size_t bytes = 0;
        std::size_t packets = 0;
        bool forgotten = false;
    };
    struct Tracked {
        _ENetPeer* peer = nullptr;
        Outgoing* outgoing = nullptr;
    };
    static void packetFreed(_ENetPacket* packet);
    PeerId track(_ENetPeer* peer);
    void forget(std::unordered_map<PeerId, Tracked>::iterator it);
    // The next transport event from one host: its queued events, or what a service call brings
    // in; false when it has none. An ENet event the service does not pass on is skipped.
    bool convert(_ENetEvent& ev, TransportEvent& event);
    bool takeQueued(Host& h, TransportEvent& event);
    bool service(Host& h, int timeoutMs, TransportEvent& event);
    bool waitForAnyHost(int timeoutMs) const;

    std::vector<Host> hosts_;
    std::size_t nextHost_ = 0;  // where poll() starts looking, so no host starves the others
    bool servicedCurrent_ = false;
    int epollFd_ = -1;  // the hosts' sockets, when there are several
    EnetPortLock portLock_;
    EnetLimits limits_;
    PeerId nextPeer_ = 1;
    std::unordered_map<PeerId, Tracked> peers_;
};

}  // namespace village
