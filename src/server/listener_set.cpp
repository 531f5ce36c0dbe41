/*
 * Joins several transports into one by packing the listener's index into the peer id. Outgoing
 * calls unpack the id to find the listener and the id it knows, and poll packs it into each event
 * coming in. The listener list is fixed at construction, which keeps ids already handed out
 * decodable.
 */
#include "server/listener_set.h"

namespace village {

ListenerSet::ListenerSet(std::vector<Transport*> listeners) : listeners_(std::move(listeners)) {}

PeerId ListenerSet::outer(PeerId inner, std::size_t listener) const {
    // With two listeners, id 5 on listener 1 becomes 5 * 2 + 1 = 11; going back, 11 % 2 is
    // listener 1 and 11 / 2 is id 5.
    return inner * static_cast<PeerId>(listeners_.size()) + static_cast<PeerId>(listener);
}

Transport& ListenerSet::listenerOf(PeerId peer) const {
    return *listeners_[peer % listeners_.size()];
}

PeerId ListenerSet::inner(PeerId peer) const {
    return peer / static_cast<PeerId>(listeners_.size());
}

bool ListenerSet::connect(const std::string&, std::uint16_t, PeerId*) {
    return false;
}

void ListenerSet::send(PeerId peer, std::span<const std::uint8_t> bytes) {
    listenerOf(peer).send(inner(peer), bytes);
}

void ListenerSet::disconnect(PeerId peer) {
    listenerOf(peer).disconnect(inner(peer));
}

void ListenerSet::disconnectNow(PeerId peer) {
    listenerOf(peer).disconnectNow(inner(peer));
}

bool ListenerSet::pollEach(TransportEvent& event) {
    for (std::size_t k = 0; k < listeners_.size(); ++k) {
        const std::size_t i = (next_ + k) % listeners_.size();
        if (listeners_[i]->poll(event, 0)) {
            event.peer = outer(event.peer, i);
            // The next scan begins after the listener just served, so that one is asked last.
            next_ = (i + 1) % listeners_.size();
            return true;
        }
    }
    return false;
}

bool ListenerSet::poll(TransportEvent& event, int timeoutMs) {
    if (listeners_.empty()) return false;
    if (pollEach(event)) return true;
    if (timeoutMs <= 0) return false;
    const std::size_t last = listeners_.size() - 1;
    if (listeners_[last]->poll(event, timeoutMs)) {
        event.peer = outer(event.peer, last);
        return true;
    }
    return pollEach(event);  // woken by another listener's socket, or the wait ran out
}

void ListenerSet::flush() {
    for (Transport* t : listeners_) t->flush();
}

std::string ListenerSet::peerAddress(PeerId peer) const {
    return listenerOf(peer).peerAddress(inner(peer));
}

std::size_t ListenerSet::queuedBytes(PeerId peer) const {
    return listenerOf(peer).queuedBytes(inner(peer));
}

}  // namespace village
