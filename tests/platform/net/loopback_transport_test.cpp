/*
 * Runs a server and two clients over one LoopbackNetwork and checks the events each side gets,
 * draining them before the next action so that every count is exact.
 */
#include "platform/net/loopback_transport.h"

#include <gtest/gtest.h>

namespace village {
namespace {

std::vector<TransportEvent> drain(Transport& t) {
    std::vector<TransportEvent> out;
    TransportEvent e;
    while (t.poll(e, 0)) out.push_back(e);
    return out;
}

TEST(LoopbackTransportTest, DeliversInOrderAndReportsEitherSideGoing) {
    LoopbackNetwork net;
    auto server = net.listen("server");
    auto client = net.client("10.1.2.3");
    PeerId toServer = 0;
    ASSERT_TRUE(client->connect("server", 0, &toServer));
    auto connected = drain(*server);
    ASSERT_EQ(connected.size(), 1u);
    // Each side has its own id for the other: the client's comes from connect, the server's from
    // this event.
    PeerId toClient = connected[0].peer;
    EXPECT_EQ(server->peerAddress(toClient), "10.1.2.3");

    for (std::uint8_t i = 0; i < 3; ++i) client->send(toServer, std::vector<std::uint8_t>{i});
    auto got = drain(*server);
    ASSERT_EQ(got.size(), 3u);
    for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(got[i].data, std::vector<std::uint8_t>{i});

    client.reset();  // a client that goes away is seen as a disconnect
    got = drain(*server);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, TransportEvent::Kind::Disconnected);

    auto lonely = net.client();
    PeerId nowhere = 0;
    // The result of connect is not checked; the missing listener must show as one event.
    lonely->connect("nobody", 0, &nowhere);
    got = drain(*lonely);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, TransportEvent::Kind::Disconnected);
}

}  // namespace
}  // namespace village
