#pragma once
// The room service over ENet: UDP with one reliable ordered channel. One instance belongs to one
// thread; several instances may live in one process (the game with an embedded server).

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/transport.h"

struct _ENetHost;
struct _ENetPeer;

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
    bool poll(TransportEvent& event, int timeoutMs) override;
    void flush() override;
    std::string peerAddress(PeerId peer) const override;

    std::uint16_t boundPort() const;
    // Forgets a peer at once without telling it, as a crashed process would (tests of drops).
    void abandon(PeerId peer);

  private:
    EnetTransport(_ENetHost* host, const EnetLimits& limits);
    PeerId track(_ENetPeer* peer);

    _ENetHost* host_ = nullptr;
    EnetLimits limits_;
    PeerId nextPeer_ = 1;
    std::unordered_map<PeerId, _ENetPeer*> peers_;
};

}  // namespace village
