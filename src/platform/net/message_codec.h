#pragma once
// Wire form of the room service's messages: MessagePack through nlohmann_json, one map per
// message with the protocol version "v" and the message kind "t". Decoding checks every field's
// kind and bound; a message that fails any check is refused whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/protocol.h"

namespace village {

using Bytes = std::vector<std::uint8_t>;

struct DecodeError {
    bool versionMismatch = false;
    int peerVersion = 0;  // the version the peer spoke, when it said one
    std::string text;     // what was wrong, safe to log: it never quotes the input
};

Bytes encodeMessage(const ClientMessage& message);
Bytes encodeMessage(const ServerMessage& message);

std::optional<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes,
                                                 DecodeError* error);
std::optional<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes,
                                                 DecodeError* error);

// The short name of a message kind for logs ("call", "create-room").
const char* messageName(const ClientMessage& message);
const char* messageName(const ServerMessage& message);
// The same by index in ClientMessage; "unknown" outside it.
const char* clientMessageName(int index);

// Names a peer may use: 1 to kMaxNameBytes bytes, no control characters.
bool validName(const std::string& name, std::size_t maxBytes = kMaxNameBytes);

}  // namespace village
