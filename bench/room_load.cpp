// Load on the room server: N rooms of two clients making remote calls at a game's pace, then the
// same clients at a fixed higher load against the room server and against a plain ENet echo
// server, to compare what each call costs. Loopback only, bounded in time. Prints one line:
//   rooms=N clients=M servers=K hosts=H setup_s=T retries=R calls_per_s=X p50_ms=A p99_ms=B
//   room_us_per_call=C echo_us_per_call=D enet_echo_ratio=E lost=L dropped=Q
// calls_per_s, p50 and p99 come from the paced run (each call timed from the sender's send to
// the other client's receipt). C and D are the serving thread's CPU time per call delivered at
// the fixed load, the median of one-second samples; E is D over C (1 would mean the room server
// costs no more than echoing). lost counts calls of the fixed-load runs that never arrived.
// Clients connect at a paced rate and retry a connect that fails. One ENet host holds 4,095
// peers; past that a server listens with several hosts on its port (H), as village-server does.
//
// room_load [--rooms N] [--rate CALLS_PER_S_PER_CLIENT | --room-rate CALLS_PER_S_PER_ROOM]
//           [--seconds S] [--threads T] [--load CALLS_PER_S_PER_CLIENT] [--samples N]
//           [--servers K] [--server-cpus LIST] [--client-cpus LIST]
// --room-rate shares a room's calls between its two clients (the match's own rate is what
// online_match_bench reports as calls_per_game_s). --servers spreads the rooms over K servers
// in this process, as processes behind a room directory would hold them. --server-cpus and
// --client-cpus (e.g. 0,1 and 2,3) pin the serving threads and the bots' threads apart, so the
// figure is the server's and not the bots' competing with it.

#include <enet/enet.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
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

enum class Phase { Setup, Paced, Load, Drain, Done };

// Bots on one client socket (even, so both clients of a room share one).
constexpr size_t kBotsPerSocket = 50;
// New connections a second over all fleets; a burst of thousands at once overflows the
// sockets' buffers on a busy machine.
constexpr double kConnectsPerSecond = 2000;
constexpr std::int64_t kRetryDelayNs = 200'000'000;

struct Bot {
    ENetPeer* peer = nullptr;
    int index = 0;  // within its fleet; the partner of 2k is 2k+1
    bool welcomed = false;
    bool inRoom = false;
    bool requested = false;
    int actor = 0;
    int view = 0;
    std::int64_t nextSendNs = 0;
    std::int64_t retryAtNs = 0;  // when a failed connect is tried again; 0 when none is due
    int sent = 0;                // calls sent at the fixed load
};

// One thread's share of the clients: ENet hosts of kBotsPerSocket peers each (a server with
// several hosts on one port spreads clients over them by source port, so the bots need many
// sockets, as real players have one each), both clients of a room on the same socket so a
// call's round trip is timed on one clock.
class Fleet {
  public:
    Fleet(int firstRoom, int rooms, bool echo, std::uint16_t port, double connectsPerSecond)
        : firstRoom_(firstRoom), echo_(echo), port_(port), connectsPerSecond_(connectsPerSecond) {
        bots_.resize(static_cast<size_t>(rooms * 2));
        for (size_t i = 0; i < bots_.size(); ++i) bots_[i].index = static_cast<int>(i);
        for (size_t first = 0; first < bots_.size(); first += kBotsPerSocket) {
            const size_t n = std::min<size_t>(kBotsPerSocket, bots_.size() - first);
            hosts_.push_back(enet_host_create(nullptr, n, 1, 0, 0));
        }
    }
    ~Fleet() {
        for (auto& b : bots_)
            if (b.peer) enet_peer_disconnect_now(b.peer, 0);
        for (ENetHost* h : hosts_) {
            enet_host_flush(h);
            enet_host_destroy(h);
        }
    }

    int ready() const { return ready_.load(); }
    int retries() const { return retries_.load(); }
    int dropped() const { return dropped_.load(); }

    void run(const std::atomic<Phase>& phase, double ratePerClient, double loadPerClient) {
        const std::int64_t intervalNs = static_cast<std::int64_t>(1e9 / ratePerClient);
        const std::int64_t loadIntervalNs = static_cast<std::int64_t>(1e9 / loadPerClient);
        const std::int64_t connectStart = nowNs();
        std::uint64_t seed = 12345 + static_cast<std::uint64_t>(firstRoom_);
        for (auto& b : bots_) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b.nextSendNs = static_cast<std::int64_t>(seed % static_cast<std::uint64_t>(intervalNs));
        }
        std::int64_t pacedStart = 0;
        std::int64_t loadStart = 0;
        std::size_t connected = 0;
        while (phase.load() != Phase::Done) {
            // Paced first connects, then retries of any that failed.
            const std::int64_t now = nowNs();
            const auto due = static_cast<std::size_t>(
                static_cast<double>(now - connectStart) / 1e9 * connectsPerSecond_ + 1);
            while (connected < bots_.size() && connected < due) connectBot(bots_[connected++]);
            for (auto& b : bots_)
                if (b.retryAtNs != 0 && now >= b.retryAtNs) {
                    b.retryAtNs = 0;
                    ++retries_;
                    connectBot(b);
                }
            serviceHosts(phase.load());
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
            } else if (p == Phase::Load) {
                if (loadStart == 0) {
                    loadStart = t;
                    for (auto& b : bots_) b.nextSendNs = t + b.nextSendNs % loadIntervalNs;
                }
                for (auto& b : bots_) {
                    if (!(b.inRoom || (echo_ && b.welcomed)) || t < b.nextSendNs) continue;
                    b.nextSendNs += loadIntervalNs;
                    ++b.sent;
                    sendCall(b, false);
                }
            }
            for (ENetHost* h : hosts_) enet_host_flush(h);
        }
    }

    std::vector<double> latenciesMs;  // paced calls only
    std::int64_t pacedReceived = 0;
    std::atomic<std::int64_t> loadReceived{0};
    std::int64_t loadSent() const {
        std::int64_t n = 0;
        for (const auto& b : bots_) n += b.sent;
        return n;
    }

  private:
    // Takes in what every socket has; waits up to a millisecond when none had anything.
    void serviceHosts(Phase phase) {
        bool any = false;
        for (ENetHost* h : hosts_) {
            ENetEvent ev;
            int got = enet_host_service(h, &ev, 0);
            while (got > 0) {
                any = true;
                handle(ev, phase);
                got = enet_host_check_events(h, &ev);
            }
        }
        if (any) return;
        fds_.clear();
        for (ENetHost* h : hosts_) fds_.push_back(pollfd{h->socket, POLLIN, 0});
        ::poll(fds_.data(), fds_.size(), 1);
    }

    void connectBot(Bot& b) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port_;
        b.peer = enet_host_connect(hosts_[static_cast<size_t>(b.index) / kBotsPerSocket], &address,
                                   1, 0);
        if (!b.peer) {
            b.retryAtNs = nowNs() + kRetryDelayNs;
            return;
        }
        b.peer->data = &b;
        // A lost handshake is noticed in a few seconds rather than ENet's thirty.
        enet_peer_timeout(b.peer, 0, 2000, 4000);
    }

    void send(Bot& b, const ClientMessage& m) {
        if (!b.peer) return;
        Bytes bytes = encodeMessage(m);
        enet_peer_send(b.peer, 0,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    // Paced calls are buffered; calls of the fixed load are not, and carry a third argument so
    // the receiver tells them apart whatever the phase when they land.
    void sendCall(Bot& b, bool buffered) {
        int view = echo_ ? 1001 : b.view;
        NetArgs args{std::int64_t{nowNs()}, std::int64_t{b.index}};
        if (!buffered) args.push_back(std::int64_t{1});
        send(b, CallMsg{view, "spondRpc", args, buffered});
    }

    Bot& partner(const Bot& b) { return bots_[static_cast<size_t>(b.index ^ 1)]; }

    void handle(ENetEvent& ev, Phase phase) {
        Bot* b = ev.peer->data ? static_cast<Bot*>(ev.peer->data) : nullptr;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT && b) {
            // A connect that never got through is tried again; a bot dropped later stays out.
            ev.peer->data = nullptr;
            b->peer = nullptr;
            if (!b->welcomed && phase == Phase::Setup) {
                b->retryAtNs = nowNs() + kRetryDelayNs;
            } else {
                ++dropped_;
            }
            b->welcomed = false;
            b->inRoom = false;
            return;
        }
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
            if (m && std::holds_alternative<CallMsg>(*m) && !std::get<CallMsg>(*m).buffered)
                ++loadReceived;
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
            if (call->args.size() == 3) {
                ++loadReceived;
            } else if (call->args.size() == 2 && phase == Phase::Paced) {
                std::int64_t sent = std::get<std::int64_t>(call->args[0]);
                latenciesMs.push_back(static_cast<double>(nowNs() - sent) / 1e6);
                ++pacedReceived;
            }
        }
        // The joiner may have been welcomed before its partner's room existed.
        if (b->index % 2 == 1 && b->welcomed && !b->requested && partner(*b).inRoom) {
            b->requested = true;
            send(*b, JoinRoomMsg{room});
        }
    }

    std::vector<ENetHost*> hosts_;
    std::vector<pollfd> fds_;
    int firstRoom_ = 0;
    bool echo_ = false;
    std::uint16_t port_ = 0;
    double connectsPerSecond_ = 0;
    std::vector<Bot> bots_;
    std::atomic<int> ready_{0};
    std::atomic<int> retries_{0};
    std::atomic<int> dropped_{0};  // connections lost after set-up
};

// A plain ENet echo server: every packet goes back to its sender unchanged. Its hosts share one
// port as the room server's do, and one thread serves them all.
void echoServer(const std::vector<ENetHost*>& hosts, const std::atomic<bool>& stop) {
    std::vector<pollfd> fds;
    for (ENetHost* h : hosts) fds.push_back(pollfd{h->socket, POLLIN, 0});
    while (!stop.load()) {
        bool any = false;
        for (ENetHost* host : hosts) {
            ENetEvent ev;
            int got = hosts.size() == 1 ? enet_host_service(host, &ev, 1)
                                        : enet_host_service(host, &ev, 0);
            while (got > 0) {
                any = true;
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_peer_send(ev.peer, 0, ev.packet);
                got = enet_host_check_events(host, &ev);
            }
            enet_host_flush(host);
        }
        if (!any && hosts.size() > 1) ::poll(fds.data(), fds.size(), 1);
    }
}

// `count` ENet hosts listening on one free port of 127.0.0.1, as village-server --hosts does.
std::vector<ENetHost*> echoHosts(int count) {
    std::vector<ENetHost*> hosts;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    for (int i = 0; i < count; ++i) {
        ENetHost* h = enet_host_create(nullptr, 4095, 1, 0, 0);
        if (!h) break;
        const int on = 1;
        if (::setsockopt(h->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
            enet_socket_bind(h->socket, &address) != 0 ||
            enet_socket_get_address(h->socket, &h->address) != 0) {
            enet_host_destroy(h);
            break;
        }
        address.port = h->address.port;
        hosts.push_back(h);
    }
    if (static_cast<int>(hosts.size()) != count) {
        for (ENetHost* h : hosts) enet_host_destroy(h);
        hosts.clear();
    }
    return hosts;
}

struct Run {
    std::vector<double> latencies;
    std::int64_t paced = 0;
    std::int64_t ready = 0;
    int retries = 0;
    int dropped = 0;
    double setupSeconds = 0;
    bool setupOk = false;
    std::vector<double> usPerCall;  // one sample a second at the fixed load
    std::int64_t loadSent = 0;
    std::int64_t loadReceived = 0;
};

// Drives `rooms` rooms of two clients; room r goes to ports[r / roomsPerServer]. `cpuSeconds`
// reads the serving threads' CPU time.
Run drive(const std::vector<std::uint16_t>& ports, int roomsPerServer, int rooms, int threads,
          bool echo, double rate, double pacedSeconds, double load, int samples,
          const std::function<double()>& cpuSeconds) {
    std::vector<std::unique_ptr<Fleet>> fleets;
    int per = std::max(1, (rooms + threads - 1) / threads);
    for (int first = 0; first < rooms;) {
        const int server = first / roomsPerServer;
        const int end = std::min({first + per, rooms, (server + 1) * roomsPerServer});
        fleets.push_back(std::make_unique<Fleet>(first, end - first, echo,
                                                 ports[static_cast<size_t>(server)],
                                                 kConnectsPerSecond / threads));
        first = end;
    }
    std::atomic<Phase> phase{Phase::Setup};
    std::vector<std::thread> workers;
    for (auto& f : fleets) workers.emplace_back([&, fl = f.get()] { fl->run(phase, rate, load); });

    Run run;
    const auto setupStart = Clock::now();
    auto setupEnd = setupStart + std::chrono::seconds(90);
    auto readyCount = [&] {
        int n = 0;
        for (auto& f : fleets) n += f->ready();
        return n;
    };
    while (readyCount() < rooms * 2 && Clock::now() < setupEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    run.ready = readyCount();
    run.setupOk = run.ready == rooms * 2;
    run.setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
    if (run.setupOk) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // instantiations settle
        if (!echo) {
            phase = Phase::Paced;
            std::this_thread::sleep_for(std::chrono::duration<double>(pacedSeconds));
        }
        phase = Phase::Load;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // into its stride
        auto received = [&] {
            std::int64_t n = 0;
            for (auto& f : fleets) n += f->loadReceived.load();
            return n;
        };
        for (int i = 0; i < samples; ++i) {
            const double cpu0 = cpuSeconds();
            const std::int64_t got0 = received();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double cpu = cpuSeconds() - cpu0;
            const std::int64_t got = received() - got0;
            if (got > 0) run.usPerCall.push_back(cpu * 1e6 / static_cast<double>(got));
        }
        phase = Phase::Drain;  // stop sending and let the last calls land
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    phase = Phase::Done;
    for (auto& w : workers) w.join();
    for (auto& f : fleets) {
        run.latencies.insert(run.latencies.end(), f->latenciesMs.begin(), f->latenciesMs.end());
        run.paced += f->pacedReceived;
        run.retries += f->retries();
        run.dropped += f->dropped();
        run.loadSent += f->loadSent();
        run.loadReceived += f->loadReceived.load();
    }
    return run;
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Pins the calling thread (and the threads it starts from now on) to the CPUs of `list`
// ("0,1" or "0-3"); an empty list leaves it where it is.
bool pinTo(const std::string& list) {
    if (list.empty()) return true;
    cpu_set_t set;
    CPU_ZERO(&set);
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(at, end - at);
        const std::size_t dash = item.find('-');
        const int lo = std::atoi(item.c_str());
        const int hi = dash == std::string::npos ? lo : std::atoi(item.c_str() + dash + 1);
        for (int c = lo; c <= hi && c < CPU_SETSIZE; ++c) CPU_SET(c, &set);
        at = end + 1;
    }
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

double threadCpu(std::thread& t) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(t.native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 1000;
    double rate = 5;  // calls a second per client: a busy moment of a match
    double seconds = 5;
    int threads = 8;
    double load = 10;  // calls a second per client at the fixed load: well below saturation
    int samples = 5;
    std::string serverCpus;
    std::string clientCpus;
    int serverCount = 1;
    double roomRate = 0;  // calls a second per room, shared by its two clients; 0 uses --rate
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
        else if (flag == "--load")
            load = std::atof(argv[i + 1]);
        else if (flag == "--samples")
            samples = std::atoi(argv[i + 1]);
        else if (flag == "--server-cpus")
            serverCpus = argv[i + 1];
        else if (flag == "--client-cpus")
            clientCpus = argv[i + 1];
        else if (flag == "--servers")
            serverCount = std::atoi(argv[i + 1]);
        else if (flag == "--room-rate")
            roomRate = std::atof(argv[i + 1]);
    }
    rooms = std::clamp(rooms, 1, 8000);
    threads = std::clamp(threads, 1, 64);
    if (roomRate > 0) rate = roomRate / 2;
    rate = std::clamp(rate, 0.01, 1000.0);
    seconds = std::clamp(seconds, 0.5, 60.0);
    load = std::clamp(load, 0.1, 1000.0);
    samples = std::clamp(samples, 1, 30);
    serverCount = std::clamp(serverCount, 1, rooms);
    const int roomsPerServer = (rooms + serverCount - 1) / serverCount;

    // Threads keep the CPUs of the thread that starts them: the servers start pinned to theirs,
    // then this thread moves to the bots' CPUs before it starts the fleets.
    if (!pinTo(serverCpus)) {
        std::fprintf(stderr, "room_load: cannot pin to CPUs %s\n", serverCpus.c_str());
        return 2;
    }
    std::vector<std::unique_ptr<RoomServer>> servers;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < serverCount; ++i) {
        const int mine = std::min(roomsPerServer, rooms - i * roomsPerServer);
        RoomServerOptions options;
        options.config.maxRooms = mine;
        options.config.maxClients = mine * 2;
        options.config.maxPeersPerAddress = mine * 2;  // every bot comes from 127.0.0.1
        options.config.messagesPerSecond = 1e6;  // the load measures the server, not the limit
        options.config.messageBurst = 1e6;
        auto server = std::make_unique<RoomServer>();
        std::string error;
        if (!server->start(options, &error)) {
            std::fprintf(stderr, "room_load: %s\n", error.c_str());
            return 1;
        }
        ports.push_back(server->port());
        servers.push_back(std::move(server));
    }
    if (!pinTo(clientCpus)) {
        std::fprintf(stderr, "room_load: cannot pin to CPUs %s\n", clientCpus.c_str());
        return 2;
    }
    auto roomCpu = [&] {
        double total = 0;
        for (auto& s : servers) total += s->threadCpuSeconds();
        return total;
    };
    const int hosts = servers.front()->hosts();
    Run roomRun =
        drive(ports, roomsPerServer, rooms, threads, false, rate, seconds, load, samples, roomCpu);
    for (auto& s : servers) s->stop();
    if (!roomRun.setupOk) {
        std::fprintf(stderr, "room_load: only %lld of %d clients got into their rooms\n",
                     static_cast<long long>(roomRun.ready), rooms * 2);
        return 1;
    }

    // The echo reference: as many plain ENet hosts per room server, each server's on a thread.
    std::vector<std::vector<ENetHost*>> echoGroups;
    std::vector<std::uint16_t> echoPorts;
    std::atomic<bool> stopEcho{false};
    std::vector<std::thread> echoThreads;
    for (int i = 0; i < serverCount; ++i) {
        echoGroups.push_back(echoHosts(hosts));
        if (echoGroups.back().empty()) {
            std::fprintf(stderr, "room_load: cannot start the echo server\n");
            return 1;
        }
        echoPorts.push_back(echoGroups.back().front()->address.port);
    }
    pinTo(serverCpus);
    for (const auto& group : echoGroups)
        echoThreads.emplace_back([&stopEcho, g = &group] { echoServer(*g, stopEcho); });
    pinTo(clientCpus);
    auto echoCpu = [&] {
        double total = 0;
        for (auto& t : echoThreads) total += threadCpu(t);
        return total;
    };
    Run echoRun =
        drive(echoPorts, roomsPerServer, rooms, threads, true, rate, seconds, load, samples, echoCpu);
    stopEcho = true;
    for (auto& t : echoThreads) t.join();
    for (const auto& group : echoGroups)
        for (ENetHost* host : group) enet_host_destroy(host);

    const double callsPerS = static_cast<double>(roomRun.paced) / seconds;
    const double roomUs = median(roomRun.usPerCall);
    const double echoUs = median(echoRun.usPerCall);
    const long long lost =
        (roomRun.loadSent - roomRun.loadReceived) + (echoRun.loadSent - echoRun.loadReceived);
    std::printf(
        "rooms=%d clients=%d servers=%d hosts=%d setup_s=%.1f retries=%d calls_per_s=%.0f "
        "p50_ms=%.3f "
        "p99_ms=%.3f room_us_per_call=%.2f echo_us_per_call=%.2f enet_echo_ratio=%.2f lost=%lld "
        "dropped=%d\n",
        rooms, rooms * 2, serverCount, hosts, roomRun.setupSeconds, roomRun.retries, callsPerS,
        percentile(roomRun.latencies, 0.50), percentile(roomRun.latencies, 0.99), roomUs, echoUs,
        roomUs > 0 ? echoUs / roomUs : 0, lost, roomRun.dropped + echoRun.dropped);
    return 0;
}
