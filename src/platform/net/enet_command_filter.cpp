/*
 * Trims each received datagram before ENet parses it. interceptHook looks up the current thread's
 * filter and passes it ENet's receive buffer; filter() checks the header, walks the commands,
 * closes up the kept ones over the dropped ones and returns the new length. Reliable sends are
 * charged to a bucket for the peer's slot and connects to one for the address, both through
 * spend(). install() must come before servicing, since it sizes the slot table and sets the hook.
 * With no current filter on the thread, datagrams pass unchanged.
 */
#include "platform/net/enet_command_filter.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace village {
namespace {

// Copies the bytes out because a command can start at an odd offset, where reading through a
// 16-bit pointer would be misaligned.
std::uint16_t read16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return ENET_NET_TO_HOST_16(v);
}

// The bytes of payload that follow a command's fixed part, for the kinds that carry one.
bool payloadOf(int kind, const std::uint8_t* command, std::size_t* bytes) {
    // The caller must already have checked that the command's whole fixed part is inside the
    // datagram, because the length is read from it.
    switch (kind) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            *bytes = read16(command + offsetof(ENetProtocolSendReliable, dataLength));
            return true;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            *bytes = read16(command + offsetof(ENetProtocolSendUnreliable, dataLength));
            return true;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            *bytes = read16(command + offsetof(ENetProtocolSendUnsequenced, dataLength));
            return true;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            *bytes = read16(command + offsetof(ENetProtocolSendFragment, dataLength));
            return true;
        default:
            *bytes = 0;
            return false;
    }
}

int interceptHook(ENetHost* host, ENetEvent*) {
    EnetCommandFilter* filter = EnetCommandFilter::current();
    if (!filter) return 0;
    std::size_t left =
        filter->filter(host, host->receivedData, host->receivedDataLength, enet_time_get());
    if (left == 0) return 1;  // consumed: ENet never sees it
    // ENet parses up to this length, so shortening it hides the stale bytes left behind the moved
    // commands.
    host->receivedDataLength = left;
    return 0;
}

}  // namespace

EnetCommandFilter*& EnetCommandFilter::current() {
    thread_local EnetCommandFilter* filter = nullptr;
    return filter;
}

void EnetCommandFilter::install(ENetHost* host) {
    // One bucket for each peer slot, in the order of host->peers. Installing again refills every
    // peer's budget.
    budgets_.assign(host->peerCount, Budget{});
    host->intercept = interceptHook;
}

// One token bucket: `owner` tells whose it is, and a new owner starts with a full burst.
bool EnetCommandFilter::spend(Budget& b, std::uint32_t owner, double perSecond, double burst,
                              std::uint32_t nowMs) {
    if (b.connectID != owner) {
        b = Budget{owner, burst, nowMs};
    } else {
        // Unsigned subtraction stays right across the wrap: from 4294967290 to 10 it gives 16 ms.
        const std::uint32_t elapsed = nowMs - b.refilledMs;  // wraps like ENet's clock
        // At 50 a second, 100 ms gives back 5 tokens. Fractions are kept, so frequent calls lose
        // nothing, and the cap stops a quiet owner from saving up more than one burst.
        b.tokens = std::min(burst, b.tokens + elapsed * perSecond / 1000);
        b.refilledMs = nowMs;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

bool EnetCommandFilter::takeBudget(std::size_t peerIndex, std::uint32_t connectID,
                                   std::uint32_t nowMs) {
    if (limits_.commandsPerSecond <= 0 || peerIndex >= budgets_.size()) return true;
    return spend(budgets_[peerIndex], connectID, limits_.commandsPerSecond, limits_.commandBurst,
                 nowMs);
}

// The hash keeps the top 10 bits of the 32-bit product, giving 0 to 1023 to match the size of
// connects_; address 1, for example, lands in slot 632.
bool EnetCommandFilter::takeConnect(std::uint32_t address, std::uint32_t nowMs) {
    if (limits_.connectsPerSecond <= 0) return true;
    // The slot's owner is the address plus one, so that 0 means an unused slot.
    return spend(connects_[(address * 2654435761u) >> 22], address + 1, limits_.connectsPerSecond,
                 limits_.connectBurst, nowMs);
}

std::size_t EnetCommandFilter::filter(ENetHost* host, std::uint8_t* data, std::size_t length,
                                      std::uint32_t nowMs) {
    // The sent time is optional: the header is 2 bytes without it and 4 with it.
    const std::size_t shortHeader = offsetof(ENetProtocolHeader, sentTime);
    if (length < shortHeader) {
        counts_.badDatagrams++;
        return 0;
    }
    // One field packs flags, session and peer index: 0x9005 means sent time present, session 1,
    // peer 5.
    const std::uint16_t peerField = read16(data);
    // No compressor or checksum is set up on either side; such datagrams are not ours.
    if (peerField & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED || host->checksum) {
        counts_.badDatagrams++;
        return 0;
    }
    const std::size_t headerBytes =
        peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? sizeof(ENetProtocolHeader) : shortHeader;
    if (length < headerBytes) {
        counts_.badDatagrams++;
        return 0;
    }
    const std::size_t peerIndex =
        peerField & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    const std::uint8_t session = static_cast<std::uint8_t>(
        (peerField & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    // Stays null for a sender that has no peer slot yet; of its commands, only CONNECT can then be
    // kept below.
    ENetPeer* peer = nullptr;
    if (peerIndex != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        // The same checks ENet makes before it reads a command, so that a datagram forged with
        // someone else's peer number cannot spend that peer's budget.
        if (peerIndex >= host->peerCount) {
            counts_.badDatagrams++;
            return 0;
        }
        peer = &host->peers[peerIndex];
        const bool sameAddress = host->receivedAddress.host == peer->address.host &&
                                 host->receivedAddress.port == peer->address.port;
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
            (!sameAddress && peer->address.host != ENET_HOST_BROADCAST) ||
            (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID &&
             session != peer->incomingSessionID)) {
            counts_.badDatagrams++;
            return 0;
        }
    }

    // write never passes read, so moving a kept command forward cannot overwrite one not yet
    // examined. The header stays where it is.
    std::size_t read = headerBytes;
    std::size_t write = headerBytes;
    bool kept = false;
    while (read < length) {
        if (length - read < sizeof(ENetProtocolCommandHeader)) break;
        const std::uint8_t* command = data + read;
        const int kind = command[0] & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t fixed = kind < ENET_PROTOCOL_COMMAND_COUNT
                                      ? enet_protocol_command_size(static_cast<enet_uint8>(kind))
                                      : 0;
        // A size of 0 means the kind has no known layout, so the next command cannot be found and
        // the walk has to stop. Checking the fixed part first also keeps the subtraction below
        // from wrapping.
        if (fixed == 0 || length - read < fixed) break;
        std::size_t payload = 0;
        payloadOf(kind, command, &payload);
        if (length - read - fixed < payload) break;
        const std::size_t total = fixed + payload;

        bool keep = false;
        switch (kind) {
            case ENET_PROTOCOL_COMMAND_CONNECT:
                keep = takeConnect(host->receivedAddress.host, nowMs);
                if (!keep) counts_.overBudget++;
                break;
            case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE:
            case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT:
            case ENET_PROTOCOL_COMMAND_DISCONNECT:
            case ENET_PROTOCOL_COMMAND_PING:
            case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT:
            case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE:
                // Control commands cost no budget but need an established peer slot.
                keep = peer != nullptr;
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: {
                if (!peer) break;
                const std::uint8_t channel = command[1];
                if (payload == 0) {
                    counts_.empty++;
                    break;
                }
                if (channel >= peer->channelCount) break;  // ENet drops these itself
                const std::uint16_t sequence =
                    read16(command + offsetof(ENetProtocolCommandHeader, reliableSequenceNumber));
                // The difference is taken modulo 65536: after 65534, number 2 is 4 ahead, while
                // 65530 gives 65532 and counts as a resend.
                const std::uint16_t ahead = static_cast<std::uint16_t>(
                    sequence - peer->channels[channel].incomingReliableSequenceNumber);
                // Numbers at or behind the last one delivered are resends of what arrived:
                // ENet acknowledges and forgets them, and the sender needs that acknowledgement.
                const bool resend = ahead == 0 || ahead >= 0x8000;
                if (!resend && ahead > limits_.maxReliableAhead) {
                    counts_.farAhead++;
                    break;
                }
                // Checked last, so empty and far-ahead sends use up no tokens. Resends are charged
                // like new sends.
                if (!takeBudget(peerIndex, peer->connectID, nowMs)) {
                    counts_.overBudget++;
                    break;
                }
                keep = true;
                break;
            }
            default:
                counts_.wrongKind++;
                break;
        }
        if (keep) {
            if (write != read) std::memmove(data + write, command, total);
            write += total;
            kept = true;
        }
        // A dropped command advances only read. With a 4-byte header and commands of 8, 20 and 12
        // bytes, dropping the second moves the third from offset 32 to 12, and 24 is returned.
        read += total;
    }
    if (read < length) counts_.badDatagrams++;  // ENet stops at the same point
    // A header with no commands left is reported as 0, so the hook consumes the datagram.
    return kept ? write : 0;
}

}  // namespace village
