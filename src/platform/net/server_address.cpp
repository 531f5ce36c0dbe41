/*
 * Turns a typed server address into a kind, host and port, writes it back as text, and makes the
 * transport that can reach it. Parsing takes off an optional scheme, refuses leftovers such as a
 * path, splits the host from the port and checks the port last. The first step that fails sets the
 * error text and ends the parse with no address.
 */
#include "platform/net/server_address.h"

#include <charconv>

#include "platform/net/websocket_client_transport.h"
#ifndef __EMSCRIPTEN__
#include "platform/net/enet_transport.h"
#endif

namespace village {
namespace {

// A null error pointer is allowed, for a caller that wants no reason.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool parsePort(std::string_view text, std::uint16_t* port) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // For an unsigned value from_chars takes no sign or leading space and stops at the first
    // character that is not a digit, so "70a" leaves ptr short of end. 70000 fits an unsigned but
    // not a port, so the range is checked before the narrowing cast.
    if (ec != std::errc() || ptr != end || text.empty() || value < 1 || value > 65535) return false;
    *port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

std::string ServerAddress::text() const {
    // A colon in the host marks an IPv6 address, which needs its brackets back to keep the port
    // apart: ::1 with 7000 gives [::1]:7000.
    const std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return (kind == Kind::WebSocket ? "ws://" : "") + h + ":" + std::to_string(port);
}

std::optional<ServerAddress> parseServerAddress(std::string_view text, std::string* error) {
    const std::string forms = std::string("a server address is ") + kServerAddressForms;
    ServerAddress a;
    std::string_view rest = text;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        const std::string_view name = rest.substr(0, scheme);
        if (name == "wss") {
            fail(error, "secure WebSocket (wss://) is not served; use ws://");
            return std::nullopt;
        }
        if (name != "ws") {
            fail(error, "unknown scheme " + std::string(name) + "://; " + forms);
            return std::nullopt;
        }
        a.kind = ServerAddress::Kind::WebSocket;
        rest.remove_prefix(scheme + 3);
        if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);  // ws://h:p/
    }
    if (rest.find_first_of("/?#@ ") != std::string_view::npos) {  // no path, query or login
        fail(error, forms);
        return std::nullopt;
    }
    std::string_view host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {  // [::1]:7000
        const auto close = rest.find(']');
        // "[::1]" has its bracket at 4 and a size of 5, so it is refused here for want of a port;
        // "[::1]:" passes with an empty port, which parsePort refuses.
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            fail(error, forms);
            return std::nullopt;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        // Splitting at the last colon leaves earlier ones in the host, so ::1:7000 gives the host
        // ::1 and is caught below.
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) {
            fail(error, forms);
            return std::nullopt;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) {  // IPv6 needs its brackets
            fail(error, forms);
            return std::nullopt;
        }
    }
    if (host.empty()) {
        fail(error, forms);
        return std::nullopt;
    }
    if (!parsePort(port, &a.port)) {
        fail(error, "the port of " + std::string(text) + " is not a number from 1 to 65535");
        return std::nullopt;
    }
    a.host = std::string(host);
    return a;
}

std::unique_ptr<Transport> clientTransportFor(const ServerAddress& address, std::string* error) {
    if (address.kind == ServerAddress::Kind::WebSocket)
        return std::make_unique<WebSocketClientTransport>();
#ifdef __EMSCRIPTEN__
    if (error) *error = "a browser reaches a server only over WebSocket (ws://HOST:PORT)";
    return nullptr;
#else
    return EnetTransport::client({}, error);
#endif
}

}  // namespace village
