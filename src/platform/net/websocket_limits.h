#pragma once
// Bounds of the room service's WebSocket connections, on either side. The room service's own
// limits (connections per address, messages a second, send caps) sit above these.

#include <cstddef>
#include <string>
#include <vector>

namespace village {

struct WebSocketLimits {
    // A message past this is refused by closing the connection (code 1009) before it is
    // buffered whole; the protocol's smaller bound is checked above it, with an error reply.
    std::size_t maxMessageBytes = 64 * 1024;
    // The upgrade request's header, on the listening side.
    std::size_t maxRequestBytes = 8 * 1024;
    // The TCP connect, the upgrade and the closing handshake each, in milliseconds.
    int handshakeTimeoutMs = 5000;
    // A peer that sends nothing is pinged at half of this and dropped at it, in milliseconds.
    int idleTimeoutMs = 5000;
    // Connections open or in their handshake, on the listening side; past it a new one is
    // closed at once.
    std::size_t maxConnections = 64;
    // The same from one address; 0 for no limit.
    std::size_t maxConnectionsPerAddress = 0;
    // The socket's send buffer, so a peer that stops reading shows in queuedBytes() soon
    // rather than after megabytes in the kernel; 0 keeps the system's.
    int sendBufferBytes = 64 * 1024;
    // Pings and pongs a peer may send, which the library answers below the room service's own
    // rate limit: a steady rate a second and a burst. Past them the connection is dropped.
    double controlFramesPerSecond = 10;
    double controlFrameBurst = 20;
    // Origins a browser page may connect from ("https://play.example.org"); empty allows any.
    // Clients that send no Origin (everything but a browser) are not affected.
    std::vector<std::string> allowedOrigins;
};

}  // namespace village
