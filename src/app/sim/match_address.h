#pragma once
// Where the room server of the online match is: "HOST:PORT", as given with --server or in the
// deployment settings. HOST is a name or an IPv4 address ("[::1]" style brackets are allowed).

#include <cstdint>
#include <optional>
#include <string>

namespace village {

struct MatchAddress {
    std::string host;
    std::uint16_t port = 0;
    std::string text() const { return host + ":" + std::to_string(port); }
};

// The address, or nullopt with the reason in `error`.
std::optional<MatchAddress> parseMatchAddress(const std::string& text, std::string* error);

}  // namespace village
