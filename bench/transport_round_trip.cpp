// The round trip of one remote call between the two players of a room, over ENet and over
// WebSocket, through one in-process room server listening on both. A sends a call, B answers
// with one as soon as it arrives, A times the pair: two relays through the server and back.
// One call in flight at a time, so this is latency, not throughput. Loopback only. Prints one
// line per transport:
//   transport=enet round_trips=N p50_us=A p90_us=B p99_us=C max_us=D
//
// transport_round_trip [--round-trips N] [--warmup N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/enet_transport.h"
#include "platform/net/net_client.h"
#include "platform/net/websocket_client_transport.h"
#include "server/room_server.h"

namespace {

using namespace village;
using Clock = std::chrono::steady_clock;

struct Player : NetListener {
    std::unique_ptr<NetClient> net;
    std::int64_t lastSeen = -1;  // the argument of the last call from the other player
    int view = 0;
    void onCall(const NetCall& call) override {
        if (call.sender != net->localPlayerNumber() && !call.args.empty())
            if (const auto* n = std::get_if<std::int64_t>(&call.args.front())) lastSeen = *n;
    }
};

bool pump(std::initializer_list<Player*> players, const std::function<bool()>& done,
          double seconds = 10) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        for (Player* p : players) p->net->service(0);
    }
    return true;
}

std::unique_ptr<Transport> transportFor(bool webSocket) {
    if (webSocket) return std::make_unique<WebSocketClientTransport>();
    return EnetTransport::client({}, nullptr);
}

int run(const RoomServer& server, bool webSocket, int roundTrips, int warmup) {
    const char* name = webSocket ? "websocket" : "enet";
    const std::uint16_t port = webSocket ? server.webSocketPort() : server.port();
    Player a, b;
    a.net = std::make_unique<NetClient>(transportFor(webSocket));
    b.net = std::make_unique<NetClient>(transportFor(webSocket));
    a.net->setListener(&a);
    b.net->setListener(&b);
    a.net->connect("127.0.0.1", port, "A");
    b.net->connect("127.0.0.1", port, "B");
    const std::string room = std::string("bench ") + name;
    if (!pump({&a, &b}, [&] {
            return a.net->state() == ClientState::ConnectedToMaster &&
                   b.net->state() == ClientState::ConnectedToMaster;
        })) {
        std::fprintf(stderr, "transport_round_trip: %s clients could not log in\n", name);
        return 1;
    }
    a.net->createRoom(room);
    if (!pump({&a}, [&] { return a.net->inRoom(); })) return 1;
    b.net->joinRoom(room);
    if (!pump({&a, &b}, [&] { return b.net->inRoom() && a.net->playerCount() == 2; })) return 1;
    a.view = a.net->instantiate("player", {}, {0, 0, 0, 1})->viewIds.front();
    b.view = b.net->instantiate("player", {}, {0, 0, 0, 1})->viewIds.front();
    if (!pump({&a, &b}, [&] { return a.net->objectOf(b.view) && b.net->objectOf(a.view); }))
        return 1;

    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(roundTrips));
    // Well under the service's 60 messages a second per client would be too slow to measure;
    // the burst of 200 refills at 60 a second, so the pairs are paced to stay within it.
    const auto pace = std::chrono::microseconds(1'000'000 / 55);
    auto next = Clock::now();
    for (int i = 0; i < warmup + roundTrips; ++i) {
        while (Clock::now() < next) {
            a.net->service(0);
            b.net->service(0);
        }
        next += pace;
        const auto start = Clock::now();
        a.net->call(a.view, "Rpcdeadplayer", {std::int64_t{i}}, false);
        if (!pump({&a, &b}, [&] { return b.lastSeen == i; })) {
            std::fprintf(stderr, "transport_round_trip: %s call %d lost\n", name, i);
            return 1;
        }
        b.net->call(b.view, "Rpcdeadplayer", {std::int64_t{i}}, false);
        if (!pump({&a, &b}, [&] { return a.lastSeen == i; })) {
            std::fprintf(stderr, "transport_round_trip: %s answer %d lost\n", name, i);
            return 1;
        }
        if (i >= warmup)
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) {
        return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))];
    };
    std::printf("transport=%s round_trips=%zu p50_us=%.0f p90_us=%.0f p99_us=%.0f max_us=%.0f\n",
                name, us.size(), at(0.5), at(0.9), at(0.99), us.back());
    std::fflush(stdout);
    a.net->disconnect();
    b.net->disconnect();
    pump({&a, &b}, [&] {
        return a.net->state() == ClientState::Disconnected &&
               b.net->state() == ClientState::Disconnected;
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int roundTrips = 1000;
    int warmup = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--round-trips") {
            roundTrips = std::max(1, std::atoi(argv[i + 1]));
        } else if (flag == "--warmup") {
            warmup = std::max(0, std::atoi(argv[i + 1]));
        } else {
            std::fprintf(stderr, "usage: transport_round_trip [--round-trips N] [--warmup N]\n");
            return 2;
        }
    }
    RoomServerOptions options;
    options.webSocketPort = 0;
    RoomServer server;
    std::string error;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "transport_round_trip: %s\n", error.c_str());
        return 1;
    }
    int status = run(server, false, roundTrips, warmup);
    if (status == 0) status = run(server, true, roundTrips, warmup);
    server.stop();
    return status;
}
