/*
 * Runs parseServerAddress over a table of addresses it must accept and a table of texts it must
 * refuse. Accepted ones are checked field by field and then written back with text(). Refused ones
 * are checked by a part of the error message, which tells a bad form from a bad port or scheme.
 */
#include "platform/net/server_address.h"

#include <gtest/gtest.h>

namespace village {
namespace {

TEST(ServerAddressTest, ParsesBothTransportsAndRefusesWhatIsNotAnAddress) {
    using Kind = ServerAddress::Kind;
    struct Good {
        const char* text;
        Kind kind;
        const char* host;
        std::uint16_t port;
        const char* back;
    };
    const Good good[] = {
        {"127.0.0.1:7000", Kind::Enet, "127.0.0.1", 7000, "127.0.0.1:7000"},
        {"game.example.org:1", Kind::Enet, "game.example.org", 1, "game.example.org:1"},
        {"ws://127.0.0.1:7001", Kind::WebSocket, "127.0.0.1", 7001, "ws://127.0.0.1:7001"},
        {"ws://localhost:65535/", Kind::WebSocket, "localhost", 65535, "ws://localhost:65535"},
        {"[::1]:7000", Kind::Enet, "::1", 7000, "[::1]:7000"},
        {"ws://[::1]:7001", Kind::WebSocket, "::1", 7001, "ws://[::1]:7001"},
    };
    for (const Good& g : good) {
        std::string error;
        auto a = parseServerAddress(g.text, &error);
        ASSERT_TRUE(a) << g.text << ": " << error;
        EXPECT_EQ(a->kind, g.kind) << g.text;
        EXPECT_EQ(a->host, g.host) << g.text;
        EXPECT_EQ(a->port, g.port) << g.text;
        EXPECT_EQ(a->text(), g.back);
    }

    struct Bad {
        const char* text;
        const char* error;  // a part of the message
    };
    // A missing host fails on form, a host without a usable port on range, so ":7000" and "host:"
    // expect different texts. Ports 1 and 65535 pass above; 0 and 65536 lie just outside.
    const Bad bad[] = {
        {"", "HOST:PORT"},
        {"127.0.0.1", "HOST:PORT"},
        {":7000", "HOST:PORT"},
        {"ws://:7000", "HOST:PORT"},
        {"host:0", "1 to 65535"},
        {"host:65536", "1 to 65535"},
        {"host:+80", "1 to 65535"},
        {"host:80x", "1 to 65535"},
        {"host:", "1 to 65535"},
        {"::1:7000", "HOST:PORT"},  // IPv6 needs brackets
        {"[::1:7000", "HOST:PORT"},
        {"ws://host:7000/lobby", "HOST:PORT"},
        {"ws://user@host:7000", "HOST:PORT"},
        {"wss://host:443", "wss://"},
        {"http://host:80", "unknown scheme"},
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(parseServerAddress(b.text, &error)) << b.text;
        EXPECT_NE(error.find(b.error), std::string::npos) << b.text << ": " << error;
    }
}

}  // namespace
}  // namespace village
