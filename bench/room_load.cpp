// Load on the room server: N rooms of two clients making remote calls at a game's pace, then a
// short flood of the room server and of a plain ENet echo server with the same clients.
// Loopback only, bounded in time. Prints one line:
//   rooms=N clients=M calls_per_s=X p50_ms=A p99_ms=B enet_echo_ratio=R
// calls_per_s, p50 and p99 come from the paced run (each call timed from the sender's send to
// the other client's receipt); R is the room server's flood throughput over the echo server's.
//
// room_load [--rooms N] [--rate CALLS_PER_S_PER_CLIENT] [--seconds S] [--threads T]

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/message_codec.h"
#include "server/room_server.h"

namespace {

using namespace village;
using Clock = std::chrono::steady_clock;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

enum class Phase { Setup, Paced, Flood, Done };

// How many of a client's calls may be on their way at once during the flood.
constexpr int kFloodWindow = 8;

struct Bot {
    ENetPeer* peer = nullptr;
    int index = 0;  // within its fleet; the partner of 2k is 2k+1
    bool welcomed = false;
    bool inRoom = false;
    bool requested = false;
    int actor = 0;
    int view = 0;
    std::int64_t nextSendNs = 0;
    int inFlight = 0;
};

// One thread's share of the clients: one ENet host with a peer per client, both clients of a
// room in the same fleet so a call's round trip is timed on one clock.
class Fleet {
  public:
    Fleet(int firstRoom, int rooms, bool echo) : firstRoom_(firstRoom), echo_(echo) {
        host_ = enet_host_create(nullptr, static_cast<size_t>(rooms * 2), 1, 0, 0);
        bots_.resize(static_cast<size_t>(rooms * 2));
        for (size_t i = 0; i < bots_.size(); ++i) bots_[i].index = static_cast<int>(i);
    }
    ~Fleet() {
        for (auto& b : bots_)
            if (b.peer) enet_peer_disconnect_now(b.peer, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }

    void connect(std::uint16_t port) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        for (auto& b : bots_) {
            b.peer = enet_host_connect(host_, &address, 1, 0);
            b.peer->data = &b;
        }
    }

    int ready() const { return ready_.load(); }

    void run(const std::atomic<Phase>& phase, double ratePerClient) {
        const std::int64_t intervalNs = static_cast<std::int64_t>(1e9 / ratePerClient);
        std::uint64_t seed = 12345 + static_cast<std::uint64_t>(firstRoom_);
        for (auto& b : bots_) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b.nextSendNs = static_cast<std::int64_t>(seed % static_cast<std::uint64_t>(intervalNs));
        }
        std::int64_t pacedStart = 0;
        while (phase.load() != Phase::Done) {
            ENetEvent ev;
            int got = enet_host_service(host_, &ev, 1);
            while (got > 0) {
                handle(ev, phase.load());
                got = enet_host_check_events(host_, &ev);
            }
            Phase p = phase.load();
            std::int64_t t = nowNs();
            if (p == Phase::Paced && !echo_) {
                if (pacedStart == 0) {
                    pacedStart = t;
                    for (auto& b : bots_) b.nextSendNs += t;
                }
                for (auto& b : bots_) {
                    if (!b.inRoom || t < b.nextSendNs) continue;
                    b.nextSendNs += intervalNs;
                    sendCall(b, true);
                }
            } else if (p == Phase::Flood) {
                for (auto& b : bots_) {
                    while ((b.inRoom || (echo_ && b.welcomed)) && b.inFlight < kFloodWindow) {
                        ++b.inFlight;
                        sendCall(b, false);
                    }
                }
            }
            enet_host_flush(host_);
        }
    }

    std::vector<double> latenciesMs;  // paced calls only
    std::int64_t pacedReceived = 0;
    std::int64_t floodReceived = 0;

  private:
    void send(Bot& b, const ClientMessage& m) {
        Bytes bytes = encodeMessage(m);
        enet_peer_send(b.peer, 0,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    void sendCall(Bot& b, bool buffered) {
        int view = echo_ ? 1001 : b.view;
        send(b,
             CallMsg{view, "spondRpc", {std::int64_t{nowNs()}, std::int64_t{b.index}}, buffered});
    }

    Bot& partner(const Bot& b) { return bots_[static_cast<size_t>(b.index ^ 1)]; }

    void handle(ENetEvent& ev, Phase phase) {
        Bot* b = ev.peer->data ? static_cast<Bot*>(ev.peer->data) : nullptr;
        if (ev.type == ENET_EVENT_TYPE_CONNECT && b) {
            if (echo_) {
                b->welcomed = true;
                ready_ += 1;
            } else {
                send(*b, HelloMsg{"bot" + std::to_string(firstRoom_ * 2 + b->index)});
            }
            return;
        }
        if (ev.type != ENET_EVENT_TYPE_RECEIVE || !b) return;
        Bytes bytes(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        if (echo_) {
            // The echo server sends the call straight back to its sender.
            auto m = decodeClientMessage(bytes, nullptr);
            if (!m) return;
            --b->inFlight;
            if (phase == Phase::Flood) ++floodReceived;
            return;
        }
        auto m = decodeServerMessage(bytes, nullptr);
        if (!m) return;
        const std::string room = "room-" + std::to_string(firstRoom_ + b->index / 2);
        if (std::holds_alternative<WelcomeMsg>(*m)) {
            b->welcomed = true;
            if (b->index % 2 == 0) send(*b, CreateRoomMsg{room, 2, 10000, true, true});
        } else if (auto* joined = std::get_if<RoomJoinedMsg>(&*m)) {
            b->actor = joined->actor;
            b->view = joined->actor * kViewsPerActor + 1;
            send(*b, InstantiateMsg{"player", {0, 0, 0}, {0, 0, 0, 1}, {b->view}});
            b->inRoom = true;
            ready_ += 1;
            Bot& other = partner(*b);
            if (b->index % 2 == 0 && other.welcomed && !other.requested) {
                other.requested = true;
                send(other, JoinRoomMsg{room});
            }
        } else if (auto* call = std::get_if<CallReceivedMsg>(&*m)) {
            if (call->args.size() != 2) return;
            std::int64_t sent = std::get<std::int64_t>(call->args[0]);
            Bot& sender = partner(*b);
            --sender.inFlight;
            if (phase == Phase::Paced) {
                latenciesMs.push_back(static_cast<double>(nowNs() - sent) / 1e6);
                ++pacedReceived;
            } else if (phase == Phase::Flood) {
                ++floodReceived;
            }
        }
        // The joiner may have been welcomed before its partner's room existed.
        if (b->index % 2 == 1 && b->welcomed && !b->requested && partner(*b).inRoom) {
            b->requested = true;
            send(*b, JoinRoomMsg{room});
        }
    }

    ENetHost* host_ = nullptr;
    int firstRoom_ = 0;
    bool echo_ = false;
    std::vector<Bot> bots_;
    std::atomic<int> ready_{0};
};

// A plain ENet echo server: every packet goes back to its sender unchanged.
void echoServer(ENetHost* host, const std::atomic<bool>& stop) {
    while (!stop.load()) {
        ENetEvent ev;
        int got = enet_host_service(host, &ev, 1);
        while (got > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_peer_send(ev.peer, 0, ev.packet);
            got = enet_host_check_events(host, &ev);
        }
        enet_host_flush(host);
    }
}

struct Run {
    std::vector<double> latencies;
    std::int64_t paced = 0;
    std::int64_t flood = 0;
    std::int64_t ready = 0;
    bool setupOk = false;
};

// Drives `rooms` rooms of two clients against the server on `port`.
Run drive(std::uint16_t port, int rooms, int threads, bool echo, double rate, double pacedSeconds,
          double floodSeconds) {
    std::vector<std::unique_ptr<Fleet>> fleets;
    int per = (rooms + threads - 1) / threads;
    for (int first = 0; first < rooms; first += per)
        fleets.push_back(std::make_unique<Fleet>(first, std::min(per, rooms - first), echo));
    for (auto& f : fleets) f->connect(port);
    std::atomic<Phase> phase{Phase::Setup};
    std::vector<std::thread> workers;
    for (auto& f : fleets) workers.emplace_back([&, fl = f.get()] { fl->run(phase, rate); });

    Run run;
    auto setupEnd = Clock::now() + std::chrono::seconds(60);
    auto readyCount = [&] {
        int n = 0;
        for (auto& f : fleets) n += f->ready();
        return n;
    };
    while (readyCount() < rooms * 2 && Clock::now() < setupEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    run.ready = readyCount();
    run.setupOk = run.ready == rooms * 2;
    if (run.setupOk) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // instantiations settle
        if (!echo) {
            phase = Phase::Paced;
            std::this_thread::sleep_for(std::chrono::duration<double>(pacedSeconds));
        }
        phase = Phase::Flood;
        std::this_thread::sleep_for(std::chrono::duration<double>(floodSeconds));
    }
    phase = Phase::Done;
    for (auto& w : workers) w.join();
    for (auto& f : fleets) {
        run.latencies.insert(run.latencies.end(), f->latenciesMs.begin(), f->latenciesMs.end());
        run.paced += f->pacedReceived;
        run.flood += f->floodReceived;
    }
    return run;
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 1000;
    double rate = 5;  // calls a second per client: a busy moment of a match
    double seconds = 5;
    int threads = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--rooms")
            rooms = std::atoi(argv[i + 1]);
        else if (flag == "--rate")
            rate = std::atof(argv[i + 1]);
        else if (flag == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (flag == "--threads")
            threads = std::atoi(argv[i + 1]);
    }
    rooms = std::clamp(rooms, 1, 2000);
    threads = std::clamp(threads, 1, 64);
    rate = std::clamp(rate, 0.1, 1000.0);
    seconds = std::clamp(seconds, 0.5, 60.0);
    const double floodSeconds = 2;

    RoomServerOptions options;
    options.config.maxRooms = rooms;
    options.config.maxClients = rooms * 2;
    options.config.maxPeersPerAddress = rooms * 2;  // every bot comes from 127.0.0.1
    options.config.messagesPerSecond = 1e6;         // the flood measures the server, not the limit
    options.config.messageBurst = 1e6;
    RoomServer server;
    std::string error;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "room_load: %s\n", error.c_str());
        return 1;
    }
    Run roomRun = drive(server.port(), rooms, threads, false, rate, seconds, floodSeconds);
    server.stop();
    if (!roomRun.setupOk) {
        std::fprintf(stderr, "room_load: only %lld of %d clients got into their rooms\n",
                     static_cast<long long>(roomRun.ready), rooms * 2);
        return 1;
    }

    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* echoHost = enet_host_create(&address, static_cast<size_t>(rooms * 2 + 16), 1, 0, 0);
    if (!echoHost) {
        std::fprintf(stderr, "room_load: cannot start the echo server\n");
        return 1;
    }
    std::atomic<bool> stopEcho{false};
    std::thread echo([&] { echoServer(echoHost, stopEcho); });
    Run echoRun = drive(echoHost->address.port, rooms, threads, true, rate, seconds, floodSeconds);
    stopEcho = true;
    echo.join();
    enet_host_destroy(echoHost);

    double callsPerS = static_cast<double>(roomRun.paced) / seconds;
    double ratio = echoRun.flood > 0
                       ? static_cast<double>(roomRun.flood) / static_cast<double>(echoRun.flood)
                       : 0;
    std::printf(
        "rooms=%d clients=%d calls_per_s=%.0f p50_ms=%.3f p99_ms=%.3f enet_echo_ratio=%.2f\n",
        rooms, rooms * 2, callsPerS, percentile(roomRun.latencies, 0.50),
        percentile(roomRun.latencies, 0.99), ratio);
    return 0;
}
