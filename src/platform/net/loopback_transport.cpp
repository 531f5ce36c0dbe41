/*
 * Links two transports by plain pointers: each side has its own id for the link and maps it to the
 * far object and the id used there, so a call on one side writes straight into the other's event
 * queue. Callers see the outcome by polling, even that of their own connect and disconnect calls.
 * The network object keeps the registry of names and live transports, which constructors fill and
 * destructors clear, so it must outlive the transports made from it.
 */
#include "platform/net/loopback_transport.h"

#include <deque>

namespace village {

class LoopbackTransport final : public Transport {
  public:
    LoopbackTransport(LoopbackNetwork& net, std::string name, std::string address)
        : net_(net), name_(std::move(name)), address_(std::move(address)) {
        net_.live_.insert(this);
        if (!name_.empty()) net_.listeners_[name_] = this;
    }

    ~LoopbackTransport() override {
        // The far sides hold raw pointers to this object, so each drops its link before the memory
        // goes and finds a Disconnected event in its queue.
        for (auto& [id, link] : links_) link.far->hangUp(link.farPeer);
        if (!name_.empty()) net_.listeners_.erase(name_);
        net_.live_.erase(this);
    }

    bool connect(const std::string& host, std::uint16_t, PeerId* peer) override {
        auto it = net_.listeners_.find(host);
        // An id is used up even when no listener has the name: the call still returns true, and
        // the failure arrives as a Disconnected event for that id.
        PeerId mine = nextPeer_++;
        if (peer) *peer = mine;
        if (it == net_.listeners_.end()) {
            events_.push_back({TransportEvent::Kind::Disconnected, mine, {}});
            return true;
        }
        LoopbackTransport* far = it->second;
        // Each end numbers the link from its own counter, so the same link may be 3 here and 6
        // there.
        PeerId theirs = far->nextPeer_++;
        links_[mine] = {far, theirs};
        far->links_[theirs] = {this, mine};
        far->peerAddresses_[theirs] = address_;
        peerAddresses_[mine] = far->address_;
        far->events_.push_back({TransportEvent::Kind::Connected, theirs, {}});
        events_.push_back({TransportEvent::Kind::Connected, mine, {}});
        return true;
    }

    void send(PeerId peer, std::span<const std::uint8_t> bytes) override {
        auto it = links_.find(peer);
        if (it == links_.end()) return;
        it->second.far->events_.push_back({TransportEvent::Kind::Received, it->second.farPeer,
                                           std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        // Counted under the receiver's id, where queuedBytes() on this side looks it up. After
        // sends of 10 and 20 bytes it is 30, and the receiver's first poll brings it to 20.
        it->second.far->unread_[it->second.farPeer] += bytes.size();
    }

    void disconnect(PeerId peer) override {
        auto it = links_.find(peer);
        if (it == links_.end()) return;
        // Copied because the erase invalidates the iterator while the far side is still needed.
        Link link = it->second;
        links_.erase(it);
        // Packets already queued at the far side are still delivered; only their count goes, so
        // poll() must accept a missing entry.
        link.far->unread_.erase(link.farPeer);
        link.far->hangUp(link.farPeer);
        events_.push_back({TransportEvent::Kind::Disconnected, peer, {}});
    }

    bool poll(TransportEvent& event, int) override {
        if (events_.empty()) return false;
        event = std::move(events_.front());
        events_.pop_front();
        if (event.kind == TransportEvent::Kind::Received) {
            auto it = unread_.find(event.peer);
            if (it != unread_.end() && (it->second -= event.data.size()) == 0) unread_.erase(it);
        }
        return true;
    }

    void flush() override {}

    // What this side sent that the far side has not polled yet: a reader that never polls is
    // the loopback's slow client.
    std::size_t queuedBytes(PeerId peer) const override {
        auto it = links_.find(peer);
        if (it == links_.end()) return 0;
        auto far = it->second.far->unread_.find(it->second.farPeer);
        return far == it->second.far->unread_.end() ? 0 : far->second;
    }

    std::string peerAddress(PeerId peer) const override {
        auto it = peerAddresses_.find(peer);
        return it == peerAddresses_.end() ? std::string() : it->second;
    }

    // The far end went away: this side learns of it on its next poll.
    void hangUp(PeerId peer) {
        if (links_.erase(peer)) events_.push_back({TransportEvent::Kind::Disconnected, peer, {}});
    }

  private:
    struct Link {
        LoopbackTransport* far = nullptr;
        PeerId farPeer = 0;
    };

    LoopbackNetwork& net_;
    std::string name_;
    std::string address_;
    PeerId nextPeer_ = 1;
    std::map<PeerId, Link> links_;
    std::map<PeerId, std::string> peerAddresses_;
    std::deque<TransportEvent> events_;
    std::map<PeerId, std::size_t> unread_;  // bytes waiting in events_, by the peer they came from
};

std::unique_ptr<Transport> LoopbackNetwork::listen(const std::string& name) {
    return std::make_unique<LoopbackTransport>(*this, name, name);
}

std::unique_ptr<Transport> LoopbackNetwork::client(const std::string& address) {
    return std::make_unique<LoopbackTransport>(*this, std::string(), address);
}

void LoopbackNetwork::cut(Transport& side, PeerId peer) {
    auto* t = static_cast<LoopbackTransport*>(&side);
    if (live_.count(t)) t->disconnect(peer);
}

}  // namespace village
