#pragma once
// Where a room server is, as a player or a script writes it: "HOST:PORT" for ENet (UDP) or
// "ws://HOST:PORT" for WebSocket, the only way a browser gets out. Every place that takes a
// server address parses it here and gets its transport here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/transport.h"

namespace village {

struct ServerAddress {
    enum class Kind { Enet, WebSocket };
    Kind kind = Kind::Enet;
    std::string host;  // a name or an address; IPv6 without its brackets
    std::uint16_t port = 0;

    // Back as it would be written ("ws://127.0.0.1:7000").
    std::string text() const;
};

// What an address may look like, for usage lines and error messages.
inline constexpr const char* kServerAddressForms = "HOST:PORT or ws://HOST:PORT";

std::optional<ServerAddress> parseServerAddress(std::string_view text, std::string* error);

// A transport that reaches `address`: WebSocket for ws://, ENet otherwise. The browser build has
// only WebSocket and refuses the other with a reason.
std::unique_ptr<Transport> clientTransportFor(const ServerAddress& address, std::string* error);

}  // namespace village
